/*
 * Tests CVTKFemProjScene: loading FE projects into its FE view, colour maps built from node fields
 * and displacements, molecule glyphs, clipping planes, and the release of everything the scene
 * made when it is destroyed. Small helpers build node fields and DOF solutions on hex block
 * meshes, query the scene's name registry and renderer, and trace a view child's input back
 * through the FE view's surface extraction. That tracing lets children fed from the surface and
 * children fed from the volume be compared against the same pipeline stage. Most tests build a
 * scene, attach an offscreen window when widgets need an interactor, call SetFemProject, then call
 * Update explicitly before reading actors, mappers and filter outputs. Parameterised suites replay
 * project sequences, unsupported element families and reloads under a clipping plane.
 */
#include "Vtk/CVTKFemProjScene.h"
#include "tests/Vtk/ListedActors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkArrowSource.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkClipDataSet.h>
#include <vtkCommand.h>
#include <vtkContourFilter.h>
#include <vtkDataArray.h>
#include <vtkDataSetMapper.h>
#include <vtkDataSetSurfaceFilter.h>
#include <vtkGlyph3D.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarWidget.h>
#include <vtkSphereSource.h>
#include <vtkUnstructuredGrid.h>
#include <vtkVertexGlyphFilter.h>
#include <vtkWeakPointer.h>

#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/VtkMolecule/cVtkMoleculeModelSource.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkPlaneClipperClbk.h"
#include "Vtk/cVtkSurfaceBranch.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "fe/CDOF.h"
#include "fe/CDataField.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "import/CFEMProjectCreator.h"
#include "import/baseMolecularModel.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/Vtk/SceneFixtures.h"
#include "tests/support/HexBlockProject.h"

namespace
{

using new_version::CVTKFemProjScene;

// Node numbers start at 100 so that only the source's number-to-point map can turn them into
// point ids.
const unsigned FirstNodeNumber = 100;

// A node field whose rows are f(x, y, z) of each node.
void AddNodeField(CFEMProject1& project, const std::string& name, int components,
                  const std::function<std::vector<double>(double, double, double)>& f)
{
  // Row i belongs to project.nodes[i], so the field lines up with the nodes by position rather
  // than by node number. Each row is the vector f returns for that node's x, y and z, stored as it
  // is.
  auto* field = new CDataField(static_cast<int>(project.nodes.size()), components);
  field->name = name;
  for (std::size_t i = 0; i < project.nodes.size(); ++i)
  {
    const CDenseMatrix& c = project.nodes[i]->coordinates;
    field->values[i] = f(c(0, 0), c(1, 0), c(2, 0));
  }
  // Appending lets a project carry several fields. The order of appending decides which
  // one-component field the scene picks, as NodeFieldShowsColourMapArrowsAndContours shows with
  // temperature ahead of pressure.
  project.nodeData.push_back(field);
}

// Writes u's first three values into DOF kinds 0, 1 and 2 of every node. These are the components
// whose length the scene shows as the displacement magnitude. Every node needs all three DOFs, and
// u must return at least three values.
void SetSolutions(CFEMProject1& project,
                  const std::function<std::vector<double>(double, double, double)>& u)
{
  for (CNode* node : project.nodes)
  {
    const CDenseMatrix& c = node->coordinates;
    const std::vector<double> values = u(c(0, 0), c(1, 0), c(2, 0));
    for (int kind = 0; kind < 3; ++kind)
    {
      node->FindDOF(kind)->solution = values[static_cast<std::size_t>(kind)];
    }
  }
}

struct Window : OffscreenWindow
{
  // A small 160 x 120 offscreen window with an interactor. Tests that check scalar bar or plane
  // widgets give it to the scene, so those widgets have an interactor to attach to.
  Window() : OffscreenWindow(160, 120) {}
};

bool InRenderer(CVTKScene& scene, vtkProp* prop)
{
  // IsItemPresent returns a 1-based position or 0, so any nonzero result means the prop is among
  // the renderer's view props, whether or not the scene lists it by name.
  return scene.GetRenderer()->GetViewProps()->IsItemPresent(prop) != 0;
}

std::string NameOf(CVTKScene& scene, vtkObjectBase* object)
{
  const std::string* name = scene.GetObjectName(object);
  // A null name means the object was never registered. The placeholder keeps that case apart from
  // an object registered under the empty name, as the molecule sphere is.
  return name ? *name : std::string("<unregistered>");
}

bool Listed(CVTKScene& scene, const std::string& name)
{
  // A linear scan of the names in listing order, for checks where only presence matters and not
  // the order of the whole list.
  for (const std::string& listed : ListedActors(scene))
  {
    if (listed == name)
    {
      return true;
    }
  }
  return false;
}

std::vector<double> ContourValues(cScalarField* field)
{
  vtkContourFilter* filter = field->GetContours()->GetContourFilter();
  std::vector<double> values;
  // Reads the contour values set on the field's vtkContourFilter in index order, so tests can
  // compare them with the lookup table's range.
  for (int i = 0; i < filter->GetNumberOfContours(); ++i)
  {
    values.push_back(filter->GetValue(i));
  }
  return values;
}

// The algorithm whose output a child of the FE view draws: the children that draw the outer
// surface are fed through the view's one surface extraction.
vtkAlgorithm* FedFrom(cVtkFemViewObject* view, cVtkAbstractViewObject* child)
{
  // Starts from the algorithm that feeds the child's input port.
  vtkAlgorithm* producer = GetInputProducer(child->GetInput());
  // The points view reads the surface nodes filter, which itself reads the surface filter, so step
  // back over it first.
  if (producer && producer == static_cast<vtkAlgorithm*>(view->GetSurfaceNodesFilter()))
  {
    producer = GetInputProducer(producer);
  }
  // The main view, the points view and the surface contours all reach the surface filter. Stepping
  // back over it gives the stage before surface extraction: the source, or the last clipper once
  // planes exist. Children fed from the volume directly give that same stage.
  if (producer && producer == static_cast<vtkAlgorithm*>(view->GetSurfaceFilter()))
  {
    return GetInputProducer(producer);
  }
  // Children outside the surface branch, such as the arrows, already have their producer here, so
  // it is returned unchanged.
  return producer;
}

// The grid whose surface the main view draws, brought up to date.
vtkDataSet* MainViewInput(CVTKFemProjScene& scene)
{
  vtkAlgorithm* producer = FedFrom(scene.GetFemView(), scene.GetFemView()->GetMainView());
  if (!producer)
  {
    return nullptr;
  }
  // Update runs the producer, so the grid reflects the current project and clipping planes. Read
  // without it, the output could still hold an earlier state.
  producer->Update();
  return vtkDataSet::SafeDownCast(producer->GetOutputDataObject(0));
}

TEST(CVTKFemProjSceneTest, ConstructionSetsBackgroundAndBuildsTheFemView)
{
  CVTKFemProjScene scene;
  double background[3];
  // The defaults are background 0.5, 0.7, 0.8 and the renderer registered as "Main renderer"; no
  // molecule view or molecule source exists yet.
  scene.GetRenderer()->GetBackground(background);
  EXPECT_DOUBLE_EQ(background[0], 0.5);
  EXPECT_DOUBLE_EQ(background[1], 0.7);
  EXPECT_DOUBLE_EQ(background[2], 0.8);
  EXPECT_EQ(NameOf(scene, scene.GetRenderer()), "Main renderer");
  EXPECT_EQ(scene.GetMoleculeView(), nullptr);
  EXPECT_EQ(scene.GetMoleculeSource(), nullptr);

  cVtkFemViewObject* view = scene.GetFemView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(scene.HasViewObject(view)) << "the FE view enters with the first project";
  EXPECT_EQ(view->GetProject(), nullptr);
  EXPECT_EQ(view->GetScalarField(), nullptr);
  EXPECT_EQ(view->Name, "");

  // The three children are created with the view, in this order, before any project is given.
  const std::vector<cVtkAbstractViewObject*> expected = {view->GetMainView(), view->GetPointsView(),
                                                         view->GetArrows()};
  EXPECT_EQ(view->GetChildren(), expected);
  EXPECT_EQ(view->GetMainView()->Name, "Main view");
  EXPECT_EQ(view->GetPointsView()->Name, "Points view");
  EXPECT_EQ(view->GetArrows()->Name, "Displacement vector Arrows");
  EXPECT_FALSE(view->GetArrows()->Visible);
  EXPECT_TRUE(view->GetArrows()->GetGlyphSource()->IsA("vtkArrowSource"));

  ASSERT_NE(view->GetPipeline(), nullptr);
  // With no clipping plane the pipeline holds only the source, so every child traces back to it.
  EXPECT_EQ(view->GetPipeline()->Count(), 1u);
  EXPECT_EQ(view->GetInput(), view->GetSource());
  for (cVtkAbstractViewObject* child : expected)
  {
    EXPECT_EQ(FedFrom(view, child), view->GetSource()) << child->Name;
  }
  // The surface branch: the surface filter feeds the main mapper directly and feeds the points
  // mapper through the surface nodes filter.
  vtkAlgorithm* surface = view->GetSurfaceFilter();
  EXPECT_EQ(GetInputProducer(view->GetMainView()->GetMapper()), surface);
  EXPECT_EQ(GetInputProducer(view->GetPointsView()->GetMapper()),
            static_cast<vtkAlgorithm*>(view->GetSurfaceNodesFilter()));
  EXPECT_EQ(GetInputProducer(view->GetSurfaceNodesFilter()), surface);
  // The arrows bypass surface extraction and read the source directly.
  EXPECT_EQ(GetInputProducer(view->GetArrows()->GetInput()), view->GetSource())
      << "the arrows sit on every node, not only the surface";
}

TEST(CVTKFemProjSceneTest, MainAndPointsViewsAreStyled)
{
  CVTKFemProjScene scene;
  vtkProperty* main = scene.GetFemView()->GetMainView()->GetActor()->GetProperty();
  // The main view draws edges at width 3. Its opacity starts at 1; the node field tests show it
  // drops to 0.5 only while a colour map is shown.
  EXPECT_EQ(main->GetEdgeVisibility(), 1);
  EXPECT_FLOAT_EQ(main->GetLineWidth(), 3.0f);
  EXPECT_DOUBLE_EQ(main->GetDiffuseColor()[0], 0.8);
  EXPECT_DOUBLE_EQ(main->GetDiffuseColor()[1], 0.7);
  EXPECT_DOUBLE_EQ(main->GetDiffuseColor()[2], 0.6);
  EXPECT_DOUBLE_EQ(main->GetOpacity(), 1.0);
  EXPECT_DOUBLE_EQ(main->GetEdgeColor()[0], 0.0);
  EXPECT_DOUBLE_EQ(main->GetEdgeColor()[1], 0.7);
  EXPECT_DOUBLE_EQ(main->GetEdgeColor()[2], 0.0);
  EXPECT_FLOAT_EQ(main->GetPointSize(), 2.5f);

  vtkProperty* points = scene.GetFemView()->GetPointsView()->GetActor()->GetProperty();
  // 0 is VTK_POINTS, so by default the points view draws the nodes as 8-pixel points.
  EXPECT_EQ(points->GetRepresentation(), 0);
  EXPECT_FLOAT_EQ(points->GetPointSize(), 8.0f);
  EXPECT_DOUBLE_EQ(points->GetAmbientColor()[0], 0.25);
  EXPECT_DOUBLE_EQ(points->GetAmbientColor()[1], 0.15);
  EXPECT_DOUBLE_EQ(points->GetAmbientColor()[2], 0.65);
}

TEST(CVTKFemProjSceneTest, PlainProjectShowsOpaqueSurfaceWithoutColourMap)
{
  // Two unit hexes along x give 3 x 2 x 2 = 12 nodes and 2 cells, centred at (1, 0.5, 0.5).
  auto project = MakeHexBlock(2, 1, 1, FirstNodeNumber);
  CVTKFemProjScene scene;
  cVtkFemViewObject* view = scene.GetFemView();

  // SetFemProject returns 1 when it takes a new project, and only at that point does the FE view
  // enter the scene.
  EXPECT_EQ(scene.SetFemProject(project.get()), 1);
  EXPECT_TRUE(scene.HasViewObject(view));
  EXPECT_EQ(view->GetProject(), project.get());
  // Without a node field, only the main and points views are listed. The arrows stay out of the
  // renderer, and no scalar field exists.
  EXPECT_EQ(ListedActors(scene), (std::vector<std::string>{"Main view", "Points view"}));
  EXPECT_FALSE(InRenderer(scene, view->GetArrows()->GetActor()));
  EXPECT_EQ(view->GetScalarField(), nullptr);
  // Scalar visibility off keeps the surface in its plain diffuse colour, with no lookup table
  // applied.
  EXPECT_EQ(view->GetMainView()->GetMapper()->GetScalarVisibility(), 0);
  EXPECT_DOUBLE_EQ(view->GetMainView()->GetActor()->GetProperty()->GetOpacity(), 1.0);

  vtkDataSet* grid = MainViewInput(scene);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetNumberOfPoints(), 12);
  EXPECT_EQ(grid->GetNumberOfCells(), 2);

