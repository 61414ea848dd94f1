#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/VtkMolecule/cVtkMoleculeModelSource.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CMemoryBudget.h"
#include "import/baseMolecularModel.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/support/AddressSpaceCap.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkGlyph3D.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVersion.h>
#include <vtkWeakPointer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using new_version::CVTKFemProjScene;

GLW::baseMolecularModel Lattice(std::size_t atoms)
{
  GLW::baseMolecularModel model;
  for (std::size_t i = 0; i < atoms; ++i)
  {
    GLW::atom atom;
    atom.x = 3.0 * double(i % 100);
    atom.y = 3.0 * double(i / 100);
    model.atoms.push_back(atom);
  }
  return model;
}

// The budget a test sets, given back to the default however the test ends.
struct BudgetOf
{
  explicit BudgetOf(std::uint64_t bytes) { CMemoryBudget::SetBytes(bytes); }
  ~BudgetOf() { CMemoryBudget::SetBytes(0); }
  BudgetOf(const BudgetOf&) = delete;
  BudgetOf& operator=(const BudgetOf&) = delete;
};

struct Window
{
  Window()
  {
    window->SetOffScreenRendering(1);
    window->SetSize(160, 120);
  }
  vtkNew<vtkRenderWindow> window;
};

// A scene in an off-screen window that, once set up, draws the case's earlier atoms (none
// for 0).
template <class Case> class EarlierSceneTest : public ::testing::TestWithParam<Case>
{
protected:
  void SetUp() override
  {
    earlier = Lattice(this->GetParam().earlierAtoms);
    scene.SetRenderWindow(w.window);
    if (!earlier.atoms.empty())
    {
      ASSERT_EQ(scene.LoadMolecules(&earlier), 1);
    }
    w.window->Render();
  }

  Window w;
  CVTKFemProjScene scene;
  GLW::baseMolecularModel earlier;
};

// The text of the runtime_error that the load throws, or "" when it throws none.
std::string LoadError(CVTKFemProjScene& scene, GLW::baseMolecularModel* model)
{
  try
  {
    scene.LoadMolecules(model);
  }
  catch (const std::runtime_error& error)
  {
    return error.what();
  }
  return "";
}

// What the scene draws of the molecules: the view, its source, the model, the glyphs' point
// count and the actors in the renderer.
struct MoleculesDrawn
{
  explicit MoleculesDrawn(CVTKFemProjScene& scene)
      : view(scene.GetMoleculeView()), source(scene.GetMoleculeSource()),
        model(source ? source->GetModel() : nullptr),
        actors(scene.GetRenderer()->GetActors()->GetNumberOfItems())
  {
    if (view)
    {
      vtkPolyData* input = vtkPolyData::SafeDownCast(view->GetGlyphFilter()->GetInput());
      inputPoints = input ? input->GetNumberOfPoints() : -1;
      glyphPoints = view->GetGlyphFilter()->GetOutput()->GetNumberOfPoints();
      inRenderer = scene.GetRenderer()->GetActors()->IsItemPresent(view->GetActor()) != 0;
    }
  }
  cVtkGlyph3D* view = nullptr;
  cVtkMoleculeModelSource* source = nullptr;
  GLW::baseMolecularModel* model = nullptr;
  int actors = 0;
  vtkIdType inputPoints = 0;
  vtkIdType glyphPoints = 0;
  bool inRenderer = false;
};

void ExpectSame(const MoleculesDrawn& before, const MoleculesDrawn& after)
{
  EXPECT_EQ(after.view, before.view);
  EXPECT_EQ(after.source, before.source);
  EXPECT_EQ(after.model, before.model);
  EXPECT_EQ(after.actors, before.actors);
  EXPECT_EQ(after.inputPoints, before.inputPoints);
  EXPECT_EQ(after.glyphPoints, before.glyphPoints);
  EXPECT_EQ(after.inRenderer, before.inRenderer);
}

struct RefusalCase
{
  const char* name;
  std::size_t earlierAtoms; // 0: no earlier load
};

