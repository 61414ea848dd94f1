/*
 * Tests CvtkFEMProjectSource, the VTK source that turns a CFEMProject1 into an unstructured grid.
 * The grid gets one single-precision point per node in node-list order and one cell per drawable
 * element in element order, and the source keeps a PointIdMap from node number to point index that
 * is rebuilt at each execution. CheckProject throws a CFEException that names the first refused
 * element, while execution leaves refused cells out without throwing. Node fields become point
 * data, with the first field of 1, 3 and 9 components chosen as scalars, vectors and tensors, and
 * SetShowDisplacements swaps in arrays built from the nodes' DOF solutions. Projects are built in
 * memory with ProjectBuilder or the Make helpers and run through Execute.
 */
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/VtkFemData/ElementCell.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellType.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkStringOutputWindow.h>
#include <vtkUnstructuredGrid.h>
#include <vtkVersion.h>
#include <vtkWeakPointer.h>

#include "fe/CDOF.h"
#include "fe/CDataField.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsLagrangeHex.h"
#include "fe/CShapeFunctionsLinear.h"
#include "fe/CShapeFunctionsSerendip3D.h"
#include "tests/Vtk/SceneFixtures.h"
#include "tests/support/HexBlockProject.h"

namespace
{

// A node position, which AddNode copies into a 3 by 1 coordinate matrix.
struct Xyz
{
  double x, y, z;
};

// A small in-memory project; the project owns everything added.
class ProjectBuilder
{
public:
  ProjectBuilder() : project(std::make_unique<CFEMProject1>()) {}

  // The node's number is kept apart from its index in project->nodes, so tests can give numbers
  // that differ from positions and check that the source maps by number.
  CNode* AddNode(const Xyz& p, unsigned number)
  {
    CDenseMatrix c(3, 1);
    c(0, 0) = p.x;
    c(1, 0) = p.y;
    c(2, 0) = p.z;
    auto* node = new CNode(c);
    node->number = number;
    project->nodes.push_back(node);
    return node;
  }

  CShapeFunctions* AddFamily(CShapeFunctions* family)
  {
    project->shapeFunctions.push_back(family);
    return family;
  }

  // nodeIndices are positions in project->nodes, not node numbers, and Pick keeps their order,
  // which the tests expect as the cell's point order.
  CFiniteElement* AddSolid(CShapeFunctions* family, const std::vector<int>& nodeIndices)
  {
    auto* element = new CFiniteElementIsoparametricSolid(Pick(nodeIndices), family);
    project->elements.push_back(element);
    return element;
  }

  // Makes an element that CheckProject refuses with the text "Unsupported finite element type", as
  // the NotIsoparametric case expects.
  CFiniteElement* AddPlain(const std::vector<int>& nodeIndices)
  {
    auto* element = new NotIsoparametricElement(Pick(nodeIndices));
    project->elements.push_back(element);
    return element;
  }

  // The rows are copied whole, so a row may hold more or fewer values than components.
  CDataField* AddNodeField(const std::string& name, int components,
                           const std::vector<std::vector<double>>& rows)
  {
    auto* field = new CDataField(static_cast<int>(rows.size()), components);
    field->name = name;
    field->values = rows;
    project->nodeData.push_back(field);
    return field;
  }

  std::vector<CNode*> Pick(const std::vector<int>& nodeIndices) const
  {
    std::vector<CNode*> nodes;
    for (int i : nodeIndices)
    {
      nodes.push_back(project->nodes[static_cast<std::size_t>(i)]);
    }
    return nodes;
  }

  std::unique_ptr<CFEMProject1> project;
};

// The corners run around the bottom face at z = 0 and then around the top face at z = 1, the node
// order the hexahedron cases use.
const std::vector<Xyz> kUnitCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// The 8-node block numbered 0..7 with one hexahedron over it.
std::unique_ptr<CFEMProject1> MakeBlock()
{
  // Node numbers equal the node indices here, so the expected PointIdMap maps each of 0..7 to
  // itself.
  ProjectBuilder b;
  for (unsigned i = 0; i < kUnitCube.size(); ++i)
  {
    b.AddNode(kUnitCube[i], i);
  }
  b.AddSolid(b.AddFamily(new CShapeFunctionsLagrange3D_8), {0, 1, 2, 3, 4, 5, 6, 7});
  // b.project is a member, not a local returned by name, so it must be moved out explicitly.
  return std::move(b.project);
}

// Modified makes Update run RequestData again even when nothing on the source changed, so each
// call rebuilds the grid from the project's current state.
vtkUnstructuredGrid* Execute(CvtkFEMProjectSource* source)
{
  source->Modified();
  source->Update();
  return source->GetOutput();
}

// Copies the cell's point ids into a vector, so whole cells can be compared with EXPECT_EQ.
std::vector<vtkIdType> CellPointIds(vtkUnstructuredGrid* grid, vtkIdType cell)
{
  vtkNew<vtkIdList> ids;
  grid->GetCellPoints(cell, ids);
  std::vector<vtkIdType> result;
  for (vtkIdType i = 0; i < ids->GetNumberOfIds(); ++i)
  {
    result.push_back(ids->GetId(i));
  }
  return result;
}

// The text CFEException's what() is expected to give: this prefix followed by the message.
std::string FeText(const char* text)
{
  return std::string("FE exception:") + text;
}

struct FamilyCase
{
  const char* name;
  std::function<CShapeFunctions*()> make;
  std::vector<Xyz> coordinates;
  // Node numbers in node-list order; deliberately not 0, 1, 2, ... in most cases.
  std::vector<unsigned> numbers;
  // Element nodes as indices into the node list, in the family's node order.
  std::vector<int> elementNodes;
  // The VTK cell type expected for the family, such as VTK_HEXAHEDRON.
  int cellType;
};

class FemSourceFamilyTest : public ::testing::TestWithParam<FamilyCase>
{
};

TEST_P(FemSourceFamilyTest, BuildsOnePointPerNodeAndTheMatchingCell)
{
  const FamilyCase& c = GetParam();
  ProjectBuilder b;
  for (std::size_t i = 0; i < c.coordinates.size(); ++i)
  {
    b.AddNode(c.coordinates[i], c.numbers[i]);
  }
  b.AddSolid(b.AddFamily(c.make()), c.elementNodes);

  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(b.project.get());
  EXPECT_NO_THROW(CvtkFEMProjectSource::CheckProject(*b.project));
  vtkUnstructuredGrid* grid = Execute(source);

  // Points follow the node list whatever the node numbers are, so each cell's point ids equal the
  // element's node indices.
  ASSERT_EQ(grid->GetNumberOfPoints(), static_cast<vtkIdType>(c.coordinates.size()));
  // Points are stored as float, so each coordinate is compared with its float rounding.
  EXPECT_EQ(grid->GetPoints()->GetDataType(), VTK_FLOAT);
  for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i)
  {
    double p[3];
    grid->GetPoint(i, p);
    EXPECT_DOUBLE_EQ(p[0], static_cast<float>(c.coordinates[i].x)) << "point " << i;
    EXPECT_DOUBLE_EQ(p[1], static_cast<float>(c.coordinates[i].y)) << "point " << i;
    EXPECT_DOUBLE_EQ(p[2], static_cast<float>(c.coordinates[i].z)) << "point " << i;
  }
  ASSERT_EQ(grid->GetNumberOfCells(), 1);
  EXPECT_EQ(grid->GetCellType(0), c.cellType);
  const std::vector<vtkIdType> expected(c.elementNodes.begin(), c.elementNodes.end());
  EXPECT_EQ(CellPointIds(grid, 0), expected);

