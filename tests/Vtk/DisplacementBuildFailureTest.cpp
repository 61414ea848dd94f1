// A solve whose displacements cannot be drawn: the arrays of the displacements find no memory,
// or the pipeline built for them reports a failure. Either way the scene keeps drawing the
// model as it did before the solve, through the same source and without arrows.
#include "Vtk/CVTKFemProjScene.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkActorCollection.h>
#include <vtkDoubleArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkVersion.h>

#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CDOF.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/HexBlockProject.h"
#include "tests/support/Point.h"

namespace
{

using new_version::CVTKFemProjScene;

const char* const StaysDrawn = " The model stays drawn as it was before the solve.";

// What the scene draws of the FE view: its actors, its source, and whether displacements
// reached the grid.
struct SceneDrawn
{
  explicit SceneDrawn(CVTKFemProjScene& scene)
  {
    vtkActorCollection* all = scene.GetRenderer()->GetActors();
    all->InitTraversal();
    while (vtkActor* actor = all->GetNextActor())
      actors.push_back(actor);
    cVtkFemViewObject* view = scene.GetFemView();
    source = view->GetSource();
    source->Update();
    gridVectors = source->GetOutput()->GetPointData()->GetVectors() != nullptr;
    arrows = scene.HasViewObject(view->GetArrows());
  }

  std::vector<vtkActor*> actors;
  CvtkFEMProjectSource* source = nullptr;
  bool gridVectors = false;
  bool arrows = false;
};

// An FE source that tells its executive the grid could not be made, as a VTK request does that
// fails without throwing.
class RefusingFEMSource : public CvtkFEMProjectSource
{
public:
  static RefusingFEMSource* New()
  {
    auto* source = new RefusingFEMSource;
    source->InitializeObjectBase();
    return source;
  }

protected:
  int RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override
  {
    return 0;
  }
};

class RefusingSourceFactory : public vtkObjectFactory
{
public:
  static RefusingSourceFactory* New()
  {
    auto* factory = new RefusingSourceFactory;
    factory->InitializeObjectBase();
    return factory;
  }
  const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char* GetDescription() override { return "refusing FE source"; }

private:
  RefusingSourceFactory()
  {
    RegisterOverride("CvtkFEMProjectSource", "RefusingFEMSource", "test", 1,
                     [] { return static_cast<vtkObject*>(RefusingFEMSource::New()); });
  }
};

std::string ShowError(CVTKFemProjScene& scene)
{
  try
  {
    scene.ShowDisplacements();
  }
  catch (const std::exception& error)
  {
    return error.what();
  }
  return "";
}

TEST(DisplacementBuildFailureTest, PipelineThatReportsFailureDoesNotReplaceTheDrawnOne)
{
  auto project = MakeHexBlock(2, 1, 1, 1);
  for (CNode* node : project->nodes)
    node->FindDOF(2)->solution = 0.1 * node->coordinates(0, 0);
  OffscreenWindow w(160, 120);
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(project.get());
  w.window->Render();
  const SceneDrawn before(scene);

  std::string message;
  {
    CapturedVtkOutput failure;
    vtkNew<RefusingSourceFactory> factory;
    vtkObjectFactory::RegisterFactory(factory);
    message = ShowError(scene);
    vtkObjectFactory::UnRegisterFactory(factory);
  }
  EXPECT_EQ(message, std::string("The model was solved, but its displacement arrows could not be "
                                 "built.") +
                         StaysDrawn);
  const SceneDrawn after(scene);
  EXPECT_EQ(after.actors, before.actors);
  EXPECT_EQ(after.source, before.source);
  EXPECT_FALSE(after.gridVectors);
  EXPECT_FALSE(after.arrows);
  EXPECT_EQ(scene.GetFemView()->GetScalarField(), nullptr) << "no colour map of nothing";

  // Nothing of the failure is left behind: the next try draws the displacements.
  CapturedVtkOutput afterwards;
  EXPECT_EQ(ShowError(scene), "");
  w.window->Render();
  const SceneDrawn shown(scene);
  EXPECT_TRUE(shown.gridVectors);
  EXPECT_TRUE(shown.arrows);
  EXPECT_EQ(afterwards.Text(), "");
}

// A million nodes without elements: their displacement vectors need 24 MB.
const std::size_t ManyNodes = 1000000;

// Run in a process of its own: draws the nodes, then shows their displacements with 8 MB of
// address space to spare, so the displacement arrays cannot be sized. Prints the message and
// exits 0 when the scene still draws the nodes as before, without displacements.
void ShowDisplacementsInTooLittleMemory()
{
  CFEMProject1 project;
  project.nodes.reserve(ManyNodes);
  for (std::size_t i = 0; i < ManyNodes; ++i)
  {
    project.nodes.push_back(new CNode(Point(double(i % 1000), double(i / 1000), 0.0)));
    project.nodes.back()->number = unsigned(i + 1);
  }
  OffscreenWindow w(160, 120);
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(&project);
  w.window->Render();
  const SceneDrawn before(scene);
  std::string message;
  std::string said;
  {
    CapturedVtkOutput failure;
    {
      AddressSpaceCap cap(std::size_t(8) << 20);
      if (!cap.IsActive())
        std::exit(2);
      message = ShowError(scene);
    }
    said = failure.Text();
  }
  std::fprintf(stderr, "show: %s\n", message.c_str());
  // Where the memory ran out: the vectors' three components per node.
  const bool atTheVectors =
      said.find("Unable to allocate 3000000 elements of size 8 bytes") != std::string::npos;
  std::fprintf(stderr, "at the vectors: %d\n", int(atTheVectors));
  CapturedVtkOutput afterwards;
  w.window->Render();
  const SceneDrawn after(scene);
  const bool same = after.actors == before.actors && after.source == before.source &&
                    !after.gridVectors && !after.arrows &&
                    after.source->GetOutput()->GetNumberOfPoints() == vtkIdType(ManyNodes);
  std::fprintf(stderr, "same: %d vtk: [%s]\n", int(same), afterwards.Text().c_str());
  std::exit(same && afterwards.Text().empty() ? 0 : 1);
}

TEST(DisplacementBuildFailureDeathTest, ArraysWithoutMemoryLeaveTheSceneAsItWas)
{
  if (!AddressSpaceCap::FailsAllocations())
  {
    GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShowDisplacementsInTooLittleMemory(), ::testing::ExitedWithCode(0),
              "show: The model was solved, but there is not enough memory to draw its "
              "displacements: the memory ran out while the displacements of its 1000000 nodes "
              "were gathered\\. The model stays drawn as it was before the solve\\.\n"
              "at the vectors: 1\nsame: 1 vtk: \\[\\]\n");
}

} // namespace