  // The camera was reset onto the block.
  double focal[3];
  scene.GetRenderer()->GetActiveCamera()->GetFocalPoint(focal);
  // Focal point (1, 0.5, 0.5) is the centre of the block's bounds, 0..2 x 0..1 x 0..1.
  EXPECT_NEAR(focal[0], 1.0, 1e-9);
  EXPECT_NEAR(focal[1], 0.5, 1e-9);
  EXPECT_NEAR(focal[2], 0.5, 1e-9);
}

TEST(CVTKFemProjSceneTest, BoundaryTrianglesOfAMeshAreDrawnOnce)
{
  // A tetrahedron and the mesh's boundary triangle on its face z = 0, as a Gmsh file gives them.
  auto project = std::make_unique<CFEMProject1>();
  // The four corners of a unit tetrahedron; its face on z = 0 is made of the first three corners.
  const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const auto& corner : corners)
  {
    CDenseMatrix c(3, 1);
    c(0, 0) = corner[0];
    c(1, 0) = corner[1];
    c(2, 0) = corner[2];
    project->nodes.push_back(new CNode(c));
    // Numbers are 1 to 4, matching each node's position in the list.
    project->nodes.back()->number = static_cast<unsigned>(project->nodes.size());
  }
  CShapeFunctions* tetra = CShapeFunctionsFactory::Create("Lagrange3D_4");
  CShapeFunctions* triangle = CShapeFunctionsFactory::Create("Lagrange2D_3");
  project->shapeFunctions = {tetra, triangle};
  // The 4-node tetra uses all four nodes, and the 3-node triangle reuses nodes 0, 1 and 2, so it
  // lies on the tetra's face.
  project->elements.push_back(new CFiniteElementIsoparametricSolid(project->nodes, tetra));
  project->elements.push_back(new CFiniteElementIsoparametricSolid(
      {project->nodes[0], project->nodes[1], project->nodes[2]}, triangle));

  CVTKFemProjScene scene;
  scene.SetFemProject(project.get());
  vtkDataSetSurfaceFilter* surface = scene.GetFemView()->GetSurfaceFilter();
  surface->Update();
  // Four polys: the tetra's four faces. The triangle adds nothing, because its polygon is the same
  // as one of those faces.
  EXPECT_EQ(surface->GetOutput()->GetNumberOfPolys(), 4)
      << "the triangle and the tetrahedron's face coincide; drawn twice they would flicker";
}

