/*
 * Checks that meshes gmsh wrote load into the model gmsh describes in a report file beside each
 * mesh. ReadReport turns the report's keyed lines into a GmshReport. The parameterised test loads
 * the matching .msh and keeps the builders' number maps. It then compares the nodes, the element
 * types mapped back by GmshTypeOf, and each data view row by row. Other tests guard that two
 * fixtures still hold the cases they exist for, that a missing file is refused with no project,
 * and that other line ends read like newlines.
 */
#include "GmshTestSupport.h"

#include "fe/CDataField.h"
#include "fe/CFiniteElementIsoparametric.h"
#include "fe/CShapeFunctionsFactory.h"
#include "import/ElementVectorBuilder.h"
#include "import/NodeVectorBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What gmsh reported for a mesh it wrote (tests/data/gmsh/make_meshes.sh).
struct GmshView
{
  std::string kind;
  std::string name;
  int components = 0;
  // Number of entities the view gives values for, which may be fewer than the mesh holds.
  std::size_t entities = 0;
  double valueSum = 0;
  // The gmsh number of the view's first entity; firstValues holds its values, which are compared
  // with the loaded row.
  unsigned firstEntity = 0;
  std::vector<double> firstValues;
};

struct GmshReport
{
  std::size_t nodes = 0;
  double coordinateSum = 0;
  std::map<int, std::size_t> elementsByType;
  std::vector<GmshView> views;
};

// Each line starts with a key. "nodes" gives the count and coordinate sum, and "elements" gives a
// gmsh type and its count. "view" gives a kind, name, component count, entity count, value sum,
// first entity and that entity's values. Other keys are skipped, and a missing file yields a
// report with zero nodes.
GmshReport ReadReport(const std::string& path)
{
  GmshReport report;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
  {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "nodes")
    {
      fields >> report.nodes >> report.coordinateSum;
    }
    else if (key == "elements")
    {
      int type = 0;
      // operator[] makes the entry for the type, and the count is read straight into it.
      fields >> type >> report.elementsByType[type];
    }
    else if (key == "view")
    {
      GmshView view;
      fields >> view.kind >> view.name >> view.components >> view.entities >> view.valueSum >>
          view.firstEntity;
      // Reading stops at the first token that is not a number, which is normally the end of the
      // line.
      for (double value; fields >> value;)
      {
        view.firstValues.push_back(value);
      }
      report.views.push_back(view);
    }
  }
  return report;
}

// Maps the element's shape-function family back to gmsh's type number. Families outside the table
// give -1, which no report type matches.
int GmshTypeOf(const CFiniteElement* element)
{
  const std::string& family = CShapeFunctionsFactory::GetName(
      dynamic_cast<const CFiniteElementIsoparametric*>(element)->shapeFunctions);
  const std::map<std::string, int> types = {
      {"Lagrange2D_3", 2}, {"Lagrange2D_4", 3}, {"Lagrange3D_4", 4}, {"Lagrange3D_8", 5}};
  const auto found = types.find(family);
  return found == types.end() ? -1 : found->second;
}

double Sum(const std::vector<std::vector<double>>& rows)
{
  double sum = 0;
  for (const auto& row : rows)
  {
    for (double value : row)
    {
      sum += value;
    }
  }
  return sum;
}

class GmshMeshFile : public testing::TestWithParam<const char*>
{
protected:
  // GetParam names the fixture, so "tet_box" with ".msh" or ".expected" gives the two files of one
  // case.
  static std::string PathOf(const std::string& extension)
  {
    return std::string(KORVAN_TEST_DATA) + "/gmsh/" + GetParam() + extension;
  }
};