// The earlier atoms are loaded under the budget too.
class MoleculeBudgetTest : public EarlierSceneTest<RefusalCase>
{
protected:
  BudgetOf budget{1024 * 1024};
};

// 1000 atoms need 16 MB; the budget is 1 MB.
TEST_P(MoleculeBudgetTest, LoadBeyondTheBudgetIsRefusedAndTheSceneStaysAsItWas)
{
  GLW::baseMolecularModel large = Lattice(1000);
  const MoleculesDrawn before(scene);

  CapturedVtkOutput vtkOutput;
  EXPECT_EQ(LoadError(scene, &large), "Cannot show 1000 atoms: their spheres would need 16 MB, "
                                      "more than the 1.0 MB this machine allows for one load");
  w.window->Render();
  w.window->Render();
  ExpectSame(before, MoleculesDrawn(scene));
  EXPECT_EQ(before.view != nullptr, GetParam().earlierAtoms > 0);
  EXPECT_EQ(vtkOutput.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Earlier, MoleculeBudgetTest,
                         ::testing::Values(RefusalCase{"NoMolecules", 0},
                                           RefusalCase{"TwoAtoms", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoleculeLoadBudgetTest, LoadUpToTheBudgetIsDrawn)
{
  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  GLW::baseMolecularModel model = Lattice(64);
  // 64 atoms need exactly 1 MB.
  BudgetOf budget(1024 * 1024);
  EXPECT_EQ(LoadError(scene, &model), "");
  ASSERT_NE(scene.GetMoleculeView(), nullptr);
  EXPECT_EQ(scene.GetMoleculeSource()->GetModel(), &model);
  GLW::baseMolecularModel more = Lattice(65);
  EXPECT_EQ(LoadError(scene, &more), "Cannot show 65 atoms: their spheres would need 1.0 MB, "
                                     "more than the 1.0 MB this machine allows for one load");
  EXPECT_EQ(scene.GetMoleculeSource()->GetModel(), &model);
}

// How the source of the next molecule load fails when VTK asks it for its data.
enum class Failure
{
  OutOfMemory,
  ReportsFailure,
  OtherError
};

Failure injected = Failure::OutOfMemory;

class FailingMoleculeSource : public cVtkMoleculeModelSource
{
public:
  static FailingMoleculeSource* New()
  {
    auto* source = new FailingMoleculeSource;
    source->InitializeObjectBase();
    return source;
  }

protected:
  int RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override
  {
    switch (injected)
    {
    case Failure::OutOfMemory:
      throw std::bad_alloc();
    case Failure::OtherError:
      throw std::runtime_error("the source broke");
    case Failure::ReportsFailure:
      break;
    }
    return 0;
  }
};

class FailingSourceFactory : public vtkObjectFactory
{
public:
  // The last source it made, cleared when that source is released.
  static vtkWeakPointer<FailingMoleculeSource> made;

  static FailingSourceFactory* New()
  {
    auto* factory = new FailingSourceFactory;
    factory->InitializeObjectBase();
    return factory;
  }
  const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char* GetDescription() override { return "failing molecule source"; }

private:
  FailingSourceFactory()
  {
    RegisterOverride("cVtkMoleculeModelSource", "FailingMoleculeSource", "test", 1,
                     []
                     {
                       FailingMoleculeSource* source = FailingMoleculeSource::New();
                       made = source;
                       return static_cast<vtkObject*>(source);
                     });
  }
};

vtkWeakPointer<FailingMoleculeSource> FailingSourceFactory::made;

struct FailureCase
{
  const char* name;
  Failure failure;
  std::size_t earlierAtoms;
  const char* message;
};

class MoleculeBuildFailureTest : public EarlierSceneTest<FailureCase>
{
};

// An exception out of a VTK request used to leave that filter's executive refusing every later
// request with "invoked during another request", printed on each redraw.
TEST_P(MoleculeBuildFailureTest, FailedBuildLeavesTheSceneAsItWasAndQuiet)
{
  GLW::baseMolecularModel failing = Lattice(3);
  const MoleculesDrawn before(scene);

  {
    // What VTK prints of the failure itself belongs to the load.
    CapturedVtkOutput duringLoad;
    vtkNew<FailingSourceFactory> factory;
    vtkObjectFactory::RegisterFactory(factory);
    injected = GetParam().failure;
    const std::string message = LoadError(scene, &failing);
    vtkObjectFactory::UnRegisterFactory(factory);
    EXPECT_EQ(message, GetParam().message);
    EXPECT_EQ(FailingSourceFactory::made, nullptr) << "the failed pipeline went with the load";
  }
  CapturedVtkOutput afterwards;
  w.window->Render();
  scene.GetRenderer()->ResetCamera();
  w.window->Render();
  ExpectSame(before, MoleculesDrawn(scene));
  EXPECT_EQ(afterwards.Text(), "");

  // The next load builds as if nothing had failed.
  GLW::baseMolecularModel next = Lattice(5);
  EXPECT_EQ(LoadError(scene, &next), "");
  w.window->Render();
  const MoleculesDrawn drawn(scene);
  EXPECT_EQ(drawn.model, &next);
  EXPECT_EQ(drawn.inputPoints, 5);
  EXPECT_TRUE(drawn.inRenderer);
  EXPECT_EQ(afterwards.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MoleculeBuildFailureTest,
    ::testing::Values(
        FailureCase{"OutOfMemoryOverNone", Failure::OutOfMemory, 0,
                    "Cannot show 3 atoms: the memory ran out while their spheres were built "
                    "(they need about 48 KB)"},
        FailureCase{"OutOfMemoryOverEarlier", Failure::OutOfMemory, 2,
                    "Cannot show 3 atoms: the memory ran out while their spheres were built "
                    "(they need about 48 KB)"},
        FailureCase{"ReportedFailure", Failure::ReportsFailure, 2,
                    "Cannot show 3 atoms: their spheres could not be built"},
        FailureCase{"OtherError", Failure::OtherError, 2, "the source broke"}),
    [](const auto& info) { return std::string(info.param.name); });

// Run in a process of its own: loads 200,000 atoms (about 3 GB of spheres) over two earlier
// ones with 256 MB of address space to spare and a budget that lets the load through, so the
// build itself runs out of memory. Prints the load's message and exits 0 when the scene still
// draws the two atoms and renders without a word from VTK.
void LoadIntoTooLittleMemory()
{
  CMemoryBudget::SetBytes(UINT64_MAX);
  Window w;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  GLW::baseMolecularModel earlier = Lattice(2);
  GLW::baseMolecularModel large = Lattice(200000);
  scene.LoadMolecules(&earlier);
  w.window->Render();
  const MoleculesDrawn before(scene);
  std::string message;
  {
    AddressSpaceCap cap(std::size_t(256) << 20);
    if (!cap.IsActive())
      std::exit(2);
    message = LoadError(scene, &large);
  }
  std::fprintf(stderr, "load: %s\n", message.c_str());
  CapturedVtkOutput vtkOutput;
  // The mapper asks the glyph filter for its information on every render.
  w.window->Render();
  scene.GetRenderer()->ResetCamera();
  w.window->Render();
  const MoleculesDrawn after(scene);
  const bool same = after.view == before.view && after.model == &earlier &&
                    after.inputPoints == 2 && after.glyphPoints == before.glyphPoints &&
                    after.inRenderer;
  std::fprintf(stderr, "same: %d vtk: [%s]\n", int(same), vtkOutput.Text().c_str());
  std::exit(same && vtkOutput.Text().empty() ? 0 : 1);
}

TEST(MoleculeBudgetDeathTest, BuildThatRunsOutOfMemoryLeavesTheSceneAsItWas)
{
  if (!AddressSpaceCap::FailsAllocations())
  {
    GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadIntoTooLittleMemory(), ::testing::ExitedWithCode(0),
              "load: Cannot show 200000 atoms: the memory ran out while their spheres were built "
              "\\(they need about 3\\.1 GB\\)");
}

} // namespace