// How often each point of a poly data is used by its vertex cells.
std::vector<int> VertexUses(vtkPolyData* data)
{
  // One counter per point. A vertex cell may list several ids, so each id in each cell is counted.
  std::vector<int> uses(static_cast<std::size_t>(data->GetNumberOfPoints()), 0);
  vtkCellArray* verts = data->GetVerts();
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  // InitTraversal resets the cursor, and GetNextCell returns 0 after the last cell, which ends the
  // loop.
  for (verts->InitTraversal(); verts->GetNextCell(count, ids);)
  {
    for (vtkIdType i = 0; i < count; ++i)
    {
      ++uses[static_cast<std::size_t>(ids[i])];
    }
  }
  return uses;
}

TEST(CVTKFemProjSceneTest, PointsViewDrawsEverySurfaceNodeOnceAndFacesWhenSwitched)
{
  // A 3 x 2 x 2 block: 36 nodes, 34 of them on the surface, each shared by up to six quads.
  auto project = MakeHexBlock(3, 2, 2, FirstNodeNumber);
  CVTKFemProjScene scene;
  scene.SetFemProject(project.get());
  cVtkFemViewObject* view = scene.GetFemView();
  vtkMapper* mapper = view->GetPointsView()->GetMapper();
  vtkProperty* property = view->GetPointsView()->GetActor()->GetProperty();
  // The surface of the 3 x 2 x 2 block has 36 nodes minus the two interior ones at (1, 1, 1) and
  // (2, 1, 1), giving 34. It has 2 x (3·2 + 3·2 + 2·2) = 32 quads.
  vtkPolyData* surface = view->GetSurfaceFilter()->GetOutput();

  // As the property panel would switch it: points, wireframe, surface and back to points.
  const struct
  {
    int representation;
    bool nodesOnly;
  } cases[] = {
      {VTK_POINTS, true}, {VTK_WIREFRAME, false}, {VTK_SURFACE, false}, {VTK_POINTS, true}};
  for (const auto& c : cases)
  {
    // Only the representation changes between cases. The test expects the mapper's Update alone to
    // switch its input between the node-only data and the faces.
    property->SetRepresentation(c.representation);
    mapper->Update();
    vtkPolyData* drawn = vtkPolyData::SafeDownCast(mapper->GetInput());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(surface->GetNumberOfPoints(), 34);
    EXPECT_EQ(drawn->GetNumberOfPoints(), surface->GetNumberOfPoints());
    if (c.nodesOnly)
    {
      EXPECT_EQ(drawn->GetNumberOfPolys() + drawn->GetNumberOfLines(), 0)
          << "drawn as points, every corner of every face would be drawn again";
      // Every point used by exactly one vertex means the count of ones equals the point count; no
      // node is drawn twice.
      const std::vector<int> uses = VertexUses(drawn);
      EXPECT_EQ(std::count(uses.begin(), uses.end(), 1), drawn->GetNumberOfPoints());
      // The vertex output keeps the surface's point order, so id i must be the same position in
      // both.
      for (vtkIdType i = 0; i < drawn->GetNumberOfPoints(); ++i)
      {
        double a[3];
        double b[3];
        drawn->GetPoint(i, a);
        surface->GetPoint(i, b);
        EXPECT_EQ(std::vector<double>(a, a + 3), std::vector<double>(b, b + 3)) << "node " << i;
      }
    }
    else
    {
      // Wireframe and surface draw the surface filter's own output object, so the two pointers
      // must be equal.
      EXPECT_EQ(drawn, surface) << "representation " << c.representation << " draws the faces";
      EXPECT_EQ(drawn->GetNumberOfPolys(), 32);
    }
  }
}

TEST(CVTKFemProjSceneTest, SameProjectAgainLeavesCameraAndSceneAlone)
{
  // A 1 x 1 x 1 block, then a 4 x 1 x 1 block whose centre is (2, 0.5, 0.5).
  auto first = MakeHexBlock(1, 1, 1, FirstNodeNumber);
  auto second = MakeHexBlock(4, 1, 1, FirstNodeNumber);
  CVTKFemProjScene scene;
  ASSERT_EQ(scene.SetFemProject(first.get()), 1);

  vtkCamera* camera = scene.GetRenderer()->GetActiveCamera();
  // Moving the camera away first makes any reset show up, both in its MTime and in its focal
  // point.
  camera->SetFocalPoint(10.0, 20.0, 30.0);
  camera->SetPosition(10.0, 20.0, 50.0);
  const vtkMTimeType cameraTime = camera->GetMTime();
  const std::vector<std::string> before = ListedActors(scene);

  // Giving the same pointer again returns 0 and leaves the camera and the listing untouched.
  EXPECT_EQ(scene.SetFemProject(first.get()), 0);
  EXPECT_EQ(camera->GetMTime(), cameraTime);
  EXPECT_EQ(ListedActors(scene), before);

  // A different project returns 1, and the camera resets onto its bounds.
  EXPECT_EQ(scene.SetFemProject(second.get()), 1);
  double focal[3];
  camera->GetFocalPoint(focal);
  EXPECT_NEAR(focal[0], 2.0, 1e-9) << "reset onto the 4 x 1 x 1 block";
  EXPECT_NEAR(focal[1], 0.5, 1e-9);
  EXPECT_NEAR(focal[2], 0.5, 1e-9);
}

TEST(CVTKFemProjSceneTest, NodeFieldShowsColourMapArrowsAndContours)
{
  // Blocks span x and y over 0..2 and z over 0..1, with 3 x 3 x 2 = 18 nodes.
  auto project = MakeHexBlock(2, 2, 1, FirstNodeNumber);
  AddNodeField(*project, "velocity", 3,
               [](double x, double y, double) {
                 // Velocity (x, y, 0) is zero at (0, 0, 0) and (0, 0, 1), the two nodes with
                 // zero-length arrows.
                 return std::vector<double>{x, y, 0.0};
               });
  // The temperature x + y + 2z - 1 runs from -1 at (0, 0, 0) to 2 + 2 + 2 - 1 = 5 at (2, 2, 1).
  AddNodeField(*project, "temperature", 1,
               [](double x, double y, double z) { return std::vector<double>{x + y + 2 * z - 1}; });
  // A constant one-component field listed after temperature, so the choice of field must stop at
  // the first match.
  AddNodeField(*project, "pressure", 1,
               [](double, double, double) { return std::vector<double>{1000.0}; });

  Window w;
  CVTKFemProjScene scene;
  // The window is set before the project, and the test expects the scalar bar widget to be on that
  // window's interactor.
  scene.SetRenderWindow(w.window);
  ASSERT_EQ(scene.SetFemProject(project.get()), 1);
  cVtkFemViewObject* view = scene.GetFemView();

  cScalarField* field = view->GetScalarField();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(scene.HasViewObject(field));
  EXPECT_EQ(field->GetTitle(), "temperature") << "the first one-component field wins";
  EXPECT_STREQ(field->GetScalarBarActor()->GetTitle(), "temperature");
  EXPECT_EQ(field->GetCount(), 8);
  EXPECT_EQ(field->GetScalarBarWidget()->GetEnabled(), 1);
  EXPECT_EQ(field->GetScalarBarWidget()->GetInteractor(), w.interactor.GetPointer());

  const double* lutRange = field->GetLookupTable()->GetRange();
  // The table range is the temperature's range: -1 to 5.
  EXPECT_DOUBLE_EQ(lutRange[0], -1.0);
  EXPECT_DOUBLE_EQ(lutRange[1], 5.0);
  const std::vector<double> values = ContourValues(field);
  // Nine values in eight steps of 6 / 8 = 0.75: -1, -0.25, 0.5, … 5.
  ASSERT_EQ(values.size(), 9u);
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    EXPECT_NEAR(values[i], -1.0 + 6.0 * static_cast<double>(i) / 8.0, 1e-12);
  }

  vtkMapper* mainMapper = view->GetMainView()->GetMapper();
  // The main mapper shares the field's table and uses the table's range rather than the data's own
  // range.
  EXPECT_EQ(mainMapper->GetLookupTable(), field->GetLookupTable());
  EXPECT_EQ(mainMapper->GetScalarVisibility(), 1);
  EXPECT_EQ(mainMapper->GetUseLookupTableScalarRange(), 1);
  // The main surface drops to opacity 0.5 while the colour map is on.
  EXPECT_DOUBLE_EQ(view->GetMainView()->GetActor()->GetProperty()->GetOpacity(), 0.5);

  EXPECT_TRUE(view->GetArrows()->Visible) << "a three-component field gives vectors";
  EXPECT_EQ(
      ListedActors(scene),
      (std::vector<std::string>{"Main view", "Points view", "Displacement vector Arrows",
                                "Contours", "Surface Contour Bands", "Surface Contour Edges"}));

  // The contour objects draw from the end of the FE view's pipeline.
  EXPECT_EQ(GetInputProducer(field->GetContours()->GetInput()), view->GetSource())
      << "the contour surfaces run through the volume";
  EXPECT_EQ(GetInputProducer(field->GetSurfaceContours()->GetInput()),
            static_cast<vtkAlgorithm*>(view->GetSurfaceFilter()));
  vtkPolyDataMapper* contourMapper =
      vtkPolyDataMapper::SafeDownCast(field->GetContours()->GetMapper());
  // A non-constant field must yield at least one contour cell through the volume.
  contourMapper->Update();
  EXPECT_GT(contourMapper->GetInput()->GetNumberOfCells(), 0);

  // The arrows sit on the twelve nodes (two zero-length vectors give arrows of no size).
  vtkGlyph3D* glyph = view->GetArrows()->GetGlyphFilter();
  glyph->Update();
  EXPECT_GT(glyph->GetOutput()->GetNumberOfPoints(), 0);
}