TEST_P(GmshMeshFile, MatchesWhatGmshReports)
{
  const GmshReport report = ReadReport(PathOf(".expected"));
  ASSERT_GT(report.nodes, 0u) << "no report beside the mesh";

  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
  testing::internal::CaptureStdout();
  creator->LoadFromFile(PathOf(".msh"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ParseOK);
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  // The maps are copied before the builder is released, since they are reached through it; the
  // project is held on its own.
  const CNumberMap nodeNumbers = *creator->GetNodeBuilder()->GetNumberMap();
  const CNumberMap elementNumbers = *creator->GetElementBuilder()->GetNumberMap();
  creator.reset();

  ASSERT_EQ(project->nodes.size(), report.nodes);
  double coordinateSum = 0;
  for (std::size_t i = 0; i < project->nodes.size(); ++i)
  {
    // gmsh numbers the nodes of a mesh it wrote 1, 2, 3, ... in file order.
    EXPECT_EQ(project->nodes[i]->number, i + 1);
    for (unsigned k = 0; k < 3; ++k)
    {
      coordinateSum += project->nodes[i]->coordinates[k];
    }
  }
  // The tolerance grows with the node count: 1000 nodes allow a difference of 1e-6.
  EXPECT_NEAR(coordinateSum, report.coordinateSum, 1e-9 * report.nodes);

  std::map<int, std::size_t> elementsByType;
  for (const CFiniteElement* element : project->elements)
  {
    ++elementsByType[GmshTypeOf(element)];
  }
  EXPECT_EQ(elementsByType, report.elementsByType);
  // One shape-function set is expected per element type present.
  EXPECT_EQ(project->shapeFunctions.size(), report.elementsByType.size());

  std::vector<const CDataField*> fields;
  std::size_t nodeViews = 0;
  std::size_t elementViews = 0;
  // The k-th NodeData view in the report pairs with nodeData[k], and the k-th ElementData view
  // with elementData[k].
  for (const GmshView& view : report.views)
  {
    if (view.kind == "NodeData")
    {
      ASSERT_LT(nodeViews, project->nodeData.size());
      fields.push_back(project->nodeData[nodeViews++]);
    }
    else if (view.kind == "ElementData")
    {
      ASSERT_LT(elementViews, project->elementData.size());
      fields.push_back(project->elementData[elementViews++]);
    }
  }
  // Element-node data is read and dropped.
  EXPECT_EQ(project->nodeData.size(), nodeViews);
  EXPECT_EQ(project->elementData.size(), elementViews);
  std::size_t field = 0;
  // Skips ElementNodeData just as the first pass did, so field keeps step with the fields
  // collected there.
  for (const GmshView& view : report.views)
  {
    if (view.kind == "ElementNodeData")
    {
      continue;
    }
    SCOPED_TRACE(view.name);
    const CDataField* data = fields[field++];
    const bool nodeView = view.kind == "NodeData";
    EXPECT_EQ(data->name, view.name);
    EXPECT_EQ(data->componentCount, view.components);
    // A row per entity of the project; a view on a region fills the rows of its entities only.
    ASSERT_EQ(data->values.size(), nodeView ? project->nodes.size() : project->elements.size());
    // Entities outside the view keep empty rows, so the non-empty rows count the entities the view
    // covers.
    const auto given = std::count_if(data->values.begin(), data->values.end(),
                                     [](const std::vector<double>& row) { return !row.empty(); });
    EXPECT_EQ(static_cast<std::size_t>(given), view.entities);
    // The tolerance is relative, so a view summing to zero must match exactly.
    EXPECT_NEAR(Sum(data->values), view.valueSum, 1e-9 * std::abs(view.valueSum));
    int row = -1;
    // Find turns the gmsh entity number into the row where that entity was stored.
    ASSERT_TRUE((nodeView ? nodeNumbers : elementNumbers).Find(view.firstEntity, row));
    EXPECT_EQ(data->values[static_cast<std::size_t>(row)], view.firstValues);
  }
}

INSTANTIATE_TEST_SUITE_P(WrittenByGmsh, GmshMeshFile,
                         testing::Values("tet_box", "hex_box", "tri_plate", "quad_plate",
                                         "tet_fields", "tet_region"));

TEST(GmshMeshFiles, FieldsFileHoldsEveryKindOfDataView)
{
  // Guards the fixture: the mesh with data must still carry all three kinds.
  const GmshReport report = ReadReport(std::string(KORVAN_TEST_DATA) + "/gmsh/tet_fields.expected");
  std::vector<std::string> kinds;
  for (const GmshView& view : report.views)
  {
    kinds.push_back(view.kind);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"NodeData", "ElementNodeData", "ElementData"}));
}

TEST(GmshMeshFiles, RegionFileHoldsViewsOnPartOfTheModel)
{
  // Guards the fixture: its views cover some nodes and elements of the mesh, not all.
  const GmshReport report = ReadReport(std::string(KORVAN_TEST_DATA) + "/gmsh/tet_region.expected");
  ASSERT_EQ(report.views.size(), 2u);
  EXPECT_GT(report.views[0].entities, 0u);
  EXPECT_LT(report.views[0].entities, report.nodes);
  EXPECT_GT(report.views[1].entities, 0u);
  // at(4) is the tetrahedron count, and it throws if the report lists no type 4.
  EXPECT_LT(report.views[1].entities, report.elementsByType.at(4));
}

TEST(GmshMeshFiles, FileThatCannotOpenIsRefusedBeforeReading)
{
  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
  try
  {
    creator->LoadFromFile(std::string(KORVAN_TEST_DATA) + "/gmsh/no_such_mesh.msh");
    ADD_FAILURE() << "a missing file loaded";
  }
  catch (const std::runtime_error& error)
  {
    EXPECT_EQ(std::string(error.what()), "Cannot open " + std::string(KORVAN_TEST_DATA) +
                                             "/gmsh/no_such_mesh.msh: No such file or directory");
  }
  // A refused load leaves no project behind.
  EXPECT_EQ(creator->GetProject(), nullptr);
}

TEST(GmshMeshFiles, LineEndsOfAnyKindReadAlike)
{
  std::ifstream file(std::string(KORVAN_TEST_DATA) + "/gmsh/tet_fields.msh");
  std::stringstream text;
  text << file.rdbuf();
  GmshLoad unix;
  unix.Read(text.str());
  // Each ending replaces every newline: CRLF, a lone CR, or a run of tab, vertical tab and form
  // feed. Each result must give the same counts and field values as the newline text.
  for (const char* lineEnd : {"\r\n", "\r", "\t\v\f"})
  {
    SCOPED_TRACE(testing::PrintToString(std::string(lineEnd)));
    std::string converted;
    for (char c : text.str())
    {
      converted += c == '\n' ? std::string(lineEnd) : std::string(1, c);
    }
    GmshLoad load;
    load.Read(converted);
    EXPECT_EQ(load.output, ParseOK);
    ASSERT_EQ(load.project->nodes.size(), unix.project->nodes.size());
    EXPECT_EQ(load.project->elements.size(), unix.project->elements.size());
    ASSERT_EQ(load.project->nodeData.size(), 1u);
    EXPECT_EQ(load.project->nodeData[0]->values, unix.project->nodeData[0]->values);
    ASSERT_EQ(load.project->elementData.size(), 1u);
    EXPECT_EQ(load.project->elementData[0]->values, unix.project->elementData[0]->values);
  }
}

} // namespace
