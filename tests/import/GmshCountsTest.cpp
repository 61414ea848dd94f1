// A Gmsh file is held to the counts it declares: a data line's values to its section's
// components, and the nodes, elements and data lines of a section to its header's count.
#include "fe/CDataField.h"
#include "import/DataFieldBuilder.h"
#include "tests/import/GmshTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Lines 1 to 13: the header, nodes 10, 20 and 30, and one triangle over them.
std::string Mesh(const std::string& nodeCount = "3", const std::string& elementCount = "1",
                 const std::string& extraElement = "")
{
  return "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
         "$Nodes\n" +
         nodeCount +
         "\n10 0 0 0\n20 1 0 0\n30 0 1 0\n$EndNodes\n"
         "$Elements\n" +
         elementCount + "\n7 2 0 10 20 30\n" + extraElement + "$EndElements\n";
}

// A section from line 14 whose first data line stands on line 23.
std::string Data(const char* kind, unsigned components, int lines, const std::string& body)
{
  return std::string("$") + kind + "\n1\n\"speed\"\n1\n0.0\n3\n0\n" + std::to_string(components) +
         "\n" + std::to_string(lines) + "\n" + body + "$End" + kind + "\n";
}

// A case gives a whole file text, the ReadError result it expects (empty when the load succeeds)
// and the exact warnings it expects, in order.
struct CountCase
{
  const char* name;
  std::string text;
  std::string error;
  std::vector<std::string> warnings;
};

// gtest prints a failing parameter through this, so a failure names the case rather than dumping
// the struct.
void PrintTo(const CountCase& c, std::ostream* out)
{
  *out << c.name;
}

// The fixture is empty; it only binds CountCase as the parameter type for TEST_P.
class GmshCounts : public testing::TestWithParam<CountCase>
{
};

TEST_P(GmshCounts, RefusesMissingRecordsAndWarnsOfExtraOnes)
{
  const CountCase& c = GetParam();
  GmshLoad load;
  // Missing records must be refused with a message naming the line and section; surplus records
  // must not be refused.
  EXPECT_EQ(load.ReadError(c.text), c.error);
  // The whole list is compared, so a case expecting no warnings also fails on any stray warning.
  EXPECT_EQ(load.creator->GetWarnings(), c.warnings);
}

// These are data lines for nodes 10, 20 and 30 with three values each, so they fit a section of 3
// components and 3 lines.
const std::string Vectors = "10 1 2 3\n20 4 5 6\n30 7 8 9\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, GmshCounts,
    testing::Values(
        CountCase{"AsDeclared", Mesh() + Data("NodeData", 3, 3, Vectors), "", {}},
        CountCase{
            "WholeLinesSharingALine", Mesh() + Data("NodeData", 1, 3, "10 1 20 2\n30 3\n"), "", {}},
        CountCase{"OneValueWhereThreeComponents",
                  Mesh() + Data("NodeData", 3, 3, "10 1\n20 2\n30 3\n"),
                  "Line 23 of the file holds 1 value after entity number 10, but its $NodeData "
                  "section at "
                  "line 14 declares 3 components",
                  {}},
        CountCase{"LastLineOneValueShort",
                  Mesh() + Data("NodeData", 3, 3, "10 1 2 3\n20 4 5 6\n30 7 8\n"),
                  "Line 25 of the file holds 2 values after entity number 30, but its $NodeData "
                  "section at "
                  "line 14 declares 3 components",
                  {}},
        CountCase{"TwoValuesWhereOneComponent",
                  Mesh() + Data("NodeData", 1, 3, "10 1\n20 2 5\n30 3\n"),
                  "Line 24 of the file holds 2 values after entity number 20, but its $NodeData "
                  "section at "
                  "line 14 declares 1 component",
                  {}},
        CountCase{"ElementLineShort",
                  Mesh() + Data("ElementData", 2, 1, "7 1\n"),
                  "Line 23 of the file holds 1 value after entity number 7, but its $ElementData "
                  "section at "
                  "line 14 declares 2 components",
                  {}},
        CountCase{"ElementNodeLineShort",
                  Mesh() + Data("ElementNodeData", 1, 1, "7 3 0.5 0.5\n"),
                  "Line 23 of the file holds 2 values after element 7, but its $ElementNodeData "
                  "section at "
                  "line 14 declares 3 for its 3 nodes of 1 component",
                  {}},
        CountCase{"DataLinesShort",
                  Mesh() + Data("NodeData", 3, 3, "10 1 2 3\n20 4 5 6\n"),
                  "The $NodeData section at line 14 of the file declares 3 data lines but holds 2",
                  {}},
        CountCase{"DataLinesBeyondTheCount",
                  Mesh() + Data("NodeData", 3, 2, Vectors),
                  "",
                  {"Warning: the $NodeData section at line 14 of the file declares 2 data lines "
                   "but holds 3; "
                   "all 3 were read"}},
        CountCase{"NodeCountHigh",
                  Mesh("4"),
                  "The $Nodes section at line 4 of the file declares 4 nodes but holds 3",
                  {}},
        CountCase{"NodeCountLow",
                  Mesh("2"),
                  "",
                  {"Warning: the $Nodes section at line 4 of the file declares 2 nodes but holds "
                   "3; all 3 "
                   "were read"}},
        CountCase{"ElementCountHigh",
                  Mesh("3", "2"),
                  "The $Elements section at line 10 of the file declares 2 elements but holds 1",
                  {}},
        CountCase{"ElementCountLow",
                  Mesh("3", "1", "8 2 0 30 20 10\n"),
                  "",
                  {"Warning: the $Elements section at line 10 of the file declares 1 element but "
                   "holds 2; "
                   "all 2 were read"}}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// Values are never regrouped: each row holds the values of its own line.
TEST(GmshCounts, RowsHoldTheValuesOfTheirOwnLines)
{
  GmshLoad load;
  // The first body line carries the data lines of both node 10 and node 20, each with its single
  // component.
  load.Read(Mesh() + Data("NodeData", 1, 3, "10 1 20 2\n30 3\n"));
  ASSERT_EQ(load.project->nodeData.size(), 1u);
  // Three rows are expected, not one row of three values: a row is built per entity, not per text
  // line.
  EXPECT_EQ(load.project->nodeData[0]->values,
            (std::vector<std::vector<double>>{{1.0}, {2.0}, {3.0}}));
}

// A file cut inside its last data line is no count fault: what came before is kept and the
// rest is named, as for a file cut anywhere in its data.
TEST(GmshCounts, FileCutInsideADataLineKeepsWhatCameBefore)
{
  GmshLoad load;
  const std::string text =
      Mesh() + Data("NodeData", 3, 3, Vectors) + "$ElementData\n0\n0\n3\n0 3 1\n7 1 2";
  // The cut file loads without error, because the shortfall is reported as a warning rather than
  // as a count fault.
  EXPECT_EQ(load.ReadError(text), "");
  EXPECT_EQ(load.project->nodeData.size(), 1u);
  // The partly read element section is dropped rather than loaded with a short row.
  EXPECT_TRUE(load.project->elementData.empty());
  // No half-built field is left pending in the builder once the load ends.
  EXPECT_EQ(load.creator->GetDataFieldBuilder()->GetCurrentField(), nullptr);
  EXPECT_EQ(load.creator->GetWarnings(),
            (std::vector<std::string>{"Warning: the file was read up to line 27 column 1; the "
                                      "rest (an $ElementData section) was not read"}));
}

} // namespace