TEST(CVTKFemProjSceneTest, ShowDisplacementsSwitchesColourMapToMagnitude)
{
  auto project = MakeHexBlock(1, 1, 1, FirstNodeNumber);
  // Temperature 100x builds the first colour map; ShowDisplacements then switches it to
  // displacement magnitude.
  AddNodeField(*project, "temperature", 1,
               [](double x, double, double) { return std::vector<double>{100.0 * x}; });
  SetSolutions(*project,
               [](double x, double y, double z) {
                 // Displacement u = (3z, 4z, 0) has length 5z: 0 on the floor of the unit block
                 // and 5 on its top.
                 return std::vector<double>{3.0 * z, 4.0 * z, 0.0 * x * y};
               });

  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(project.get());
  cVtkFemViewObject* view = scene.GetFemView();
  cScalarField* field = view->GetScalarField();
  ASSERT_NE(field, nullptr);
  // No three-component field, so the arrows start hidden.
  EXPECT_FALSE(view->GetArrows()->Visible);

  // ShowDisplacements reuses the existing field object. The bar title changes, but the field keeps
  // its own title.
  scene.ShowDisplacements();
  EXPECT_EQ(view->GetScalarField(), field) << "the field is updated, not rebuilt";
  EXPECT_STREQ(field->GetScalarBarActor()->GetTitle(), "Displacement magnitude");
  EXPECT_EQ(field->GetTitle(), "temperature");
  const double* lutRange = field->GetLookupTable()->GetRange();
  // The range is [0, 5] from 5z, and the nine contour values span it end to end.
  EXPECT_DOUBLE_EQ(lutRange[0], 0.0);
  EXPECT_DOUBLE_EQ(lutRange[1], 5.0);
  const std::vector<double> values = ContourValues(field);
  ASSERT_EQ(values.size(), 9u);
  EXPECT_DOUBLE_EQ(values.front(), 0.0);
  EXPECT_DOUBLE_EQ(values.back(), 5.0);
  EXPECT_DOUBLE_EQ(view->GetMainView()->GetActor()->GetProperty()->GetOpacity(), 0.5);

  EXPECT_TRUE(view->GetArrows()->Visible);
  EXPECT_TRUE(Listed(scene, "Displacement vector Arrows"));
  // The grid now carries the displacement vectors for the arrows and the magnitudes as its active
  // scalars.
  vtkDataSet* grid = MainViewInput(scene);
  ASSERT_NE(grid->GetPointData()->GetVectors(), nullptr);
  EXPECT_STREQ(grid->GetPointData()->GetScalars()->GetName(), "Displacement magnitude");
}

TEST(CVTKFemProjSceneTest, SolvedNativeModelShowsItsDisplacements)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFEMProjectFileCreator());
  // The model is read from the native text format and solved before display, so every node's DOF
  // solution is set.
  creator->LoadFromFile(std::string(KORVAN_TEST_DATA) + "/native/cube_uniaxial.txt");
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  ASSERT_NE(project, nullptr);
  project->Solve();

  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(project.get());
  EXPECT_EQ(scene.GetFemView()->GetScalarField(), nullptr) << "a native model has no fields";
  // With no field yet, ShowDisplacements creates one titled after the displacement magnitude and
  // adds it to the scene.
  scene.ShowDisplacements();

  cScalarField* field = scene.GetFemView()->GetScalarField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetTitle(), "Displacement magnitude");
  EXPECT_TRUE(scene.HasViewObject(field));
  vtkDataSet* grid = MainViewInput(scene);
  vtkDataArray* magnitudes = grid->GetPointData()->GetScalars();
  ASSERT_EQ(magnitudes->GetNumberOfTuples(), 8);
  double largest = 0.0;
  // Eight nodes: each point's scalar must equal the length of the matching node's (ux, uy, uz),
  // taken in node order.
  for (vtkIdType i = 0; i < 8; ++i)
  {
    const CNode* node = project->nodes[static_cast<std::size_t>(i)];
    const double ux = node->FindDOF(0)->solution;
    const double uy = node->FindDOF(1)->solution;
    const double uz = node->FindDOF(2)->solution;
    EXPECT_NEAR(magnitudes->GetTuple1(i), std::sqrt(ux * ux + uy * uy + uz * uz), 1e-12);
    largest = std::max(largest, magnitudes->GetTuple1(i));
  }
  EXPECT_GT(largest, 0.0) << "the loaded face moves";
  // The table's upper bound is the largest magnitude on the grid.
  EXPECT_DOUBLE_EQ(field->GetLookupTable()->GetRange()[1], largest);
}

// Which project the scene is given at each step, and whether the colour map should show then.
struct ProjectStep
{
  // Index into the five projects the test builds.
  int project;
  // Whether the colour map is expected to show after this step.
  bool withScalars;
};

class ContoursFollowScalarFieldTest : public ::testing::TestWithParam<std::vector<ProjectStep>>
{
};

TEST_P(ContoursFollowScalarFieldTest, NoContourOfAbsentScalarsIsShownOrListed)
{
  // Projects 0 and 1 carry a field, 2, 3 and 4 none.
  std::vector<std::unique_ptr<CFEMProject1>> projects;
  // Blocks of 1 to 5 cells along x, so every project differs. f = x·(i + 1) gives projects 0 and 1
  // the ranges 0..1 and 0..4.
  for (int i = 0; i < 5; ++i)
  {
    projects.push_back(MakeHexBlock(1 + i, 1, 1, FirstNodeNumber));
    if (i < 2)
    {
      AddNodeField(*projects.back(), "f", 1,
                   [i](double x, double, double) { return std::vector<double>{x * (i + 1)}; });
    }
  }

  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  int step = 0;
  for (const ProjectStep& s : GetParam())
  {
    SCOPED_TRACE("step " + std::to_string(step++));
    // Some sequences give a project again after other ones, so the scene must rebuild or hide the
    // colour map each time.
    scene.SetFemProject(projects[static_cast<std::size_t>(s.project)].get());
    cScalarField* field = scene.GetFemView()->GetScalarField();
    // No field has been created yet in this sequence, so only the main and points views may be
    // listed.
    if (!field)
    {
      EXPECT_FALSE(s.withScalars);
      EXPECT_EQ(ListedActors(scene), (std::vector<std::string>{"Main view", "Points view"}));
      continue;
    }
    // A field left over from an earlier project must leave the listing, the renderer and the
    // scene, turn its bar widget off and make the surface opaque again. A field in use must do the
    // opposite.
    for (const char* name : {"Contours", "Surface Contour Bands", "Surface Contour Edges"})
    {
      EXPECT_EQ(Listed(scene, name), s.withScalars) << name;
    }
    EXPECT_EQ(InRenderer(scene, field->GetContours()->GetActor()), s.withScalars);
    EXPECT_EQ(InRenderer(scene, field->GetSurfaceContours()->GetBands()->GetActor()),
              s.withScalars);
    EXPECT_EQ(scene.HasViewObject(field), s.withScalars);
    EXPECT_EQ(field->GetScalarBarWidget()->GetEnabled(), s.withScalars ? 1 : 0);
    EXPECT_DOUBLE_EQ(scene.GetFemView()->GetMainView()->GetActor()->GetProperty()->GetOpacity(),
                     s.withScalars ? 0.5 : 1.0);
    // Rendering each step runs whatever is still in the renderer against the current grid.
    w.window->Render();
  }
}

