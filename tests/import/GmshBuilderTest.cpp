/*
 * Loads gmsh text through GmshLoad and checks the project left behind. Nodes keep their file
 * numbers, elements point at nodes by position, each gmsh element type gets one shape-function
 * family object shared by its elements, and data sections become fields with one row per node or
 * element of the project. Several tests drive NodeVectorBuilder, ElementVectorBuilder and
 * DataFieldBuilder directly over vectors they own, and those tests delete the families and fields
 * themselves with DeleteAll. Refusals are checked by their exact text and by what the project
 * still holds when the load stops. The memory tests change the process-wide CMemoryBudget and set
 * it back to 0, the default, afterward.
 */
#include "GmshTestSupport.h"

#include "fe/CDataField.h"
#include "fe/CFiniteElementIsoparametric.h"
#include "fe/CMemoryBudget.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "import/DataFieldBuilder.h"
#include "import/ElementVectorBuilder.h"
#include "import/NodeVectorBuilder.h"
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The family is returned as the pointer the element holds, so two elements of one type compare
// equal only when they share one object.
CShapeFunctions* FamilyOf(const CFiniteElement* element)
{
  return dynamic_cast<const CFiniteElementIsoparametric*>(element)->shapeFunctions;
}

TEST(GmshBuilder, NodeNumbersMapToFilePositions)
{
  GmshLoad load;
  load.Read(ThreeNodeFile(""));
  const auto& nodes = load.project->nodes;
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0]->number, 10u);
  EXPECT_EQ(nodes[1]->number, 20u);
  EXPECT_EQ(nodes[2]->number, 30u);
  EXPECT_DOUBLE_EQ(nodes[2]->coordinates[1], 1.0);
  EXPECT_TRUE(nodes[0]->dofs.empty());

  GmshLoad reordered;
  // The record "1 2 0 30 10 20" is element 1 of type 2, a triangle, with 0 tags and nodes 30, 10
  // and 20. These numbers map to project positions 2, 0 and 1, which is the order checked below.
  reordered.Read(GmshFile("10 0 0 0\n20 1 0 0\n30 0 1 0\n", "1 2 0 30 10 20\n"));
  const auto& n = reordered.project->nodes;
  ASSERT_EQ(reordered.project->elements.size(), 1u);
  const CFiniteElement* element = reordered.project->elements[0];
  EXPECT_EQ(element->nodes, (std::vector<CNode*>{n[2], n[0], n[1]}));
  EXPECT_EQ(element->material, nullptr);
  EXPECT_TRUE(element->DOFs.empty());
}

// A second record of a number would leave the elements on it to whichever came last.
TEST(GmshBuilder, RepeatedNodeNumberIsRefusedBeforeItsNodeIsMade)
{
  GmshLoad load;
  // The fourth node line gives number 2 again. The load stops there with three nodes and never
  // reaches the element section.
  EXPECT_NE(load.ReadError(GmshFile("1 0 0 0\n2 1 0 0\n3 0 1 0\n2 5 5 5\n", "1 2 0 1 2 3\n")), "");
  EXPECT_EQ(load.project->nodes.size(), 3u);
  EXPECT_TRUE(load.project->elements.empty());
}

TEST(GmshBuilder, OneFamilyObjectPerGmshTypeHandedToProject)
{
  GmshLoad load;
  std::string nodes;
  for (int i = 1; i <= 8; ++i)
  {
    nodes += std::to_string(i) + " 0 0 0\n";
  }
  // The second and third records carry 3 and 2 tags before their nodes. The tag count is skipped,
  // so element 2 still has nodes 1 to 4, and element 3 has nodes 1 to 8.
  load.Read(GmshFile(nodes, "1 4 0 1 2 3 4\n2 4 3 1 2 3 1 2 3 4\n3 5 2 0 0 1 2 3 4 5 6 7 8\n"
                            "4 4 0 5 6 7 8\n5 2 0 1 2 3\n"));
  const auto& elements = load.project->elements;
  ASSERT_EQ(elements.size(), 5u);
  CShapeFunctions* tetrahedron = FamilyOf(elements[0]);
  CShapeFunctions* hexahedron = FamilyOf(elements[2]);
  EXPECT_EQ(FamilyOf(elements[1]), tetrahedron);
  EXPECT_EQ(FamilyOf(elements[3]), tetrahedron);
  EXPECT_NE(hexahedron, tetrahedron);
  EXPECT_EQ(CShapeFunctionsFactory::GetName(tetrahedron), "Lagrange3D_4");
  EXPECT_EQ(CShapeFunctionsFactory::GetName(hexahedron), "Lagrange3D_8");
  EXPECT_EQ(CShapeFunctionsFactory::GetName(FamilyOf(elements[4])), "Lagrange2D_3");
  EXPECT_EQ(elements[2]->nodes.size(), 8u);
  // The project deletes the family objects; each is listed once, in order of first use.
  EXPECT_EQ(load.project->shapeFunctions,
            (std::vector<CShapeFunctions*>{tetrahedron, hexahedron, FamilyOf(elements[4])}));
}

