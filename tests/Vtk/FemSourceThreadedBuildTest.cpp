/*
 * Builds the grid from a 40 x 40 x 16 hexahedron block and checks that each VTK cell keeps its
 * element's eight nodes in element order. In one case, one element's seventh node is swapped for a
 * node outside the project's node list before `Update`. The real node is put back straight after.
 * The grid must then hold one point per project node and drop only that element's cell. Every
 * other cell must match its element's node coordinates exactly.
 */
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"

#include <cstddef>
#include <memory>

#include <gtest/gtest.h>

#include <vtkCellType.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkUnstructuredGrid.h>

#include "fe/CDenseMatrix.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElement.h"
#include "fe/CNode.h"
#include "tests/support/HexBlockProject.h"

namespace
{

// The grid is built in stretches of a few thousand elements and points on several threads; a
// block of 25600 hexahedra on 28577 nodes spans many stretches of each pass.
constexpr int kNx = 40, kNy = 40, kNz = 16;

struct ThreadedBuildCase
{
  const char* name;
  int strayElement; // element whose seventh node is not in the project, or -1
};

class FemSourceThreadedBuildTest : public ::testing::TestWithParam<ThreadedBuildCase>
{
};

TEST_P(FemSourceThreadedBuildTest, EveryCellHoldsItsElementsNodesInElementOrder)
{
  const ThreadedBuildCase& c = GetParam();
  std::unique_ptr<CFEMProject1> block = MakeHexBlock(kNx, kNy, kNz, 1);
  // This node is never added to `block->nodes`, so the source cannot find it among the project's
  // points.
  CNode stray(CDenseMatrix(3, 1));
  stray.number = 999999;
  CNode* kept = nullptr;
  if (c.strayElement >= 0)
  {
    CFiniteElement* element = block->elements[static_cast<std::size_t>(c.strayElement)];
    kept = element->nodes[6];
    element->nodes[6] = &stray;
  }

  vtkNew<CvtkFEMProjectSource> source;
  source->SetProject(block.get());
  source->Update();
  vtkUnstructuredGrid* grid = source->GetOutput();
  // The swap lasts only for the build, so the element again points at a project node when the
  // checks read the block.
  if (kept)
    block->elements[static_cast<std::size_t>(c.strayElement)]->nodes[6] = kept;

  ASSERT_EQ(grid->GetNumberOfPoints(), static_cast<vtkIdType>(block->nodes.size()));
  const vtkIdType expectedCells =
      static_cast<vtkIdType>(block->elements.size()) - (c.strayElement >= 0 ? 1 : 0);
  ASSERT_EQ(grid->GetNumberOfCells(), expectedCells);
  vtkNew<vtkIdList> ids;
  // The cell index runs apart from `e` because skipping the stray element shifts every later cell
  // down one: element 20002 is cell 20001.
  vtkIdType cell = 0;
  int wrong = 0;
  for (std::size_t e = 0; e < block->elements.size(); ++e)
  {
    if (static_cast<int>(e) == c.strayElement)
      continue;
    const CFiniteElement* element = block->elements[e];
    grid->GetCellPoints(cell, ids);
    bool same = grid->GetCellType(cell) == VTK_HEXAHEDRON && ids->GetNumberOfIds() == 8;
    for (vtkIdType k = 0; same && k < 8; ++k)
    {
      double p[3];
      grid->GetPoint(ids->GetId(k), p);
      const CDenseMatrix& x = element->nodes[static_cast<std::size_t>(k)]->coordinates;
      same = p[0] == x(0, 0) && p[1] == x(1, 0) && p[2] == x(2, 0);
    }
    // Only the first five mismatches are reported, but `wrong` still counts them all.
    if (!same && ++wrong <= 5)
      ADD_FAILURE() << "cell " << cell << " does not hold the nodes of element " << e;
    ++cell;
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Stretches, FemSourceThreadedBuildTest,
                         ::testing::Values(ThreadedBuildCase{"AllNodesResolve", -1},
                                           ThreadedBuildCase{"StrayNodeInALaterStretch", 20001}),
                         [](const ::testing::TestParamInfo<ThreadedBuildCase>& info)
                         { return info.param.name; });

} // namespace