// The sequences cover: field absent then present; present then absent once or several times; and
// back to a field project after plain ones.
INSTANTIATE_TEST_SUITE_P(
    ProjectSequences, ContoursFollowScalarFieldTest,
    ::testing::Values(std::vector<ProjectStep>{{2, false}, {0, true}},
                      std::vector<ProjectStep>{{0, true}, {2, false}},
                      std::vector<ProjectStep>{{0, true}, {2, false}, {3, false}},
                      std::vector<ProjectStep>{{0, true}, {2, false}, {3, false}, {4, false}},
                      std::vector<ProjectStep>{{0, true}, {2, false}, {3, false}, {1, true}},
                      std::vector<ProjectStep>{{0, true}, {1, true}, {2, false}, {0, true}}));

struct UnsupportedCase
{
  // A shape-function family by name, or empty for an element that is not isoparametric.
  const char* family;
  // The number of extra nodes the element gets, matching the node count of the case's family.
  unsigned nodeCount;
  // The text expected after the exception's prefix.
  const char* message;
};

class UnsupportedElementTest : public ::testing::TestWithParam<UnsupportedCase>
{
};

TEST_P(UnsupportedElementTest, SetFemProjectThrowsAndDrawsTheRest)
{
  const UnsupportedCase& c = GetParam();
  // The 2 x 1 x 1 block supplies 12 nodes and 2 supported cells that must still be drawn.
  auto project = MakeHexBlock(2, 1, 1, FirstNodeNumber);
  std::vector<CNode*> extra;
  for (unsigned i = 0; i < c.nodeCount; ++i)
  {
    CDenseMatrix x(3, 1);
    // Extra nodes sit on a 4 x 4 grid per layer, starting at x = 5, clear of the block. For 64
    // nodes, i / 16 reaches 3, so the layers end at z = 8.
    x(0, 0) = 5.0 + (i % 4);
    x(1, 0) = 5.0 + (i / 4) % 4;
    x(2, 0) = 5.0 + i / 16;
    auto* node = new CNode(x);
    // Numbers from 1000 keep the extra nodes apart from the block's, which start at 100.
    node->number = 1000 + i;
    project->nodes.push_back(node);
    extra.push_back(node);
  }
  if (*c.family)
  {
    CShapeFunctions* family = CShapeFunctionsFactory::Create(c.family);
    project->shapeFunctions.push_back(family);
    project->elements.push_back(new CFiniteElementIsoparametricSolid(extra, family));
  }
  else
  {
    project->elements.push_back(new NotIsoparametricElement(extra));
  }

  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  vtkCamera* camera = scene.GetRenderer()->GetActiveCamera();
  const vtkMTimeType cameraTime = camera->GetMTime();
  try
  {
    // SetFemProject must throw a CFEException whose what() is "FE exception:" followed by the
    // case's message.
    scene.SetFemProject(project.get());
    ADD_FAILURE() << "no exception";
  }
  catch (const CFEException& e)
  {
    EXPECT_EQ(std::string(e.what()), std::string("FE exception:") + c.message);
  }
  EXPECT_EQ(camera->GetMTime(), cameraTime) << "the camera is not reset after the error";
  // The project and the FE view are already set when the exception is thrown, so the scene still
  // shows the block.
  EXPECT_EQ(scene.GetFemView()->GetProject(), project.get());
  EXPECT_TRUE(scene.HasViewObject(scene.GetFemView()));

  // Renders run the grid build again; it must not throw and leaves the bad cell out.
  EXPECT_NO_THROW(w.window->Render());
  vtkDataSet* grid = MainViewInput(scene);
  // Only the supported cells are built: 2 cells. All 12 + nodeCount points stay in the grid,
  // including the extra nodes no cell uses.
  EXPECT_EQ(grid->GetNumberOfCells(), 2);
  EXPECT_EQ(grid->GetNumberOfPoints(), static_cast<vtkIdType>(12 + c.nodeCount));
}

INSTANTIATE_TEST_SUITE_P(
    Families, UnsupportedElementTest,
    ::testing::Values(UnsupportedCase{"", 8, "Unsupported finite element type"},
                      UnsupportedCase{"Serendip3D_20", 20, "Unsupported shape function "},
                      UnsupportedCase{"Serendip3D_32", 32, "Unsupported shape function "},
                      UnsupportedCase{"Lagrange3D_27", 27, "Unsupported shape function "},
                      UnsupportedCase{"Lagrange3D_64", 64, "Unsupported shape function "}));

// Each atom gets only x and y; its other fields keep their default values, which the sphere bounds
// in the next test show to put the atom at z = 0.
GLW::baseMolecularModel MakeModel(const std::vector<std::pair<double, double>>& xy)
{
  GLW::baseMolecularModel model;
  for (const auto& p : xy)
  {
    GLW::atom a;
    a.x = p.first;
    a.y = p.second;
    model.atoms.push_back(a);
  }
  return model;
}

TEST(CVTKFemProjSceneTest, LoadMoleculesShowsSpheresWithTheirSettings)
{
  // The atoms lie at x 0, 1.5 and 4 and at y 0, -2 and 1.
  GLW::baseMolecularModel model = MakeModel({{0.0, 0.0}, {1.5, -2.0}, {4.0, 1.0}});
  CVTKFemProjScene scene;
  // LoadMolecules returns 1. With no FE project, the molecule set is the only listed actor.
  EXPECT_EQ(scene.LoadMolecules(&model), 1);

  cVtkGlyph3D* view = scene.GetMoleculeView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Name, "Molecule Set");
  EXPECT_TRUE(scene.HasViewObject(view));
  EXPECT_EQ(ListedActors(scene), (std::vector<std::string>{"Molecule Set"}));
  ASSERT_NE(scene.GetMoleculeSource(), nullptr);
  EXPECT_EQ(scene.GetMoleculeSource()->GetModel(), &model);
  EXPECT_EQ(GetInputProducer(view->GetGlyphFilter()), scene.GetMoleculeSource());

  auto* sphere = vtkSphereSource::SafeDownCast(view->GetGlyphSource());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(NameOf(scene, sphere), "") << "registered under the empty name";
  // The scene both registers the sphere source and owns it.
  EXPECT_TRUE(scene.OwnsObject(sphere));
  EXPECT_EQ(sphere->GetPhiResolution(), 10);
  EXPECT_EQ(sphere->GetThetaResolution(), 10);
  // vtkSphereSource's default radius is 0.5, so a scale factor of 2 gives spheres of diameter 2.
  EXPECT_DOUBLE_EQ(view->GetGlyphFilter()->GetScaleFactor(), 2.0);
  vtkProperty* property = view->GetActor()->GetProperty();
  EXPECT_FLOAT_EQ(property->GetPointSize(), 3.0f);
  EXPECT_DOUBLE_EQ(property->GetDiffuseColor()[0], 0.7);
  EXPECT_DOUBLE_EQ(property->GetSpecularColor()[1], 0.4);
  EXPECT_DOUBLE_EQ(property->GetAmbientColor()[2], 0.3);
  // 2 is VTK_PHONG.
  EXPECT_EQ(property->GetInterpolation(), 2);

  // One sphere of diameter 2 per atom, centred on (x, y, 0).
  view->GetGlyphFilter()->Update();
  double bounds[6];
  view->GetGlyphFilter()->GetOutput()->GetBounds(bounds);
  // Ten facets round the equator make the sphere up to 6 % narrower than its diameter.
  EXPECT_NEAR(bounds[0], -1.0, 0.07);
  // x runs from 0 - 1 to 4 + 1 = 5, and y from -2 - 1 = -3 to 1 + 1 = 2. z is exact, because the
  // sphere's poles lie on its z axis.
  EXPECT_NEAR(bounds[1], 5.0, 0.07);
  EXPECT_NEAR(bounds[2], -3.0, 0.07);
  EXPECT_NEAR(bounds[3], 2.0, 0.07);
  EXPECT_NEAR(bounds[4], -1.0, 1e-6);
  EXPECT_NEAR(bounds[5], 1.0, 1e-6);

  double focal[3];
  scene.GetRenderer()->GetActiveCamera()->GetFocalPoint(focal);
  // The centre of x bounds -1..5 is 2.
  EXPECT_NEAR(focal[0], 2.0, 1e-6) << "the camera was reset onto the atoms";
}