TEST(GmshBuilder, FamilyNamesOfSupportedTypes)
{
  const struct
  {
    int type;
    const char* family;
    int nodes;
  } cases[] = {{2, "Lagrange2D_3", 3},
               {3, "Lagrange2D_4", 4},
               {4, "Lagrange3D_4", 4},
               {5, "Lagrange3D_8", 8}};
  std::vector<CFiniteElement*> elements;
  std::vector<CNode*> nodes;
  std::vector<CShapeFunctions*> families;
  NodeVectorBuilder nodeBuilder(&nodes);
  // No project owns the families made here: SetElementType adds one to families for each new type,
  // four in all, and DeleteAll frees them.
  ElementVectorBuilder builder(&elements, &nodeBuilder, &families);
  for (const auto& c : cases)
  {
    builder.SetElementType(c.type);
    EXPECT_EQ(CShapeFunctionsFactory::GetName(builder.GetCurrentShapeFunctions()), c.family);
    EXPECT_EQ(builder.GetExpectedNodeCount(), static_cast<unsigned>(c.nodes));
  }
  EXPECT_EQ(families.size(), 4u);
  DeleteAll(families);
}

struct ElementErrorCase
{
  const char* name;
  std::string elements;
  std::string error;
};

// The refusal of the type of element 2, on line 13: the builder's text, what the type is, the
// types that are read and, for some types, what to do.
std::string TypeRefusal(const std::string& builderText, const std::string& what,
                        const std::string& hint)
{
  // Builds the text checked in full for each refused type: builderText comes first, and the hint,
  // possibly empty, comes last.
  return builderText + ": element 2 on line 13 of the file is " + what +
         ". This reader reads types 2 (a 3-node triangle), 3 (a 4-node quadrangle), 4 (a 4-node "
         "tetrahedron) and 5 (an 8-node hexahedron)." +
         hint;
}

const char* const UndefinedType = "of a type gmsh does not define";
const char* const NoPhysicalGroupHint =
    " gmsh writes the points (type 15) and lines (type 1) of the geometry as well when no "
    "physical group is defined, as it does by default: define a physical surface or volume over "
    "the mesh (Physical Surface in a .geo file, gmsh.model.addPhysicalGroup in Python) and save "
    "it again, so that only its elements are written.";
const char* const FirstOrderHint = " Mesh with first-order elements (Mesh.ElementOrder 1, gmsh's "
                                   "default) to write types this reader reads.";

class GmshElementError : public testing::TestWithParam<ElementErrorCase>
{
};

TEST_P(GmshElementError, EndsLoadKeepingWhatWasRead)
{
  GmshLoad load;
  // A good triangle comes before the refused record, so the load keeps that element and its three
  // nodes, as the checks below show.
  EXPECT_EQ(load.ReadError(
                GmshFile("1 0 0 0\n2 1 0 0\n3 0 1 0\n", "1 2 0 1 2 3\n" + GetParam().elements)),
            GetParam().error);
  EXPECT_EQ(load.output, "");
  EXPECT_EQ(load.project->nodes.size(), 3u);
  EXPECT_EQ(load.project->elements.size(), 1u);
}

// Types up to 31 are refused with gmsh's name for them. Type 32 and above only get "Bad element
// type". The count 4294967295 is read as the type -1.
INSTANTIATE_TEST_SUITE_P(
    Records, GmshElementError,
    testing::Values(
        ElementErrorCase{"LineType", "2 1 0 1 2\n",
                         TypeRefusal("gmsh element of type 1 not implemented", "a 2-node line",
                                     NoPhysicalGroupHint)},
        ElementErrorCase{"PointType", "2 15 0 1\n",
                         TypeRefusal("gmsh element of type 15 not implemented", "a 1-node point",
                                     NoPhysicalGroupHint)},
        ElementErrorCase{"TypeZero", "2 0 0 1\n",
                         TypeRefusal("gmsh element of type 0 not implemented", UndefinedType, "")},
        ElementErrorCase{"LastCachedType", "2 31 0 1\n",
                         TypeRefusal("gmsh element of type 31 not implemented",
                                     "a 56-node fifth-order tetrahedron", FirstOrderHint)},
        ElementErrorCase{"TypeAbove31", "2 32 0 1\n",
                         TypeRefusal("Bad element type encountered :32", UndefinedType, "")},
        ElementErrorCase{"TypeWrappingToNegative", "2 4294967295 0 1\n",
                         TypeRefusal("Bad element type encountered :-1", UndefinedType, "")},
        ElementErrorCase{"UnknownNodeNumber", "2 2 0 1 77 3\n",
                         "Unknown node number in element node list :77"}),
    [](const testing::TestParamInfo<ElementErrorCase>& info) { return info.param.name; });

