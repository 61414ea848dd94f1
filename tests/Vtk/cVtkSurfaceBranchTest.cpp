/*
 * Tests that a surface branch feeds the views registered with it from one surface filter over the
 * producer passed to Connect. Each test builds a one-hexahedron grid behind a trivial producer.
 * Views are registered with AddSurfaceView or SetNodesView, and then Connect is called per view;
 * views the branch does not feed are left unconnected. The nodes view switches between the surface
 * filter and a vertex filter as its actor's representation changes, but only while its mapper is
 * still fed by one of the two. The branch watches that property with a ModifiedEvent observer,
 * which it removes when the view is replaced or the branch is destroyed.
 */
#include "Vtk/cVtkSurfaceBranch.h"

#include <memory>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCellType.h>
#include <vtkCommand.h>
#include <vtkDataSetMapper.h>
#include <vtkDataSetSurfaceFilter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkTrivialProducer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkVertexGlyphFilter.h>

#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/cVtkSimpleObject.h"

namespace
{

using GridObject = cVtkSimpleObject<vtkDataSetMapper>;

// One unit hexahedron: six faces on eight nodes.
struct Cube
{
  Cube()
  {
    vtkNew<vtkPoints> points;
    for (int i = 0; i < 8; ++i)
    {
      // The bits of i give the corner: bit 0 is x, bit 1 is y and bit 2 is z, so i = 6 is (0, 1,
      // 1).
      points->InsertNextPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    }
    vtkNew<vtkUnstructuredGrid> grid;
    grid->SetPoints(points);
    // The bit order above visits each z layer as 0, 1, 2, 3 in zigzag order, where point 2 is (0,
    // 1, 0) and point 3 is (1, 1, 0). Swapping 2 and 3, and likewise 6 and 7, walks each face as a
    // loop, bottom then top, which is the hexahedron order VTK expects.
    const vtkIdType hex[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    grid->InsertNextCell(VTK_HEXAHEDRON, 8, hex);
    producer->SetOutput(grid);
  }
  vtkNew<vtkTrivialProducer> producer;
};

// The new mapper has no input, so GetInputProducer on it stays null until something connects it.
std::unique_ptr<GridObject> MakeView(const char* name)
{
  vtkNew<vtkDataSetMapper> mapper;
  return std::make_unique<GridObject>(mapper.GetPointer(), name);
}

// Update runs the pipeline so the mapper's input holds the current result; the cast gives null if
// that input is not poly data.
vtkPolyData* Drawn(GridObject& view)
{
  view.GetMapper()->Update();
  return vtkPolyData::SafeDownCast(view.GetMapper()->GetInput());
}

TEST(cVtkSurfaceBranchTest, FeedsItsViewsFromOneSurfaceAndLeavesOthersAlone)
{
  Cube cube;
  cVtkSurfaceBranch branch;
  auto faces = MakeView("faces");
  auto nodes = MakeView("nodes");
  auto other = MakeView("other");
  // The representation is set to points before Connect, so Connect should route this view through
  // the vertex filter.
  nodes->GetActor()->GetProperty()->SetRepresentationToPoints();
  branch.AddSurfaceView(faces.get());
  branch.SetNodesView(nodes.get());

  EXPECT_TRUE(branch.Feeds(faces.get()));
  EXPECT_TRUE(branch.Feeds(nodes.get()));
  EXPECT_FALSE(branch.Feeds(other.get()));
  EXPECT_FALSE(branch.Feeds(nullptr));
  // The unregistered view is passed to Connect as well, to show that Connect leaves it for its
  // parent to feed.
  for (GridObject* view : {faces.get(), nodes.get(), other.get()})
  {
    branch.Connect(cube.producer, view);
  }

  EXPECT_EQ(GetInputProducer(branch.GetSurfaceFilter()), cube.producer.GetPointer());
  EXPECT_EQ(GetInputProducer(other->GetMapper()), nullptr) << "left to its parent to feed";
  ASSERT_NE(Drawn(*faces), nullptr);
  EXPECT_EQ(Drawn(*faces), branch.GetSurfaceFilter()->GetOutput());
  // The surface of one hexahedron has six quadrilateral faces.
  EXPECT_EQ(Drawn(*faces)->GetNumberOfPolys(), 6);
  ASSERT_NE(Drawn(*nodes), nullptr);
  EXPECT_EQ(GetInputProducer(branch.GetNodesFilter()),
            static_cast<vtkAlgorithm*>(branch.GetSurfaceFilter()));
  // The vertex filter turns each of the surface's eight corner points into a vertex cell and keeps
  // no polygons.
  EXPECT_EQ(Drawn(*nodes)->GetNumberOfVerts(), 8);
  EXPECT_EQ(Drawn(*nodes)->GetNumberOfPolys(), 0);
}

TEST(cVtkSurfaceBranchTest, NodesViewFollowsItsRepresentationOnlyWhileTheBranchFeedsIt)
{
  Cube cube;
  cVtkSurfaceBranch branch;
  auto nodes = MakeView("nodes");
  vtkProperty* property = nodes->GetActor()->GetProperty();
  vtkMapper* mapper = nodes->GetMapper();
  branch.SetNodesView(nodes.get());
  vtkAlgorithm* surface = branch.GetSurfaceFilter();
  vtkAlgorithm* vertices = branch.GetNodesFilter();

  // A representation change before Connect must not wire the mapper, because the branch has no
  // grid yet.
  property->SetRepresentationToWireframe();
  EXPECT_EQ(GetInputProducer(mapper), nullptr) << "not connected before its parent has a grid";

  branch.Connect(cube.producer, nodes.get());
  EXPECT_EQ(GetInputProducer(mapper), surface);
  const struct
  {
    int representation;
    bool asVertices;
  } switches[] = {{VTK_POINTS, true}, {VTK_SURFACE, false}, {VTK_POINTS, true}};
  for (const auto& s : switches)
  {
    property->SetRepresentation(s.representation);
    EXPECT_EQ(GetInputProducer(mapper), s.asVertices ? vertices : surface)
        << "representation " << s.representation;
  }

  // Fed from elsewhere by its owner, the view is no longer the branch's to rewire.
  vtkNew<vtkTrivialProducer> elsewhere;
  elsewhere->SetOutput(vtkSmartPointer<vtkPolyData>::New());
  ConnectAlgorithms(elsewhere, mapper);
  // The mapper's producer is now neither the surface nor the vertex filter, so this change must
  // leave it where its owner put it.
  property->SetRepresentationToWireframe();
  EXPECT_EQ(GetInputProducer(mapper), elsewhere.GetPointer());
}

TEST(cVtkSurfaceBranchTest, StopsWatchingAPropertyItNoLongerFollows)
{
  auto first = MakeView("first");
  auto second = MakeView("second");
  // The smart pointers let the test inspect the properties' observers after the branch is gone.
  vtkSmartPointer<vtkProperty> firstProperty = first->GetActor()->GetProperty();
  vtkSmartPointer<vtkProperty> secondProperty = second->GetActor()->GetProperty();
  auto branch = std::make_unique<cVtkSurfaceBranch>();

  branch->SetNodesView(first.get());
  EXPECT_TRUE(firstProperty->HasObserver(vtkCommand::ModifiedEvent));
  branch->SetNodesView(second.get());
  EXPECT_FALSE(firstProperty->HasObserver(vtkCommand::ModifiedEvent)) << "replaced";
  EXPECT_TRUE(secondProperty->HasObserver(vtkCommand::ModifiedEvent));

  // The property outlives the branch: a change afterwards must not call into it.
  branch.reset();
  EXPECT_FALSE(secondProperty->HasObserver(vtkCommand::ModifiedEvent));
  secondProperty->SetRepresentationToWireframe();
  // The mapper stays unconnected, so no observer left by the destroyed branch ran.
  EXPECT_EQ(GetInputProducer(second->GetMapper()), nullptr);
}

} // namespace