TEST(CVTKFemProjSceneTest, SecondMoleculeLoadReplacesTheFirst)
{
  GLW::baseMolecularModel first = MakeModel({{0.0, 0.0}, {1.0, 0.0}});
  GLW::baseMolecularModel second = MakeModel({{10.0, 10.0}});
  CVTKFemProjScene scene;
  scene.LoadMolecules(&first);
  // Weak pointers become null once their object is deleted, which shows what the second load
  // frees.
  vtkWeakPointer<vtkActor> oldActor = scene.GetMoleculeView()->GetActor();
  vtkWeakPointer<vtkAlgorithm> oldSource = scene.GetMoleculeSource();
  vtkWeakPointer<vtkAlgorithm> oldSphere = scene.GetMoleculeView()->GetGlyphSource();

  scene.LoadMolecules(&second);
  EXPECT_EQ(oldActor, nullptr) << "the old view left the renderer and was deleted";
  EXPECT_EQ(oldSource, nullptr) << "the old source is released";
  EXPECT_NE(oldSphere, nullptr) << "the registry keeps each load's sphere";
  EXPECT_EQ(ListedActors(scene), (std::vector<std::string>{"Molecule Set"}));
  EXPECT_EQ(scene.GetMoleculeSource()->GetModel(), &second);

  scene.GetMoleculeView()->GetGlyphFilter()->Update();
  double bounds[6];
  scene.GetMoleculeView()->GetGlyphFilter()->GetOutput()->GetBounds(bounds);
  // The one new atom at x = 10 gives 9 as the lower x bound.
  EXPECT_NEAR(bounds[0], 9.0, 0.07) << "only the new atoms are drawn";
}

// Over the cells only: a clipped grid keeps unused points of the cells it cut.
void GridBounds(vtkDataSet* grid, double bounds[6])
{
  ASSERT_NE(grid, nullptr);
  ASSERT_GT(grid->GetNumberOfCells(), 0);
  // Seeded with cell 0's bounds, then widened by each other cell.
  grid->GetCellBounds(0, bounds);
  for (vtkIdType cell = 1; cell < grid->GetNumberOfCells(); ++cell)
  {
    double b[6];
    grid->GetCellBounds(cell, b);
    // Each axis keeps its minimum at 2i and its maximum at 2i + 1.
    for (int i = 0; i < 6; i += 2)
    {
      bounds[i] = std::min(bounds[i], b[i]);
      bounds[i + 1] = std::max(bounds[i + 1], b[i + 1]);
    }
  }
}

TEST(CVTKFemProjSceneTest, ClippingPlaneIsPlacedOnTheGridAndClipsAtOnce)
{
  // A 4 x 2 x 2 block whose centre is (2, 1, 1).
  auto project = MakeHexBlock(4, 2, 2, FirstNodeNumber);
  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(project.get());
  cVtkFemViewObject* view = scene.GetFemView();

  // ShowClippingPlane adds a widget and a callback, both registered by name and owned by the
  // scene. It also appends the callback's clipper to the FE view's pipeline.
  scene.ShowClippingPlane();
  ASSERT_EQ(scene.GetClippingPlaneCount(), 1u);
  cVtkPlaneClipperClbk* callback = scene.GetClippingPlaneCallback(0);
  vtkImplicitPlaneWidget* widget = scene.GetClippingPlaneWidget(0);
  ASSERT_NE(callback, nullptr);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(NameOf(scene, callback), "Plane Cutter Callback");
  EXPECT_EQ(NameOf(scene, widget), "Implicit Plane Widget");
  EXPECT_TRUE(scene.OwnsObject(callback));
  EXPECT_TRUE(scene.OwnsObject(widget));
  EXPECT_EQ(widget->GetInteractor(), w.interactor.GetPointer());
  EXPECT_EQ(widget->GetEnabled(), 1);
  // A place factor of 1.25 grows the plane 25 % beyond the grid's bounds.
  EXPECT_DOUBLE_EQ(widget->GetPlaceFactor(), 1.25);
  // The callback observes InteractionEvent; that event carries the widget's plane into the
  // clipper.
  EXPECT_TRUE(widget->HasObserver(vtkCommand::InteractionEvent, callback));

  ASSERT_EQ(view->GetPipeline()->Count(), 2u);
  // Every child, whether fed from the surface or not, now traces back to the clipper.
  EXPECT_EQ(view->GetPipeline()->At(1), callback->GetClipper());
  for (cVtkAbstractViewObject* child : view->GetChildren())
  {
    EXPECT_EQ(FedFrom(view, child), callback->GetClipper()) << child->Name;
  }

  // Placed on the 4 x 2 x 2 grid: the plane goes through its centre, and the clipper cuts
  // there before any interaction.
  double origin[3];
  widget->GetOrigin(origin);
  EXPECT_NEAR(origin[0], 2.0, 1e-9);
  EXPECT_NEAR(origin[1], 1.0, 1e-9);
  EXPECT_NEAR(origin[2], 1.0, 1e-9);
  double planeOrigin[3];
  double planeNormal[3];
  double widgetNormal[3];
  callback->GetPlane()->GetOrigin(planeOrigin);
  callback->GetPlane()->GetNormal(planeNormal);
  widget->GetNormal(widgetNormal);
  // The clipper's plane equals the widget's straight after placement, before any event.
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_DOUBLE_EQ(planeOrigin[i], origin[i]);
    EXPECT_DOUBLE_EQ(planeNormal[i], widgetNormal[i]);
  }
  // The widget's plane faces +x: the half x >= 2 is drawn.
  double bounds[6];
  // The default plane keeps x from 2 to 4, and y still reaches 2.
  GridBounds(MainViewInput(scene), bounds);
  EXPECT_NEAR(bounds[0], 2.0, 1e-6);
  EXPECT_NEAR(bounds[1], 4.0, 1e-6);
  EXPECT_NEAR(bounds[3], 2.0, 1e-6);

  // A drag: the widget's new plane reaches the clipper on the interaction event.
  widget->SetOrigin(1.5, 1.0, 1.0);
  widget->SetNormal(-1.0, 0.0, 0.0);
  // This simulates a drag by setting the plane and firing InteractionEvent by hand; only the event
  // carries the new plane to the clipper.
  widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  GridBounds(MainViewInput(scene), bounds);
  // A normal of -x at 1.5 keeps 0 <= x <= 1.5, while y and z still span the whole block.
  EXPECT_NEAR(bounds[0], 0.0, 1e-6);
  EXPECT_NEAR(bounds[1], 1.5, 1e-6) << "only x <= 1.5 is kept";
  EXPECT_NEAR(bounds[3], 2.0, 1e-6);
  EXPECT_NEAR(bounds[5], 2.0, 1e-6);
}