TEST(GmshBuilder, RefusedTypeIsRefusedEveryTime)
{
  std::vector<CFiniteElement*> elements;
  std::vector<CNode*> nodes;
  std::vector<CShapeFunctions*> families;
  NodeVectorBuilder nodeBuilder(&nodes);
  ElementVectorBuilder builder(&elements, &nodeBuilder, &families);
  // A refused type leaves no family behind, so a second attempt throws the same text and families
  // stays empty.
  for (int attempt = 0; attempt < 2; ++attempt)
  {
    try
    {
      builder.SetElementType(1);
      ADD_FAILURE() << "type 1 accepted";
    }
    catch (const std::runtime_error& error)
    {
      EXPECT_STREQ(error.what(), "gmsh element of type 1 not implemented");
    }
  }
  EXPECT_TRUE(families.empty());
}

TEST(GmshBuilder, NodeCountDifferingFromFamilyThrows)
{
  std::vector<CFiniteElement*> elements;
  std::vector<CNode*> nodes;
  std::vector<CShapeFunctions*> families;
  NodeVectorBuilder nodeBuilder(&nodes);
  ElementVectorBuilder builder(&elements, &nodeBuilder, &families);
  builder.SetElementType(4);
  try
  {
    // AddElement checks the node count against the current family, 4 for a tetrahedron. The
    // refused element is not added, but the family made by SetElementType is, and it must still be
    // deleted.
    builder.AddElement({1, 2, 3});
    ADD_FAILURE() << "three nodes accepted for a tetrahedron";
  }
  catch (const std::runtime_error& error)
  {
    EXPECT_STREQ(error.what(),
                 "Bad number of nodes for the given element type. Given :3 Expected : 4");
  }
  EXPECT_TRUE(elements.empty());
  DeleteAll(families);
}