  // ids.at throws for a number missing from the map, which fails the test instead of reading a
  // default.
  const PointIdMap& ids = source->GetPointIds();
  ASSERT_EQ(ids.size(), c.numbers.size());
  for (std::size_t i = 0; i < c.numbers.size(); ++i)
  {
    EXPECT_EQ(ids.at(c.numbers[i]), static_cast<int>(i));
  }
}

// In TriangleSparseNumbers the nodes numbered 40, 10 and 25 become points 0, 1 and 2, giving the
// map {40→0, 10→1, 25→2}, and the cell over node indices 1, 2, 0 gets point ids 1, 2, 0. In
// QuadWithUnusedNode, node 1000 belongs to no element but still gets point 0.
INSTANTIATE_TEST_SUITE_P(
    Families, FemSourceFamilyTest,
    ::testing::Values(FamilyCase{"HexNumberedFromZero",
                                 [] { return new CShapeFunctionsLagrange3D_8; },
                                 kUnitCube,
                                 {0, 1, 2, 3, 4, 5, 6, 7},
                                 {0, 1, 2, 3, 4, 5, 6, 7},
                                 VTK_HEXAHEDRON},
                      FamilyCase{"HexNumberedFromOneListedBackwards",
                                 [] { return new CShapeFunctionsLagrange3D_8; },
                                 {kUnitCube.rbegin(), kUnitCube.rend()},
                                 {8, 7, 6, 5, 4, 3, 2, 1},
                                 {7, 6, 5, 4, 3, 2, 1, 0},
                                 VTK_HEXAHEDRON},
                      FamilyCase{"TriangleSparseNumbers",
                                 [] { return new CShapeFunctionsLagrange2D_3; },
                                 {{0.5, 0.25, 0}, {2.0, 0.0, 0}, {0.0, 3.125, 0}},
                                 {40, 10, 25},
                                 {1, 2, 0},
                                 VTK_TRIANGLE},
                      FamilyCase{"QuadWithUnusedNode",
                                 [] { return new CShapeFunctionsLagrange2D_4; },
                                 {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                 {1000, 3, 5, 7, 9},
                                 {1, 2, 3, 4},
                                 VTK_QUAD},
                      FamilyCase{"TetraSparseNumbers",
                                 [] { return new CShapeFunctionsLagrange3D_4; },
                                 {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
                                 {12, 11, 10, 2},
                                 {3, 2, 1, 0},
                                 VTK_TETRA},
                      // Numbers too far apart for a flat table go through the map.
                      FamilyCase{"TetraNumbersFarApart",
                                 [] { return new CShapeFunctionsLagrange3D_4; },
                                 {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
                                 {4000000000u, 7, 123456, 2},
                                 {3, 1, 2, 0},
                                 VTK_TETRA}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return info.param.name; });

// A node with no element still gives a point. 0.1 reads back as 0.1f widened to double, which
// differs from the double 0.1.
TEST(CvtkFEMProjectSourceTest, PointCoordinatesAreSinglePrecision)
{
  ProjectBuilder b;
  b.AddNode({0.1, 1.0 / 3.0, 1e-9}, 0);
  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(b.project.get());
  vtkUnstructuredGrid* grid = Execute(source);
  ASSERT_EQ(grid->GetNumberOfPoints(), 1);
  double p[3];
  grid->GetPoint(0, p);
  EXPECT_EQ(p[0], static_cast<double>(0.1f));
  EXPECT_EQ(p[1], static_cast<double>(static_cast<float>(1.0 / 3.0)));
  EXPECT_EQ(p[2], static_cast<double>(1e-9f));
  EXPECT_NE(p[0], 0.1);
}

struct RefusedCase
{
  const char* name;
  std::function<CShapeFunctions*()> make; // null: a non-isoparametric element
  int nodeCount;
  // The expected message after the prefix. The trailing space in "Unsupported shape function " is
  // part of the expected text.
  const char* text;
};

class FemSourceRefusedTest : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(FemSourceRefusedTest, CheckThrowsAndGridLeavesTheCellOut)
{
  const RefusedCase& c = GetParam();
  ProjectBuilder b;
  std::vector<int> all;
  for (int i = 0; i < c.nodeCount; ++i)
  {
    // Numbers run from 1, one above each index, so the expected point ids 0..7 only come out if
    // the source translates numbers back to positions.
    b.AddNode({double(i), double(i % 3), double(i % 5)}, static_cast<unsigned>(i + 1));
    all.push_back(i);
  }
  CShapeFunctions* hex = b.AddFamily(new CShapeFunctionsLagrange3D_8);
  b.AddSolid(hex, {0, 1, 2, 3, 4, 5, 6, 7});
  if (c.make)
  {
    // The refused element sits between two hexahedra over the first eight nodes, which must become
    // grid cells 0 and 1.
    b.AddSolid(b.AddFamily(c.make()), all);
  }
  else
  {
    b.AddPlain(all);
  }
  b.AddSolid(hex, {7, 6, 5, 4, 3, 2, 1, 0});

  try
  {
    CvtkFEMProjectSource::CheckProject(*b.project);
    ADD_FAILURE() << "CheckProject accepted the project";
  }
  catch (const CFEException& e)
  {
    EXPECT_EQ(std::string(e.what()), FeText(c.text));
  }

  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(b.project.get());
  vtkUnstructuredGrid* grid = nullptr;
  // Execution does not throw on the project that CheckProject refused; it leaves the refused
  // element out.
  ASSERT_NO_THROW(grid = Execute(source));
  EXPECT_EQ(grid->GetNumberOfPoints(), c.nodeCount);
  ASSERT_EQ(grid->GetNumberOfCells(), 2) << "the drawable cells stay, in element order";
  EXPECT_EQ(CellPointIds(grid, 0), (std::vector<vtkIdType>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(CellPointIds(grid, 1), (std::vector<vtkIdType>{7, 6, 5, 4, 3, 2, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Families, FemSourceRefusedTest,
    ::testing::Values(RefusedCase{"Serendip3D_20", [] { return new CShapeFunctionsSerendip3D_20; },
                                  20, "Unsupported shape function "},
                      RefusedCase{"Serendip3D_32", [] { return new CShapeFunctionsSerendip3D_32; },
                                  32, "Unsupported shape function "},
                      RefusedCase{"Lagrange3D_27", [] { return new CShapeFunctionsLagrange3D_27; },
                                  27, "Unsupported shape function "},
                      RefusedCase{"Lagrange3D_64", [] { return new CShapeFunctionsLagrange3D_64; },
                                  64, "Unsupported shape function "},
                      RefusedCase{"NotIsoparametric", nullptr, 8,
                                  "Unsupported finite element type"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Both elements are refused, and the plain one comes first, so its message is expected rather than
// the serendipity one.
TEST(CvtkFEMProjectSourceTest, CheckReportsTheFirstRefusedElementInElementOrder)
{
  ProjectBuilder b;
  for (int i = 0; i < 20; ++i)
  {
    b.AddNode({double(i), 0, 0}, static_cast<unsigned>(i));
  }
  std::vector<int> twenty(20);
  for (int i = 0; i < 20; ++i)
  {
    twenty[static_cast<std::size_t>(i)] = i;
  }
  b.AddPlain({0, 1, 2});
  b.AddSolid(b.AddFamily(new CShapeFunctionsSerendip3D_20), twenty);
  // The block checks the message and then rethrows, so EXPECT_THROW also sees the CFEException
  // type.
  EXPECT_THROW(
      {
        try
        {
          CvtkFEMProjectSource::CheckProject(*b.project);
        }
        catch (const CFEException& e)
        {
          EXPECT_EQ(std::string(e.what()), FeText("Unsupported finite element type"));
          throw;
        }
      },
      CFEException);
}

// Large projects are checked in parallel stretches; the earliest refusal must still win over a
// later one found first by another stretch.
struct RefusalOrderCase
{
  const char* name;
  // Element index at which the non-isoparametric element is placed.
  int plainAt;
  // Element index at which the 20-node serendipity element is placed.
  int serendipAt;
  const char* text;
};

class FemSourceRefusalOrderTest : public ::testing::TestWithParam<RefusalOrderCase>
{
};

TEST_P(FemSourceRefusalOrderTest, EarliestRefusalAmongManyElementsNamesTheFault)
{
  const RefusalOrderCase& c = GetParam();
  // Many elements, so that the two refused ones can fall into different stretches.
  const int elementCount = 100000;
  ProjectBuilder b;
  for (int i = 0; i < 20; ++i)
  {
    b.AddNode({double(i), double(i % 3), 0}, static_cast<unsigned>(i));
  }
  std::vector<int> twenty(20);
  for (int i = 0; i < 20; ++i)
  {
    twenty[static_cast<std::size_t>(i)] = i;
  }
  CShapeFunctions* triangle = b.AddFamily(new CShapeFunctionsLagrange2D_3);
  CShapeFunctions* serendip = b.AddFamily(new CShapeFunctionsSerendip3D_20);
  for (int i = 0; i < elementCount; ++i)
  {
    // Every other element is a drawable three-node triangle over nodes 0..2.
    if (i == c.plainAt)
      b.AddPlain({0, 1, 2});
    else if (i == c.serendipAt)
      b.AddSolid(serendip, twenty);
    else
      b.AddSolid(triangle, {0, 1, 2});
  }
  try
  {
    CvtkFEMProjectSource::CheckProject(*b.project);
    ADD_FAILURE() << "no refusal reported";
  }
  catch (const CFEException& e)
  {
    EXPECT_EQ(std::string(e.what()), FeText(c.text));
  }
}

// In ShapeFunctionsFirst the serendipity element at 40000 precedes the plain one at 95000, so its
// text must win even if the later stretch reports first. InOneStretch places both close together,
// with the serendipity element at 3 ahead of the plain one at 5.
INSTANTIATE_TEST_SUITE_P(
    Stretches, FemSourceRefusalOrderTest,
    ::testing::Values(
        RefusalOrderCase{"ShapeFunctionsFirst", 95000, 40000, "Unsupported shape function "},
        RefusalOrderCase{"ElementFirst", 70001, 99999, "Unsupported finite element type"},
        RefusalOrderCase{"InOneStretch", 5, 3, "Unsupported shape function "}),
    [](const ::testing::TestParamInfo<RefusalOrderCase>& info) { return info.param.name; });

TEST(CvtkFEMProjectSourceTest, ElementWithNodeOutsideTheProjectIsLeftOut)
{
  std::unique_ptr<CFEMProject1> block = MakeBlock();
  CDenseMatrix c(3, 1);
  // The stray node's number, 99, is not in the map built below, so looking it up fails.
  CNode stray(c);
  stray.number = 99;
  std::vector<CNode*> nodes = block->nodes;
  nodes[3] = &stray;
  CShapeFunctionsLagrange3D_8 family;
  // A local element outside any project, with the stray node in place of node 3.
  CFiniteElementIsoparametricSolid element(nodes, &family);

  vtkNew<vtkUnstructuredGrid> grid;
  // Reserves room for one cell of 8 points before the insertions.
  grid->AllocateEstimate(1, 8);
  vtkNew<vtkIdList> ids;
  PointIdMap map;
  for (unsigned i = 0; i < 8; ++i)
  {
    map[i] = static_cast<int>(i);
  }
  // Both free functions report the failed lookup by returning false, and InsertElementCell adds
  // nothing, while the block's own element goes in.
  EXPECT_FALSE(CollectCellPointIds(&element, map, ids));
  EXPECT_FALSE(InsertElementCell(grid, &element, map, ids));
  EXPECT_EQ(grid->GetNumberOfCells(), 0);
  EXPECT_TRUE(InsertElementCell(grid, block->elements[0], map, ids));
  EXPECT_EQ(grid->GetNumberOfCells(), 1);
}

// Cells are written in element order at offsets sized before the node lookups; an element
// whose node is not in the project must leave no gap and no shifted ids, for either lookup.
class FemSourceLeftOutTest : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(FemSourceLeftOutTest, LaterCellsCloseTheGapOfAnElementWithAStrayNode)
{
  std::unique_ptr<CFEMProject1> row = MakeHexBlock(4, 1, 1, GetParam());
  std::vector<std::vector<vtkIdType>> expected;
  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(row.get());
  // The unbroken run gives the expected point ids of elements 0, 2 and 3.
  vtkUnstructuredGrid* full = Execute(source);
  ASSERT_EQ(full->GetNumberOfCells(), 4);
  for (vtkIdType cell : {0, 2, 3})
  {
    expected.push_back(CellPointIds(full, cell));
  }

  CNode stray(CDenseMatrix(3, 1));
  // The parameter plus 5000 is a number that the map built from the block's nodes is not expected
  // to contain, so the lookup for this node fails.
  stray.number = GetParam() + 5000;
  CNode* kept = row->elements[1]->nodes[6];
  // The original node is put back right after the run, so the project is left as built before the
  // stack node goes out of scope.
  row->elements[1]->nodes[6] = &stray;
  source->Modified();
  vtkUnstructuredGrid* grid = Execute(source);
  row->elements[1]->nodes[6] = kept;

  ASSERT_EQ(grid->GetNumberOfCells(), 3);
  // Three cells of 8 points give 24 connectivity ids, so no slot was left for the dropped element.
  EXPECT_EQ(grid->GetCells()->GetNumberOfConnectivityIds(), 24);
  for (vtkIdType cell = 0; cell < 3; ++cell)
  {
    EXPECT_EQ(grid->GetCellType(cell), VTK_HEXAHEDRON);
    // With element 1 dropped, grid cells 0, 1 and 2 must match cells 0, 2 and 3 of the full run.
    EXPECT_EQ(CellPointIds(grid, cell), expected[static_cast<std::size_t>(cell)]) << cell;
  }
}

// Node numbers from 0 and numbers far from 0 translate alike.
INSTANTIATE_TEST_SUITE_P(Lookups, FemSourceLeftOutTest, ::testing::Values(0u, 3000000000u));

TEST(CvtkFEMProjectSourceTest, PointIdMapIsRebuiltAtEveryExecution)
{
  std::unique_ptr<CFEMProject1> first = MakeBlock();
  ProjectBuilder second;
  second.AddNode({0, 0, 0}, 100);
  second.AddNode({1, 0, 0}, 3);
  second.AddNode({0, 1, 0}, 200);
  second.AddSolid(second.AddFamily(new CShapeFunctionsLagrange2D_3), {0, 1, 2});

  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(first.get());
  Execute(source);
  // The first run maps the block's eight numbers.
  EXPECT_EQ(source->GetPointIds().size(), 8u);

  source->SetProject(second.project.get());
  vtkUnstructuredGrid* grid = Execute(source);
  // The numbers 100, 3 and 200 at indices 0, 1 and 2 give this map, and any entry left from the
  // first run would make the maps differ.
  const PointIdMap expected = {{3, 1}, {100, 0}, {200, 2}};
  EXPECT_EQ(source->GetPointIds(), expected);
  EXPECT_EQ(grid->GetNumberOfPoints(), 3);
  ASSERT_EQ(grid->GetNumberOfCells(), 1);
  EXPECT_EQ(CellPointIds(grid, 0), (std::vector<vtkIdType>{0, 1, 2}));
}

TEST(CvtkFEMProjectSourceTest, WithoutProjectTheGridIsEmpty)
{
  vtkNew<CvtkFEMProjectSource> source;
  vtkUnstructuredGrid* grid = Execute(source);
  EXPECT_EQ(grid->GetNumberOfPoints(), 0);
  EXPECT_EQ(grid->GetNumberOfCells(), 0);
  EXPECT_EQ(source->GetScalars(), nullptr);
  EXPECT_EQ(source->GetVectors(), nullptr);
}

struct FieldSpec
{
  std::string name;
  int components;
};

struct FieldChoiceCase
{
  const char* name;
  std::vector<FieldSpec> fields;
  const char* scalars; // expected names; null: none chosen
  const char* vectors;
  const char* tensors;
};

class FemSourceFieldChoiceTest : public ::testing::TestWithParam<FieldChoiceCase>
{
};

TEST_P(FemSourceFieldChoiceTest, FirstFieldOfEachComponentCountWins)
{
  const FieldChoiceCase& c = GetParam();
  std::unique_ptr<CFEMProject1> project = MakeBlock();
  for (std::size_t f = 0; f < c.fields.size(); ++f)
  {
    auto* field = new CDataField(8, c.fields[f].components);
    field->name = c.fields[f].name;
    for (int row = 0; row < 8; ++row)
    {
      for (int k = 0; k < c.fields[f].components; ++k)
      {
        // Each value encodes field, row and component as 100f + 10row + k. For example, field 1,
        // row 2, component 0 gives 120, so the check can tell which field landed in which role.
        field->values[static_cast<std::size_t>(row)].push_back(100.0 * f + 10.0 * row + k);
      }
    }
    project->nodeData.push_back(field);
  }

  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(project.get());
  vtkUnstructuredGrid* grid = Execute(source);
  vtkPointData* pd = grid->GetPointData();

  auto check = [&](const char* expectedName, vtkDataArray* chosen, const std::string& name,
                   int components, const char* role)
  {
    if (expectedName == nullptr)
    {
      EXPECT_EQ(chosen, nullptr) << role;
      return;
    }
    ASSERT_NE(chosen, nullptr) << role;
    EXPECT_EQ(name, expectedName) << role;
    EXPECT_EQ(chosen->GetNumberOfComponents(), components) << role;
    ASSERT_EQ(chosen->GetNumberOfTuples(), 8) << role;
    std::size_t f = 0;
    // Finds the expected field's index to recompute its values, and the expected name is always
    // one of the case's fields.
    while (c.fields[f].name != expectedName)
    {
      ++f;
    }
    for (int row = 0; row < 8; ++row)
    {
      for (int k = 0; k < components; ++k)
      {
        EXPECT_DOUBLE_EQ(chosen->GetComponent(row, k), 100.0 * f + 10.0 * row + k) << role;
      }
    }
  };
  check(c.scalars, source->GetScalars(), source->GetScalarsName(), 1, "scalars");
  check(c.vectors, source->GetVectors(), source->GetVectorsName(), 3, "vectors");
  check(c.tensors, source->GetTensors(), source->GetTensorsName(), 9, "tensors");
  EXPECT_EQ(pd->GetScalars(), source->GetScalars());
  EXPECT_EQ(pd->GetVectors(), source->GetVectors());
  EXPECT_EQ(pd->GetTensors(), nullptr) << "tensors are held but not attached";
}

// In OtherCountsIgnored, 2 and 6 components fit no role, stress is the first 9-component field and
// wins over strain, and t is the only scalar field.
INSTANTIATE_TEST_SUITE_P(
    Fields, FemSourceFieldChoiceTest,
    ::testing::Values(
        FieldChoiceCase{"VectorThenScalar",
                        {{"velocity", 3}, {"pressure", 1}},
                        "pressure",
                        "velocity",
                        nullptr},
        FieldChoiceCase{"TwoScalars", {{"first", 1}, {"second", 1}}, "first", nullptr, nullptr},
        FieldChoiceCase{"OtherCountsIgnored",
                        {{"pair", 2}, {"six", 6}, {"stress", 9}, {"strain", 9}, {"t", 1}},
                        "t",
                        nullptr,
                        "stress"},
        FieldChoiceCase{"NoFields", {}, nullptr, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<FieldChoiceCase>& info) { return info.param.name; });

TEST(CvtkFEMProjectSourceTest, MissingFieldValuesAreNaN)
{
  std::unique_ptr<CFEMProject1> project = MakeBlock();
  // Six rows for eight nodes; row 2 lacks its last component.
  auto* vectors = new CDataField(6, 3);
  vectors->name = "v";
  for (int row = 0; row < 6; ++row)
  {
    vectors->values[static_cast<std::size_t>(row)] = {double(row), row + 0.5, row + 0.25};
  }
  vectors->values[2].pop_back();
  project->nodeData.push_back(vectors);
  // Ten rows for eight nodes: the extra rows belong to no point.
  auto* scalars = new CDataField(10, 1);
  scalars->name = "s";
  for (int row = 0; row < 10; ++row)
  {
    scalars->values[static_cast<std::size_t>(row)] = {-1.0 * row};
  }
  scalars->values[4].clear();
  project->nodeData.push_back(scalars);

  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(project.get());
  vtkUnstructuredGrid* grid = Execute(source);
  vtkDataArray* v = grid->GetPointData()->GetVectors();
  vtkDataArray* s = grid->GetPointData()->GetScalars();
  ASSERT_NE(v, nullptr);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(v->GetNumberOfTuples(), 8);
  ASSERT_EQ(s->GetNumberOfTuples(), 8);
  for (int row = 0; row < 8; ++row)
  {
    for (int k = 0; k < 3; ++k)
    {
      // Rows 6 and 7 have no row in the field, and row 2 lacks component 2, so each of these must
      // read NaN.
      const bool missing = row >= 6 || (row == 2 && k == 2);
      if (missing)
      {
        EXPECT_TRUE(std::isnan(v->GetComponent(row, k))) << row << "," << k;
      }
      else
      {
        EXPECT_DOUBLE_EQ(v->GetComponent(row, k), row + (k == 0 ? 0.0 : k == 1 ? 0.5 : 0.25));
      }
    }
    // Row 4 was cleared, and rows 8 and 9 of the scalars are never read, because the array has one
    // tuple per point.
    if (row == 4)
    {
      EXPECT_TRUE(std::isnan(s->GetComponent(row, 0)));
    }
    else
    {
      EXPECT_DOUBLE_EQ(s->GetComponent(row, 0), -1.0 * row);
    }
  }
}

TEST(CvtkFEMProjectSourceTest, ElementFieldsAreNotUsed)
{
  std::unique_ptr<CFEMProject1> project = MakeBlock();
  auto* field = new CDataField(1, 1);
  field->name = "per element";
  field->values[0] = {1.0};
  project->elementData.push_back(field);
  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(project.get());
  // GetScalars is asked without executing, as in the displacement tests where field arrays are
  // ready after SetProject alone.
  EXPECT_EQ(source->GetScalars(), nullptr);
}

// The block with DOFs on its eight nodes and a ninth node that no element holds.
std::unique_ptr<CFEMProject1> MakeSolvedBlock()
{
  // CreateDOFs gives each of the block's eight nodes the DOFs that the loop below reads at indices
  // 0, 1 and 2.
  std::unique_ptr<CFEMProject1> project = MakeBlock();
  project->elements[0]->CreateDOFs();
  CDenseMatrix c(3, 1);
  c(0, 0) = 5.0;
  // The loose node, at (5, 0, 0) and numbered 8, is in no element, so it gets no DOFs.
  auto* loose = new CNode(c);
  loose->number = 8;
  project->nodes.push_back(loose);
  for (std::size_t i = 0; i < 8; ++i)
  {
    const std::vector<CDOF*>& dofs = project->nodes[i]->dofs;
    dofs[0]->solution = 3.0 * i;
    dofs[1]->solution = 4.0 * i;
    dofs[2]->solution = i % 2 ? 12.0 * i : 0.0;
  }
  return project;
}

TEST(CvtkFEMProjectSourceTest, ShowDisplacementsUsesTheDofSolutions)
{
  std::unique_ptr<CFEMProject1> project = MakeSolvedBlock();
  // Nine rows each, one per node including the loose one: a 9-component tensor field and a scalar
  // field.
  project->nodeData.push_back(new CDataField(9, 9));
  project->nodeData.back()->name = "tensor";
  project->nodeData.push_back(new CDataField(9, 1));
  project->nodeData.back()->name = "field";

  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(project.get());
  vtkDataArray* tensors = source->GetTensors();
  ASSERT_NE(tensors, nullptr);
  // Switching on replaces the scalars and vectors and their names at once, before any execution,
  // while the tensors stay.
  source->SetShowDisplacements(true);
  EXPECT_TRUE(source->GetShowDisplacements());
  EXPECT_EQ(source->GetScalarsName(), "Displacement magnitude");
  EXPECT_EQ(source->GetVectorsName(), "Displacements");
  EXPECT_EQ(source->GetScalars(), source->GetDisplacementMagnitudes());
  EXPECT_EQ(source->GetVectors(), source->GetDisplacementVectors());
  EXPECT_EQ(source->GetTensors(), tensors);

  vtkUnstructuredGrid* grid = Execute(source);
  vtkDataArray* u = grid->GetPointData()->GetVectors();
  vtkDataArray* m = grid->GetPointData()->GetScalars();
  ASSERT_EQ(u, source->GetDisplacementVectors());
  ASSERT_EQ(m, source->GetDisplacementMagnitudes());
  ASSERT_EQ(u->GetNumberOfComponents(), 3);
  ASSERT_EQ(m->GetNumberOfComponents(), 1);
  // Nine tuples, one for each node, including the loose one at index 8.
  ASSERT_EQ(u->GetNumberOfTuples(), 9);
  ASSERT_EQ(m->GetNumberOfTuples(), 9);
  for (int i = 0; i < 8; ++i)
  {
    const double uz = i % 2 ? 12.0 * i : 0.0;
    EXPECT_DOUBLE_EQ(u->GetComponent(i, 0), 3.0 * i);
    EXPECT_DOUBLE_EQ(u->GetComponent(i, 1), 4.0 * i);
    EXPECT_DOUBLE_EQ(u->GetComponent(i, 2), uz);
    // (3i, 4i, 0) has length 5i, (3i, 4i, 12i) length 13i.
    EXPECT_NEAR(m->GetComponent(i, 0), (i % 2 ? 13.0 : 5.0) * i, 1e-12);
  }
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_EQ(u->GetComponent(8, k), 0.0) << "a node without DOFs does not move";
  }
  EXPECT_EQ(m->GetComponent(8, 0), 0.0);
}

TEST(CvtkFEMProjectSourceTest, NodeWithFewerThanThreeDofsKeepsTheOthersZero)
{
  std::unique_ptr<CFEMProject1> project = MakeBlock();
  CNode* node = project->nodes[2];
  // Only Ux and Uy are added to node 2, so (3, 4) gives magnitude 5 and the z component stays 0.
  node->dofs.push_back(new CDOF_Ux);
  node->dofs.back()->solution = 3.0;
  node->dofs.push_back(new CDOF_Uy);
  node->dofs.back()->solution = 4.0;
  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(project.get());
  source->SetShowDisplacements(true);
  vtkDoubleArray* u = source->GetDisplacementVectors();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->GetComponent(2, 0), 3.0);
  EXPECT_EQ(u->GetComponent(2, 1), 4.0);
  EXPECT_EQ(u->GetComponent(2, 2), 0.0);
  EXPECT_DOUBLE_EQ(source->GetDisplacementMagnitudes()->GetValue(2), 5.0);
}

TEST(CvtkFEMProjectSourceTest, NewProjectReplacesDisplacementsAndSwitchingBackRestoresFields)
{
  std::unique_ptr<CFEMProject1> solved = MakeSolvedBlock();
  solved->nodeData.push_back(new CDataField(9, 1));
  solved->nodeData.back()->name = "temperature";
  std::unique_ptr<CFEMProject1> other = MakeBlock();

  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(solved.get());
  source->SetShowDisplacements(true);
  // Switching off brings back the field choice: temperature as scalars and, with no 3-component
  // field, no vectors, while the displacement arrays are dropped.
  source->SetShowDisplacements(false);
  EXPECT_FALSE(source->GetShowDisplacements());
  EXPECT_EQ(source->GetScalarsName(), "temperature");
  EXPECT_EQ(source->GetVectors(), nullptr);
  EXPECT_EQ(source->GetDisplacementVectors(), nullptr);

  source->SetShowDisplacements(true);
  vtkDataArray* shown = source->GetScalars();
  // A null project, and then the same project again, both keep the displacement arrays.
  source->SetProject(nullptr);
  source->SetProject(solved.get());
  EXPECT_EQ(source->GetScalars(), shown) << "a null or unchanged project changes nothing";

  // A different project turns displacements off, and with no node fields it leaves every role
  // empty.
  source->SetProject(other.get());
  EXPECT_FALSE(source->GetShowDisplacements());
  EXPECT_EQ(source->GetScalars(), nullptr);
  EXPECT_EQ(source->GetVectors(), nullptr);
  EXPECT_EQ(source->GetDisplacementVectors(), nullptr);
  EXPECT_EQ(source->GetDisplacementMagnitudes(), nullptr);
  vtkUnstructuredGrid* grid = Execute(source);
  EXPECT_EQ(grid->GetPointData()->GetScalars(), nullptr);
  EXPECT_EQ(grid->GetPointData()->GetVectors(), nullptr);
}

TEST(CvtkFEMProjectSourceTest, RepeatedSolvesAndDestructionReleaseEveryArray)
{
  std::unique_ptr<CFEMProject1> project = MakeSolvedBlock();
  // An unnamed 3-component field, which the source first takes as its vectors.
  project->nodeData.push_back(new CDataField(9, 3));
  std::vector<vtkWeakPointer<vtkDataArray>> arrays;
  {
    vtkNew<CvtkFEMProjectSource> source;
    source->SetProject(project.get());
    // The field's vector array is recorded first, and then each solve records its new displacement
    // pair.
    arrays.emplace_back(source->GetVectors());
    for (int solve = 0; solve < 3; ++solve)
    {
      source->SetShowDisplacements(true);
      Execute(source);
      arrays.emplace_back(source->GetDisplacementVectors());
      arrays.emplace_back(source->GetDisplacementMagnitudes());
    }
    // Held by the source as displacements and as its vectors, and by the grid's point data.
    EXPECT_EQ(source->GetDisplacementVectors()->GetReferenceCount(), 3);
    // Only the last pair may survive: each solve's pair replaces the previous one, and the field's
    // vector array went when displacements took its place.
    for (std::size_t i = 0; i + 2 < arrays.size(); ++i)
    {
      EXPECT_EQ(arrays[i], nullptr) << "array " << i << " outlived its replacement";
    }
  }
  for (const auto& array : arrays)
  {
    EXPECT_EQ(array, nullptr);
  }
}

TEST(CvtkFEMProjectSourceTest, MakeFieldArrayNamesTheArrayAfterTheField)
{
  CDataField field(2, 2);
  field.name = "pair";
  field.values = {{1.0, 2.0}, {3.0, 4.0}};
  // The returned smart pointer holds the only reference, so the count below is 1.
  vtkSmartPointer<vtkDoubleArray> array = MakeFieldArray(&field, 2);
  EXPECT_STREQ(array->GetName(), "pair");
  EXPECT_EQ(array->GetNumberOfComponents(), 2);
  ASSERT_EQ(array->GetNumberOfTuples(), 2);
  EXPECT_EQ(array->GetComponent(1, 0), 3.0);
  EXPECT_EQ(array->GetComponent(1, 1), 4.0);
  EXPECT_EQ(array->GetReferenceCount(), 1);
}

TEST(CvtkFEMProjectSourceTest, AnswersItsVtkTypeAndSplitsIntoAnyPieces)
{
  vtkNew<CvtkFEMProjectSource> source;
  EXPECT_STREQ(source->GetClassName(), "CvtkFEMProjectSource");
  EXPECT_TRUE(source->IsA("CvtkFEMProjectSource"));
  EXPECT_TRUE(source->IsA("vtkUnstructuredGridAlgorithm"));
  EXPECT_TRUE(source->IsA("vtkAlgorithm"));
  EXPECT_FALSE(source->IsA("vtkPolyDataAlgorithm"));
  EXPECT_EQ(source->GetNumberOfInputPorts(), 0);
  // NewInstance builds a fresh object of the same class through the VTK type system, and
  // TakeSmartPointer adopts that creation reference.
  vtkSmartPointer<CvtkFEMProjectSource> twin = vtk::TakeSmartPointer(source->NewInstance());
  EXPECT_STREQ(twin->GetClassName(), "CvtkFEMProjectSource");

  // UpdateInformation runs the information pass, which is expected to set CAN_HANDLE_PIECE_REQUEST
  // to 1, telling the pipeline the source can produce any piece.
  source->UpdateInformation();
  vtkInformation* info = source->GetOutputInformation(0);
  ASSERT_TRUE(info->Has(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST()));
  EXPECT_EQ(info->Get(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST()), 1);
}

TEST(CvtkFEMProjectSourceTest, RequestDataRefusesAnOutputThatIsNoUnstructuredGrid)
{
  std::unique_ptr<CFEMProject1> project = MakeBlock();
  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(project.get());

  vtkNew<vtkInformation> request;
  request->Set(vtkDemandDrivenPipeline::REQUEST_DATA());
  struct OutputCase
  {
    vtkSmartPointer<vtkDataObject> output;
    int result;
  };
  // A poly data output, or no output object, makes RequestData return 0 and the poly data stays
  // empty, while an unstructured grid gets the block's one cell and returns 1.
  const OutputCase cases[] = {{vtkSmartPointer<vtkPolyData>::New(), 0},
                              {nullptr, 0},
                              {vtkSmartPointer<vtkUnstructuredGrid>::New(), 1}};
  for (const OutputCase& c : cases)
  {
    vtkNew<vtkInformationVector> outputs;
    vtkNew<vtkInformation> outInfo;
    if (c.output)
    {
      // With no output object the key stays unset.
      outInfo->Set(vtkDataObject::DATA_OBJECT(), c.output);
    }
    outputs->Append(outInfo);
    EXPECT_EQ(source->ProcessRequest(request, nullptr, outputs), c.result);
    if (auto* grid = vtkUnstructuredGrid::SafeDownCast(c.output))
    {
      EXPECT_EQ(grid->GetNumberOfCells(), 1);
    }
    else if (auto* poly = vtkPolyData::SafeDownCast(c.output))
    {
      EXPECT_EQ(poly->GetNumberOfPoints(), 0);
    }
  }
}

// Builds a subclass when the factory is asked for the source's class name.
class TaggedSource : public CvtkFEMProjectSource
{
public:
  static TaggedSource* New()
  {
    auto* object = new TaggedSource;
    // InitializeObjectBase completes the VTK object setup that a plain new leaves out.
    object->InitializeObjectBase();
    return object;
  }
};

class TaggingFactory : public vtkObjectFactory
{
public:
  static TaggingFactory* New()
  {
    auto* factory = new TaggingFactory;
    factory->InitializeObjectBase();
    return factory;
  }
  const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char* GetDescription() override { return "test overrides"; }

private:
  TaggingFactory()
  {
    // Maps the class name CvtkFEMProjectSource to TaggedSource, with the description "test", the
    // enable flag 1 and the function that builds the override.
    RegisterOverride("CvtkFEMProjectSource", "TaggedSource", "test", 1,
                     [] { return static_cast<vtkObject*>(TaggedSource::New()); });
  }
};

TEST(CvtkFEMProjectSourceTest, NewAsksTheObjectFactoryFirst)
{
  vtkNew<TaggingFactory> factory;
  // The factory is registered only around the first New, so the second New builds the plain class.
  vtkObjectFactory::RegisterFactory(factory);
  vtkSmartPointer<CvtkFEMProjectSource> fromFactory =
      vtk::TakeSmartPointer(CvtkFEMProjectSource::New());
  vtkObjectFactory::UnRegisterFactory(factory);
  vtkSmartPointer<CvtkFEMProjectSource> plain = vtk::TakeSmartPointer(CvtkFEMProjectSource::New());
  EXPECT_NE(dynamic_cast<TaggedSource*>(fromFactory.Get()), nullptr);
  EXPECT_EQ(dynamic_cast<TaggedSource*>(plain.Get()), nullptr);
}

TEST(CvtkFEMProjectSourceTest, DebugFlagWritesTheExecutionText)
{
  std::unique_ptr<CFEMProject1> project = MakeBlock();
  vtkNew<vtkStringOutputWindow> log;
  vtkSmartPointer<vtkOutputWindow> saved = vtkOutputWindow::GetInstance();
  // Every VTK message now goes into the string window, and the previous window is restored before
  // the checks.
  vtkOutputWindow::SetInstance(log);
  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(project.get());
  Execute(source);
  const std::string quiet = log->GetOutput();
  // The log accumulates, so only the run with debug on can add the execution text that the first
  // run must lack.
  source->DebugOn();
  Execute(source);
  source->DebugOff();
  const std::string loud = log->GetOutput();
  vtkOutputWindow::SetInstance(saved);
  EXPECT_EQ(quiet.find("FEM Source Executing"), std::string::npos);
  EXPECT_NE(loud.find("FEM Source Executing"), std::string::npos);
}

} // namespace