TEST(CVTKFemProjSceneTest, SecondClippingPlaneGoesBeforeTheFirstAndBothClip)
{
  // A 4 x 4 x 1 block, so planes at x = 1 and y = 3 both cut through it.
  auto project = MakeHexBlock(4, 4, 1, FirstNodeNumber);
  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(project.get());
  scene.ShowClippingPlane();
  scene.ShowClippingPlane();
  ASSERT_EQ(scene.GetClippingPlaneCount(), 2u);
  ASSERT_NE(scene.GetClippingPlaneWidget(0), scene.GetClippingPlaneWidget(1));

  const new_version::cVTKPipeline* pipeline = scene.GetFemView()->GetPipeline();
  // A newer plane's clipper is inserted right after the source. The pipeline is then source, plane
  // 1's clipper, plane 0's clipper, and the children read the last stage.
  ASSERT_EQ(pipeline->Count(), 3u);
  EXPECT_EQ(pipeline->At(0), scene.GetFemView()->GetSource());
  EXPECT_EQ(pipeline->At(1), scene.GetClippingPlaneCallback(1)->GetClipper());
  EXPECT_EQ(pipeline->At(2), scene.GetClippingPlaneCallback(0)->GetClipper());
  EXPECT_EQ(GetInputProducer(pipeline->At(2)), pipeline->At(1));
  EXPECT_EQ(FedFrom(scene.GetFemView(), scene.GetFemView()->GetMainView()), pipeline->At(2));

  // Keep x >= 1 with the first plane and y <= 3 with the second.
  vtkImplicitPlaneWidget* first = scene.GetClippingPlaneWidget(0);
  // The first plane keeps x >= 1 and the second keeps y <= 3; each event updates only its own
  // clipper.
  first->SetOrigin(1.0, 0.0, 0.0);
  first->SetNormal(1.0, 0.0, 0.0);
  first->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  vtkImplicitPlaneWidget* second = scene.GetClippingPlaneWidget(1);
  second->SetOrigin(0.0, 3.0, 0.0);
  second->SetNormal(0.0, -1.0, 0.0);
  second->InvokeEvent(vtkCommand::InteractionEvent, nullptr);

  double bounds[6];
  GridBounds(MainViewInput(scene), bounds);
  // The result is the intersection of both halves: x from 1 to 4 and y from 0 to 3.
  EXPECT_NEAR(bounds[0], 1.0, 1e-6);
  EXPECT_NEAR(bounds[1], 4.0, 1e-6);
  EXPECT_NEAR(bounds[2], 0.0, 1e-6);
  EXPECT_NEAR(bounds[3], 3.0, 1e-6);
}

// The colour map's children join the FE view after the plane when the coloured project comes
// second: they must still draw the clipped grid, the bands through the shared surface.
TEST(CVTKFemProjSceneTest, ColourMapDrawsTheClippedGridWhicheverComesFirst)
{
  const struct
  {
    const char* name;
    bool planeFirst;
  } cases[] = {{"colour map, then plane", false}, {"plane, then colour map", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto plain = MakeHexBlock(4, 2, 2, FirstNodeNumber);
    auto coloured = MakeHexBlock(4, 2, 2, FirstNodeNumber);
    // Both blocks are 4 x 2 x 2, and only the coloured one carries temperature = x, which spans 0
    // to 4.
    AddNodeField(*coloured, "temperature", 1,
                 [](double x, double, double) { return std::vector<double>{x}; });
    Window w;
    CVTKFemProjScene scene;
    scene.SetRenderWindow(w.window);
    cVtkFemViewObject* view = scene.GetFemView();
    // In the second case the plain project comes first, so the field's children join the FE view
    // only after the clipper is already in place.
    scene.SetFemProject(c.planeFirst ? plain.get() : coloured.get());
    scene.ShowClippingPlane();
    if (c.planeFirst)
    {
      scene.SetFemProject(coloured.get());
    }

    cScalarField* field = view->GetScalarField();
    ASSERT_NE(field, nullptr);
    vtkAlgorithm* clipper = scene.GetClippingPlaneCallback(0)->GetClipper();
    // Five children: main view, points view, arrows, contours and surface contours.
    ASSERT_EQ(view->GetChildren().size(), 5u);
    const std::vector<cVtkAbstractViewObject*> ofSurface = {
        view->GetMainView(), view->GetPointsView(), field->GetSurfaceContours()};
    for (cVtkAbstractViewObject* child : view->GetChildren())
    {
      EXPECT_EQ(FedFrom(view, child), clipper) << child->Name;
      const bool drawsSurface =
          std::find(ofSurface.begin(), ofSurface.end(), child) != ofSurface.end();
      // Only the main view, the points view and the surface contours go through the shared surface
      // branch.
      EXPECT_EQ(view->GetSurfaceBranch()->Feeds(child), drawsSurface) << child->Name;
    }
    EXPECT_EQ(GetInputProducer(field->GetSurfaceContours()->GetInput()),
              static_cast<vtkAlgorithm*>(view->GetSurfaceFilter()));

    // The plane through the block's centre faces +x: the bands cover only x >= 2.
    vtkBandedPolyDataContourFilter* bands = field->GetSurfaceContours()->GetBandFilter();
    // The bands cover x from 2 to 4: the half kept by the default plane through the centre.
    bands->Update();
    ASSERT_GT(bands->GetOutput()->GetNumberOfCells(), 0);
    double bounds[6];
    bands->GetOutput()->GetBounds(bounds);
    EXPECT_NEAR(bounds[0], 2.0, 1e-6);
    EXPECT_NEAR(bounds[1], 4.0, 1e-6);
  }
}

// How the second model of a reload lies against a plane made for the first, a 4 x 2 x 2 block
// at the origin whose plane may have been dragged before the reload.
struct ReloadCase
{
  // Shown in test names through the instantiation's name generator.
  const char* name;
  // Cell counts of the second block along x, y and z.
  int nx, ny, nz;
  // Added to every node coordinate of the second block, so it spans shift to shift + n on each
  // axis.
  double shift[3];
  // The plane of the first model after a drag; a zero normal means no drag.
  double dragOrigin[3];
  double dragNormal[3];
};

// Prints the case by name in gtest messages instead of as raw bytes.
void PrintTo(const ReloadCase& c, std::ostream* out)
{
  *out << c.name;
}

class ClippingPlaneReloadTest : public ::testing::TestWithParam<ReloadCase>
{
};

TEST_P(ClippingPlaneReloadTest, PlaneIsPlacedAgainOnTheNewGridAndKeepsPartOfIt)
{
  const ReloadCase& c = GetParam();
  auto first = MakeHexBlock(4, 2, 2, FirstNodeNumber);
  auto second = MakeHexBlock(c.nx, c.ny, c.nz, FirstNodeNumber);
  // The shift is applied after the block is built, directly on the node coordinates.
  for (CNode* node : second->nodes)
  {
    for (int i = 0; i < 3; ++i)
    {
      node->coordinates(i, 0) += c.shift[i];
    }
  }
  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(first.get());
  scene.ShowClippingPlane();
  vtkImplicitPlaneWidget* widget = scene.GetClippingPlaneWidget(0);
  cVtkPlaneClipperClbk* callback = scene.GetClippingPlaneCallback(0);
  // A zero normal marks a case with no drag.
  const bool dragged = c.dragNormal[0] != 0.0 || c.dragNormal[1] != 0.0 || c.dragNormal[2] != 0.0;
  if (dragged)
  {
    widget->SetOrigin(c.dragOrigin[0], c.dragOrigin[1], c.dragOrigin[2]);
    widget->SetNormal(c.dragNormal[0], c.dragNormal[1], c.dragNormal[2]);
    widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  }
  double normal[3];
  // The normal the user left. The reload must keep its direction.
  widget->GetNormal(normal);

  scene.SetFemProject(second.get());
  ASSERT_EQ(scene.GetClippingPlaneCount(), 1u) << "the planes are kept across loads";
  EXPECT_EQ(scene.GetFemView()->GetPipeline()->At(1), callback->GetClipper());

  // The new grid's centre is shift + n / 2 on each axis.
  const double centre[3] = {c.shift[0] + c.nx / 2.0, c.shift[1] + c.ny / 2.0,
                            c.shift[2] + c.nz / 2.0};
  double origin[3];
  double planeOrigin[3];
  double planeNormal[3];
  double widgetNormal[3];
  widget->GetOrigin(origin);
  widget->GetNormal(widgetNormal);
  callback->GetPlane()->GetOrigin(planeOrigin);
  callback->GetPlane()->GetNormal(planeNormal);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(origin[i], centre[i], 1e-9) << "axis " << i;
    EXPECT_NEAR(widgetNormal[i], normal[i], 1e-9) << "the user's direction stays";
    EXPECT_DOUBLE_EQ(planeOrigin[i], origin[i]) << "the clipper follows the widget";
    EXPECT_DOUBLE_EQ(planeNormal[i], widgetNormal[i]);
  }
  // The plane the widget draws spans the new grid's bounds, grown by the place factor.
  const int axis = std::abs(normal[0]) > 0.5 ? 0 : (std::abs(normal[1]) > 0.5 ? 1 : 2);
  const double extent[3] = {double(c.nx), double(c.ny), double(c.nz)};
  vtkNew<vtkPolyData> drawn;
  widget->GetPolyData(drawn);
  double span[6];
  drawn->GetBounds(span);
  for (int i = 0; i < 3; ++i)
  {
    if (i != axis)
    {
      // The place factor 1.25 over an extent e gives a half-width of 0.625·e about the centre. For
      // LargerAndFar along x, that is 254 ± 5, so 249 to 259.
      EXPECT_NEAR(span[2 * i], centre[i] - 0.625 * extent[i], 1e-9) << "axis " << i;
      EXPECT_NEAR(span[2 * i + 1], centre[i] + 0.625 * extent[i], 1e-9) << "axis " << i;
    }
  }

  // The new model stays visible: the clipper keeps cells, on the side the normal points to.
  callback->GetClipper()->Update();
  // The clipper must keep cells of the new grid, even when the old plane would have cut all of it
  // away.
  EXPECT_GT(callback->GetClipper()->GetOutput()->GetNumberOfCells(), 0);
  double bounds[6];
  GridBounds(MainViewInput(scene), bounds);
  const double low = c.shift[axis];
  const double high = c.shift[axis] + extent[axis];
  // A positive normal keeps centre..high and a negative one keeps low..centre. For
  // DraggedThenAbove, the -z normal on z 10..12 keeps z from 10 to 11.
  if (normal[axis] > 0)
  {
    EXPECT_NEAR(bounds[2 * axis], centre[axis], 1e-6);
    EXPECT_NEAR(bounds[2 * axis + 1], high, 1e-6);
  }
  else
  {
    EXPECT_NEAR(bounds[2 * axis], low, 1e-6);
    EXPECT_NEAR(bounds[2 * axis + 1], centre[axis], 1e-6);
  }
}