TEST(GmshBuilder, NodeDataFieldByProjectPosition)
{
  GmshLoad load;
  // One string tag gives the name, one real tag gives 0.5, and three integer tags give 0, 1
  // component and 3 entity lines. Each line then maps node 10, 20 or 30 to rows 0, 1 and 2.
  load.Read(ThreeNodeFile("$NodeData\n1\n\"Temperature\"\n1\n0.5\n3\n0\n1\n3\n"
                          "10 1.5\n20 2.5\n30 3.5\n$EndNodeData\n"));
  EXPECT_EQ(load.output, ParseOK);
  ASSERT_EQ(load.project->nodeData.size(), 1u);
  const CDataField* field = load.project->nodeData[0];
  EXPECT_EQ(field->name, "Temperature");
  EXPECT_EQ(field->componentCount, 1);
  ASSERT_EQ(field->values.size(), 3u);
  EXPECT_EQ(field->values[0], std::vector<double>{1.5});
  EXPECT_EQ(field->values[1], std::vector<double>{2.5});
  EXPECT_EQ(field->values[2], std::vector<double>{3.5});
  EXPECT_TRUE(load.project->elementData.empty());
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Formats rows for a failure message; for example {{1}, {}} gives "{ 1 }{ }".
std::string RowsText(const std::vector<std::vector<double>>& rows)
{
  std::ostringstream out;
  for (const auto& row : rows)
  {
    out << "{";
    for (double v : row)
    {
      out << " " << v;
    }
    out << " }";
  }
  return out.str();
}

struct SectionCase
{
  const char* name;
  std::string data;
  bool elementField;
  std::vector<std::vector<double>> rows;
};

class GmshDataSection : public testing::TestWithParam<SectionCase>
{
};

// Whatever count the integer tags declare, a field has a row per node (or element) of the
// project and every line of a known entity lands in that entity's row.
TEST_P(GmshDataSection, RowsFollowTheProjectAndLinesTheirEntities)
{
  GmshLoad load;
  ASSERT_EQ(load.ReadError(ThreeNodeFile(GetParam().data)), "");
  EXPECT_EQ(load.output, ParseOK);
  const auto& fields = GetParam().elementField ? load.project->elementData : load.project->nodeData;
  const auto& others = GetParam().elementField ? load.project->nodeData : load.project->elementData;
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_TRUE(others.empty());
  EXPECT_TRUE(SameRows(fields[0]->values, GetParam().rows))
      << "rows:" << RowsText(fields[0]->values) << "\nwanted:" << RowsText(GetParam().rows);
}

// In the first case the field declares one line on node 30, so rows 0 and 1 stay empty. In
// ElementViewDeclaringNone the count is 0, yet the line for element 7 still fills that element's
// row. Values beyond a double, 1e400 and -1.7e400, load as infinities, and 1e-400 loads as 0.
INSTANTIATE_TEST_SUITE_P(
    Sections, GmshDataSection,
    testing::Values(
        SectionCase{"RegionViewOfOneNodeAtTheEnd",
                    "$NodeData\n1\n\"region\"\n0\n3\n0 1 1\n30 7\n$EndNodeData\n",
                    false,
                    {{}, {}, {7}}},
        SectionCase{"RegionViewBeyondItsCount",
                    "$NodeData 0 0 3 0 1 2 20 8 30 9 $EndNodeData\n",
                    false,
                    {{}, {8}, {9}}},
        SectionCase{"SparseViewOfOneNode",
                    "$NodeData 0 0 3 0 1 1 20 8 $EndNodeData\n",
                    false,
                    {{}, {8}, {}}},
        SectionCase{"ElementViewDeclaringNone",
                    "$ElementData\n0\n0\n3\n0 1 0\n7 1\n$EndElementData\n",
                    true,
                    {{1}}},
        // nan, infinities and numbers beyond a double load as read.
        SectionCase{
            "NonFiniteValues",
            "$NodeData 0 0 3 0 2 3 10 nan -nan 20 inf -inf 30 1e400 -1.7e400 $EndNodeData\n",
            false,
            {{NaN, NaN}, {Inf, -Inf}, {Inf, -Inf}}},
        // The largest and the smallest finite values are values.
        SectionCase{"ExtremeFiniteValues",
                    "$NodeData 0 0 3 0 2 3 10 1.7976931348623157e308 -1.7e308 20 4.9e-324 -0 30 "
                    "1e-400 2.2250738585072014e-308 $EndNodeData\n",
                    false,
                    {{1.7976931348623157e308, -1.7e308},
                     {4.9e-324, -0.0},
                     {0.0, 2.2250738585072014e-308}}}),
    [](const testing::TestParamInfo<SectionCase>& info) { return info.param.name; });

TEST(GmshBuilder, SparseSectionsOfManyViewsEachGetEveryRow)
{
  std::string sections;
  for (int i = 0; i < 50; ++i)
  {
    // Section i puts the value i on node 10, 20 or 30 in turn; for example, section 4 gives node
    // 20, so row 1 holds {4} and rows 0 and 2 stay empty.
    sections += "$NodeData 0 0 3 0 1 1 " + std::to_string(10 * (i % 3 + 1)) + " " +
                std::to_string(i) + " $EndNodeData\n";
  }
  GmshLoad load;
  ASSERT_EQ(load.ReadError(ThreeNodeFile(sections)), "");
  ASSERT_EQ(load.project->nodeData.size(), 50u);
  for (std::size_t i = 0; i < 50; ++i)
  {
    std::vector<std::vector<double>> rows(3);
    rows[i % 3] = {static_cast<double>(i)};
    EXPECT_EQ(load.project->nodeData[i]->values, rows) << "section " << i;
  }
}

std::string ReadDataFile(const std::string& name)
{
  return FileText(std::string(KORVAN_TEST_DATA) + "/gmsh/" + name);
}

// 300 steps of a probe on nodes 5, 100 and 300 of a 346-node mesh, as gmsh writes them.
std::string ProbeFile()
{
  return ReadDataFile("tet_probe.msh");
}

// 200,000 nodes and 200 empty node-data sections: without a check their rows alone take 960 MB.
std::string ManyEmptySectionsOverLargeMesh()
{
  std::string nodes;
  for (int i = 1; i <= 200000; ++i)
  {
    nodes += std::to_string(i) + " 0 0 0\n";
  }
  std::string sections;
  for (int i = 0; i < 200; ++i)
  {
    // The count is 0 and there are no lines, yet each such field still has a row for every one of
    // the 200,000 nodes; at 56 bytes a row this counts as 11,200,000 bytes a field.
    sections += "$NodeData 0 0 3 0 1 0 $EndNodeData\n";
  }
  return GmshFile(nodes, "1 2 0 1 2 3\n", sections);
}

// Three rows that would each hold two billion values.
std::string HugeComponentCount()
{
  // 3 rows of 2147483647 doubles at 8 bytes each come to about 48 GB, the size the refusal names.
  return ThreeNodeFile("$NodeData 0 0 3 0 2147483647 3 $EndNodeData\n");
}

struct MemoryCase
{
  const char* name;
  std::string (*text)();
  std::uint64_t budget; // 0: the default
  std::string error;
  std::size_t fields;
};

void PrintTo(const MemoryCase& c, std::ostream* os)
{
  *os << c.name;
}

class GmshDataFieldMemory : public testing::TestWithParam<MemoryCase>
{
protected:
  // The budget is process-wide, so setting it back to 0 keeps one case's budget from holding for
  // the tests after it.
  void TearDown() override { CMemoryBudget::SetBytes(0); }
};

// Every row of every field counts, at what it takes when full; a load stops at the field that
// would pass the budget, before that field's rows are made.
TEST_P(GmshDataFieldMemory, FieldsAreReadUnlessTheyPassTheBudget)
{
  const MemoryCase& c = GetParam();
  const std::string text = c.text();
  CMemoryBudget::SetBytes(c.budget);
  // The load runs once in a child process to measure how much its peak memory grows, then again
  // here to check what it keeps. A negative growth means the child did not report.
  const long growth = PeakGrowthInChild(
      [&text]
      {
        GmshLoad load;
        load.ReadError(text);
      });
  ASSERT_GE(growth, 0) << "the child process did not report";
  // The limit is 256 * 1024 kilobytes, 256 MB, far under the 960 MB or 48 GB the larger cases
  // would take without the budget check.
  EXPECT_LT(growth, 256 * 1024) << "kilobytes";
  GmshLoad load;
  EXPECT_EQ(load.ReadError(text), c.error);
  ASSERT_EQ(load.project->nodeData.size(), c.fields);
  // The refused field is still open, and without rows.
  const CDataField* open = load.creator->GetDataFieldBuilder()->GetCurrentField();
  // A field is left open exactly when the load was refused, since the check stops at
  // SetFieldCounts before the field is closed.
  EXPECT_EQ(open == nullptr, c.error.empty());
  if (open != nullptr)
  {
    EXPECT_TRUE(open->values.empty());
  }
  EXPECT_TRUE(load.creator->GetWarnings().empty());
}

// KB and MB here are 1024 and 1,048,576 bytes. For example, 1,000,000 bytes is 977 KB, and field
// 52 brings 52 × 19,376 = 1,007,552 bytes, which is 984 KB. 60 << 20 is 62,914,560 bytes: five
// fields of 11,200,000 fit, and six reach 67,200,000 bytes, which is 64 MB.
INSTANTIATE_TEST_SUITE_P(
    Budgets, GmshDataFieldMemory,
    testing::Values(
        MemoryCase{"ProbeSteps", ProbeFile, 0, "", 300},
        // 346 rows of one value, at 56 bytes a row on the heap, take 19,376 bytes a field: 51
        // fields fit in 1,000,000 bytes.
        MemoryCase{"ProbeStepsOverSmallBudget", ProbeFile, 1000000,
                   "The data fields need more than the 977 KB of memory a load may take: field "
                   "52, of 346 rows, brings them to 984 KB",
                   51},
        // 11,200,000 bytes a field: 5 fit in 60 MB.
        MemoryCase{"EmptySectionsOverLargeMesh", ManyEmptySectionsOverLargeMesh,
                   std::uint64_t(60) << 20,
                   "The data fields need more than the 60 MB of memory a load may take: field 6, "
                   "of 200000 rows, brings them to 64 MB",
                   5},
        MemoryCase{"HugeComponentCount", HugeComponentCount, std::uint64_t(1) << 30,
                   "The data fields need more than the 1.0 GB of memory a load may take: field 1, "
                   "of 3 rows, brings them to 48 GB",
                   0}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

TEST(GmshBuilder, ProbeStepsFillTheRowsOfTheirNodes)
{
  GmshLoad load;
  load.Read(ProbeFile());
  EXPECT_EQ(load.output, ParseOK);
  ASSERT_EQ(load.project->nodes.size(), 346u);
  ASSERT_EQ(load.project->nodeData.size(), 300u);
  // gmsh numbers the nodes 1 to 346 in file order.
  const std::size_t rows[] = {4, 99, 299};
  for (std::size_t step = 0; step < 300; ++step)
  {
    const CDataField* field = load.project->nodeData[step];
    EXPECT_EQ(field->name, "probe");
    ASSERT_EQ(field->values.size(), 346u);
    std::size_t filled = 0;
    for (const std::vector<double>& row : field->values)
    {
      filled += row.empty() ? 0 : 1;
    }
    EXPECT_EQ(filled, 3u) << "step " << step;
    for (std::size_t k = 0; k < 3; ++k)
    {
      EXPECT_EQ(field->values[rows[k]], std::vector<double>{0.5 * double(step) + double(k)})
          << "step " << step;
    }
  }
}

TEST(GmshBuilder, FieldListsKeepSectionOrder)
{
  GmshLoad load;
  // The second node section has two string tags, of which only the first is used as the name, and
  // four integer tags, of which the fourth is ignored. In the element section, element 200 is the
  // project's second element, so its line fills row 1 even though it comes first.
  load.Read(GmshFile("10 0 0 0\n20 1 0 0\n30 0 1 0\n", "100 2 0 10 20 30\n200 2 0 30 20 10\n",
                     "$NodeData\n1\n\"first\"\n0\n3\n0 1 1\n20 7\n$EndNodeData\n"
                     "$ElementData\n1\n\"stress\"\n0\n3\n0 3 2\n200 1 2 3\n100 4 5 6\n"
                     "$EndElementData\n"
                     "$NodeData\n2\n\"second\"\n\"ignored\"\n0\n4\n0 1 1 9\n10 8\n$EndNodeData\n"));
  EXPECT_EQ(load.output, ParseOK);
  ASSERT_EQ(load.project->nodeData.size(), 2u);
  EXPECT_EQ(load.project->nodeData[0]->name, "first");
  EXPECT_EQ(load.project->nodeData[1]->name, "second");
  EXPECT_EQ(load.project->nodeData[1]->values, (std::vector<std::vector<double>>{{8}, {}, {}}));
  ASSERT_EQ(load.project->elementData.size(), 1u);
  const CDataField* stress = load.project->elementData[0];
  EXPECT_EQ(stress->name, "stress");
  EXPECT_EQ(stress->componentCount, 3);
  EXPECT_EQ(stress->values, (std::vector<std::vector<double>>{{4, 5, 6}, {1, 2, 3}}));
}

struct DataErrorCase
{
  const char* name;
  std::string data;
  std::string error;
};

class GmshDataError : public testing::TestWithParam<DataErrorCase>
{
};

TEST_P(GmshDataError, EndsLoadAndDropsOpenField)
{
  GmshLoad load;
  // A refusal drops the field that was open, so neither field list holds anything, while the nodes
  // read before stay.
  EXPECT_EQ(load.ReadError(ThreeNodeFile(GetParam().data)), GetParam().error);
  EXPECT_EQ(load.project->nodes.size(), 3u);
  EXPECT_TRUE(load.project->nodeData.empty());
  EXPECT_TRUE(load.project->elementData.empty());
}

// Three integer tags are needed in every data section, including $ElementNodeData; fewer are
// refused with the count that was given.
INSTANTIATE_TEST_SUITE_P(
    Lines, GmshDataError,
    testing::Values( // Five lines over three nodes can only repeat one, which is refused at once.
        DataErrorCase{"DeclaredBeyondProject",
                      "$NodeData\n0\n0\n3\n0 2 5\n30 1 2\n10 3 4\n10 5 6\n30 7 "
                      "8\n10 9 10\n$EndNodeData\n",
                      "The node number 10 is given twice in the $NodeData section at "
                      "line 14 of the file: on line 20 and on line 21. A data section "
                      "gives each node one line of values; renumber one of the two, "
                      "or delete the one that is not meant."},
        DataErrorCase{"UnknownNodeNumber", "$NodeData\n0\n0\n3\n0 1 3\n10 1\n77 2\n$EndNodeData\n",
                      "Data line for an unknown node number :77"},
        DataErrorCase{"UnknownElementNumber",
                      "$ElementData\n0\n0\n3\n0 1 1\n10 1\n$EndElementData\n",
                      "Data line for an unknown element number :10"},
        DataErrorCase{"UnknownNodeNumberInRegionView",
                      "$NodeData\n0\n0\n3\n0 1 1\n20 1\n31 2\n$EndNodeData\n",
                      "Data line for an unknown node number :31"},
        DataErrorCase{"TwoIntegerTags", "$NodeData\n0\n0\n2\n0 1\n10 1\n$EndNodeData\n",
                      "Too few integer tags in a data section. Given :2 Expected : 3"},
        DataErrorCase{"NoIntegerTagsInElementNodeData",
                      "$ElementNodeData\n0\n0\n0\n$EndElementNodeData\n",
                      "Too few integer tags in a data section. Given :0 Expected : 3"}),
    [](const testing::TestParamInfo<DataErrorCase>& info) { return info.param.name; });

TEST(GmshBuilder, DataCallsWithoutFieldChangeNothing)
{
  std::vector<CDataField*> nodeFields;
  std::vector<CDataField*> elementFields;
  CNumberMap nodeMap;
  nodeMap.Set(10, 0);
  const CNumberMap elementMap;
  const std::vector<CNode*> nodes(1, nullptr);
  const std::vector<CFiniteElement*> elements;
  // No field is open yet, so the first SetEntity, SetValues and EndNodeField change nothing, even
  // for the unknown entity 99. GetComponentCount still reports the 4 from SetFieldCounts.
  DataFieldBuilder builder(&nodeFields, &elementFields, &nodeMap, &elementMap, &nodes, &elements);
  builder.SetFieldName({"ignored"});
  builder.SetFieldCounts({0, 4, 2});
  EXPECT_EQ(builder.GetComponentCount(), 4u);
  builder.SetEntity(99);
  builder.SetValues({1, 2, 3, 4});
  builder.EndNodeField();
  EXPECT_TRUE(nodeFields.empty());
  EXPECT_EQ(builder.GetCurrentField(), nullptr);

  builder.BeginNodeField();
  builder.SetFieldName({});
  // The empty name list gives the name "". The fourth integer tag is ignored, and entity 10 maps
  // through nodeMap to row 0.
  builder.SetFieldCounts({0, 1, 1, 55});
  builder.SetEntity(10);
  builder.SetValues({2.5});
  builder.EndNodeField();
  ASSERT_EQ(nodeFields.size(), 1u);
  EXPECT_EQ(nodeFields[0]->name, "");
  EXPECT_EQ(nodeFields[0]->values, (std::vector<std::vector<double>>{{2.5}}));
  DeleteAll(nodeFields);
}

// A field builder over three nodes of no number and no elements, and the fields it makes.
struct ThreeNodeFields
{
  std::vector<CDataField*> nodeFields;
  std::vector<CDataField*> elementFields;
  const CNumberMap map;
  // Three rows are made for each node field, but the map is empty, so any SetEntity call here
  // would name an unknown node.
  const std::vector<CNode*> nodes = std::vector<CNode*>(3, nullptr);
  const std::vector<CFiniteElement*> elements;
  DataFieldBuilder builder{&nodeFields, &elementFields, &map, &map, &nodes, &elements};
};

TEST(GmshBuilder, UnclosedFieldIsDeletedByItsBuilder)
{
  ThreeNodeFields f;
  DataFieldBuilder& builder = f.builder;
  std::vector<CDataField*>& nodeFields = f.nodeFields;
  std::vector<CDataField*>& elementFields = f.elementFields;
  builder.BeginNodeField();
  builder.SetFieldCounts({0, 1, 3});
  ASSERT_NE(builder.GetCurrentField(), nullptr);
  // A new section drops the unclosed field; the leak checker sees the one left at the end.
  builder.BeginElementField();
  builder.EndElementField();
  builder.BeginNodeField();
  EXPECT_TRUE(nodeFields.empty());
  EXPECT_EQ(elementFields.size(), 1u);
  DeleteAll(elementFields);
}

// The budget is read at the load's first field and holds for the whole load, however many
// sections follow; a scalar row counts 56 bytes.
TEST(GmshBuilder, BudgetIsReadOnceAtTheFirstFieldOfTheLoad)
{
  ThreeNodeFields f;
  DataFieldBuilder& builder = f.builder;
  std::vector<CDataField*>& nodeFields = f.nodeFields;
  // The budget is 336 bytes, two fields of 3 rows at 56 bytes each. The second field brings the
  // total to exactly 336 and is accepted; the third brings it to 504 and is refused. The later
  // SetBytes calls do not reach this builder, whose budget was read at its first field.
  CMemoryBudget::SetBytes(2 * 3 * 56);
  builder.BeginNodeField();
  builder.SetFieldCounts({0, 1, 3});
  builder.EndNodeField();
  CMemoryBudget::SetBytes(1);
  builder.BeginNodeField();
  EXPECT_NO_THROW(builder.SetFieldCounts({0, 1, 3}));
  builder.EndNodeField();
  CMemoryBudget::SetBytes(0);
  builder.BeginNodeField();
  try
  {
    builder.SetFieldCounts({0, 1, 3});
    ADD_FAILURE() << "a third field passed the budget";
  }
  catch (const std::runtime_error& error)
  {
    EXPECT_STREQ(error.what(), "The data fields need more than the 336 bytes of memory a load may "
                               "take: field 3, of 3 rows, brings them to 504 bytes");
  }
  EXPECT_EQ(nodeFields.size(), 2u);
  DeleteAll(nodeFields);
}

// A huge count is refused once its section ends short of it; what it reserved before that is
// held to the text.
struct CountHintCase
{
  const char* name;
  std::string text;
  std::string error;
  std::string output = "";
};

class GmshCountHint : public testing::TestWithParam<CountHintCase>
{
};

TEST_P(GmshCountHint, HugeCountsClaimNoMoreThanTheTextHolds)
{
  GmshLoad load;
  const std::string& text = GetParam().text;
  EXPECT_EQ(load.ReadError(text), GetParam().error);
  EXPECT_EQ(load.output, GetParam().output);
  // Capacities are compared with the text length, so reserving from a declared count such as
  // 4294967295 would show here even though the load is refused.
  EXPECT_LE(load.project->nodes.capacity(), text.size());
  EXPECT_LE(load.project->elements.capacity(), text.size());
  std::size_t rows = 0;
  for (const CDataField* field : load.project->nodeData)
  {
    rows += field->values.size();
  }
  EXPECT_LE(rows, text.size());
}

std::string ManyHugeFields()
{
  std::string sections;
  for (int i = 0; i < 50; ++i)
  {
    sections += "$NodeData 0 0 3 0 1 2147483647 $EndNodeData\n";
  }
  return sections;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, GmshCountHint,
    testing::Values(
        CountHintCase{
            "NodeCount",
            "$MeshFormat 2.2 0 8 $EndMeshFormat $Nodes 4294967295 1 0 0 0 $EndNodes "
            "$Elements 0 $EndElements",
            "The $Nodes section at line 1 of the file declares 4294967295 nodes but holds 1"},
        CountHintCase{
            "ElementCount",
            "$MeshFormat 2.2 0 8 $EndMeshFormat $Nodes 0 1 0 0 0 2 0 0 0 3 0 0 0 "
            "$EndNodes $Elements 4294967295 1 2 0 1 2 3 $EndElements",
            "The $Elements section at line 1 of the file declares 4294967295 elements but holds 1"},
        CountHintCase{"EntityCount",
                      ThreeNodeFile("$NodeData 0 0 3 0 1 2147483647 10 1 $EndNodeData\n"),
                      "The $NodeData section at line 14 of the file declares 2147483647 data lines "
                      "but holds 1"},
        CountHintCase{"EntityCountsOfManySections", ThreeNodeFile(ManyHugeFields()),
                      "The $NodeData section at line 14 of the file declares 2147483647 data lines "
                      "but holds 0"},
        // A tag list holds exactly its count of values, so this one is refused where its
        // values run out.
        CountHintCase{"TagCounts",
                      ThreeNodeFile("$NodeData 1 \"a\" 0 4294967295 0 1 1 10 1 $EndNodeData"),
                      "parse error at file  line 14 column 41\n'$NodeData 1 \"a\" 0 4294967295 0 "
                      "1 1 10 1 $EndNodeData'\n" +
                          std::string(41, ' ') +
                          "^- here\nthe integer tags are whole numbers, as many as their count "
                          "says"}),
    [](const testing::TestParamInfo<CountHintCase>& info) { return info.param.name; });

// The creator is destroyed before the project is used, so the families the elements point to must
// belong to the project. Read prints to standard output, and that text is captured and thrown
// away.
TEST(GmshBuilder, ProjectOutlivesCreator)
{
  auto creator = std::unique_ptr<cKorvanProjectBuilder_GMSH>(CreateProjectBuilder_GMSH());
  std::istringstream in(ThreeNodeFile("$NodeData 0 0 3 0 1 1 10 1 $EndNodeData"));
  testing::internal::CaptureStdout();
  creator->Read(in);
  testing::internal::GetCapturedStdout();
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  creator.reset();
  ASSERT_EQ(project->elements.size(), 1u);
  EXPECT_EQ(CShapeFunctionsFactory::GetName(FamilyOf(project->elements[0])), "Lagrange2D_3");
  EXPECT_EQ(project->nodeData.size(), 1u);
}

} // namespace