// BehindThePlane lies at x -100..-96, all behind the default plane at x = 2 facing +x, so the
// plane must be placed again. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Loads, ClippingPlaneReloadTest,
    ::testing::Values(
        // Wholly behind the first plane, which would cut it all away.
        ReloadCase{"BehindThePlane", 4, 2, 2, {-100.0, 0.0, 0.0}, {0, 0, 0}, {0, 0, 0}},
        ReloadCase{"LargerAndFar", 8, 6, 4, {250.0, -40.0, 7.0}, {0, 0, 0}, {0, 0, 0}},
        ReloadCase{"SmallInsideTheOld", 1, 1, 1, {0.0, 0.0, 0.0}, {0, 0, 0}, {0, 0, 0}},
        // Dragged to face -z at the first block's floor; the new block lies above it.
        ReloadCase{"DraggedThenAbove", 2, 2, 2, {0.0, 0.0, 10.0}, {2.0, 1.0, 0.5}, {0, 0, -1}},
        ReloadCase{"DraggedAlongY", 2, 4, 2, {-30.0, -30.0, 0.0}, {2.0, 1.5, 1.0}, {0, 1, 0}}),
    [](const ::testing::TestParamInfo<ReloadCase>& info) { return std::string(info.param.name); });

TEST(CVTKFemProjSceneTest, EverythingTheSceneMadeIsReleasedWithIt)
{
  auto project = MakeHexBlock(2, 1, 1, FirstNodeNumber);
  AddNodeField(*project, "f", 1, [](double x, double, double) { return std::vector<double>{x}; });
  GLW::baseMolecularModel model = MakeModel({{0.0, 0.0}});
  Window w;

  // Weak pointers record each object so that its deletion with the scene can be checked after the
  // block ends.
  vtkWeakPointer<vtkActor> mainActor;
  vtkWeakPointer<vtkActor> contourActor;
  vtkWeakPointer<vtkAlgorithm> source;
  vtkWeakPointer<vtkAlgorithm> moleculeSource;
  vtkWeakPointer<vtkAlgorithm> sphere;
  vtkWeakPointer<vtkImplicitPlaneWidget> widget;
  // A command does not clear weak pointers to itself; its clipper and plane tell its release.
  vtkWeakPointer<vtkClipDataSet> clipper;
  vtkWeakPointer<vtkPlane> plane;
  vtkWeakPointer<vtkScalarBarWidget> scalarBar;
  vtkWeakPointer<vtkLookupTable> table;
  vtkWeakPointer<vtkRenderer> renderer;
  {
    // The scene lives only inside this block, and its destructor must release everything collected
    // here.
    CVTKFemProjScene scene;
    scene.SetRenderWindow(w.window);
    scene.SetFemProject(project.get());
    scene.ShowDisplacements();
    scene.LoadMolecules(&model);
    scene.ShowClippingPlane();
    // Rendering runs every pipeline, so each object holds data and references when the scene goes.
    w.window->Render();

    cVtkFemViewObject* view = scene.GetFemView();
    mainActor = view->GetMainView()->GetActor();
    contourActor = view->GetScalarField()->GetContours()->GetActor();
    source = view->GetSource();
    moleculeSource = scene.GetMoleculeSource();
    sphere = scene.GetMoleculeView()->GetGlyphSource();
    widget = scene.GetClippingPlaneWidget(0);
    clipper = scene.GetClippingPlaneCallback(0)->GetClipper();
    plane = scene.GetClippingPlaneCallback(0)->GetPlane();
    scalarBar = view->GetScalarField()->GetScalarBarWidget();
    table = view->GetScalarField()->GetLookupTable();
    renderer = scene.GetRenderer();
  }
  EXPECT_EQ(mainActor, nullptr);
  EXPECT_EQ(contourActor, nullptr);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(moleculeSource, nullptr);
  EXPECT_EQ(sphere, nullptr);
  EXPECT_EQ(widget, nullptr);
  EXPECT_EQ(clipper, nullptr);
  EXPECT_EQ(plane, nullptr);
  EXPECT_EQ(scalarBar, nullptr);
  EXPECT_EQ(table, nullptr);
  // The window still holds the renderer it was given; nothing else does.
  ASSERT_NE(renderer, nullptr);
  // A count of 1 is the window's own reference.
  EXPECT_EQ(renderer->GetReferenceCount(), 1);
  EXPECT_EQ(renderer->GetViewProps()->GetNumberOfItems(), 0) << "every actor left the renderer";
  // The interactor outlives the scene: no event may reach a widget that is gone.
  EXPECT_NO_THROW(w.interactor->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr));
}

} // namespace
