// Models the solver cannot take, opened and solved through the window: each box says where the
// solve failed and why, and the model stays in the tree and the view, drawn as before and
// without arrows. A solve whose displacements find no memory to be drawn says so, and leaves the
// model drawn as before too, and the status line says so. The boxes, and the screen with each box
// over the window, are saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CFEMProject1.h"
#include "gui/QtFEMProjModel.h"
#include "gui/QtFEMProjPanel.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/ExitRemovingFolder.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QStatusBar>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkActorCollection.h>
#include <vtkAlgorithm.h>
#include <vtkDataSet.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkPointData.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);

struct SolveFailureCase
{
  const char* name;
  // In tests/data/native.
  const char* file;
  const char* message;
};

void PrintTo(const SolveFailureCase& c, std::ostream* os)
{
  *os << c.name;
}

// What the window shows of its model: the tree's rows, the project the view draws, whether it
// draws arrows, and the view's picture.
struct ModelShown
{
  const CFEMProject1* project = nullptr;
  QStringList tree;
  const CFEMProject1* viewed = nullptr;
  bool arrows = false;
  QImage view;
};

ModelShown Shown(TestWindow& window)
{
  ModelShown shown;
  shown.project = window.GetModel()->GetProject();
  QtFEMProjModel* tree = window.GetProjectPanel()->GetModel();
  for (int row = 0; tree != nullptr && row < tree->rowCount(); ++row)
  {
    shown.tree << tree->index(row, 0).data().toString() + " " +
                      tree->index(row, 1).data().toString();
  }
  new_version::CVTKFemProjScene* scene = window.GetScene();
  shown.viewed = scene->GetFemView() != nullptr ? scene->GetFemView()->GetProject() : nullptr;
  shown.arrows =
      scene->GetFemView() != nullptr && scene->HasViewObject(scene->GetFemView()->GetArrows());
  window.UpdateModelView();
  QApplication::processEvents();
  shown.view = window.GetVtkWidget()->grab().toImage();
  return shown;
}

class SolveFailureWindowTest
    : public WindowTest<TestWindow, ::testing::TestWithParam<SolveFailureCase>>
{
};

TEST_P(SolveFailureWindowTest, BoxSaysWhereAndTheModelStays)
{
  const SolveFailureCase& c = GetParam();
  CoutCapture quiet;
  ASSERT_EQ(RunAction(window.get(), "Load FEM", {ChooseFile(DataDir + "/native/" + c.file, 0)}), 0);
  const ModelShown before = Shown(*window);
  ASSERT_NE(before.project, nullptr);
  ASSERT_TRUE(before.tree.contains("Elements " + QString::number(before.project->elements.size())))
      << before.tree.join(", ").toStdString();
  // Plane models are drawn too, though they are not solved.
  ASSERT_GT(DrawnShare(window->GetVtkWidget()), 0.02);

  BoxSeen seen;
  const QString shots = QStringLiteral("SolveFailure_") + c.name;
  ASSERT_EQ(RunAction(window.get(), "Solve FEM",
                      {ReadBox(&seen, {shots + "_box.png", shots + "_screen.png", nullptr})}),
            0);
  EXPECT_EQ(seen.text.toStdString(), c.message);

  const ModelShown after = Shown(*window);
  EXPECT_EQ(after.project, before.project);
  EXPECT_EQ(after.tree, before.tree);
  EXPECT_EQ(after.viewed, before.project);
  EXPECT_FALSE(after.arrows);
  EXPECT_LT(ChangedShare(before.view, after.view), 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Models, SolveFailureWindowTest,
    ::testing::Values(
        SolveFailureCase{
            "NoSupports", "cube_unsupported.txt",
            "Matrix decomposition failed at equation 17 (uz of node 5 at 1, 0, 1): "
            "no support holds the model in x, y or z, so it can move as a rigid body; fix ux, uy "
            "and uz on at least one node (\"ux 0\", \"uy 0\" and \"uz 0\" under a node selection "
            "of the ndof section)"},
        SolveFailureCase{
            "FreeInZ", "cube_free_in_z.txt",
            "Matrix decomposition failed at equation 23 (uz of node 7 at 0, 1, 1): "
            "no support holds the model in z, so it can move along z as a rigid body; fix uz on "
            "at least one node (\"uz 0\" under a node selection of the ndof section)"},
        SolveFailureCase{"PlaneModel", "plate_Lagrange2D_4.txt",
                         "Cannot solve: all its 2 elements (2 Lagrange2D_4) are of a "
                         "plane family, which carries no stiffness in an IsoparametricSolid; it "
                         "solves the 3-D families only: Lagrange3D_4, Lagrange3D_8, "
                         "Serendip3D_20, Serendip3D_32, Lagrange3D_27 and Lagrange3D_64"}),
    [](const auto& info) { return std::string(info.param.name); });

class SolveOutOfMemoryWindowTest : public WindowTest<TestWindow>
{
};

// Solves the window's model with `headroom` bytes of address space above what the process
// uses, lifting the cap as soon as the box is up, and reads the box. Returns how many boxes went
// unanswered, or none where no cap can be set.
std::optional<int> SolveUnderCap(TestWindow& window, std::size_t headroom, const BoxShots& shots,
                                 BoxSeen* seen)
{
  auto cap = std::make_unique<AddressSpaceCap>(headroom);
  if (!cap->IsActive())
    return std::nullopt;
  const ModalDriver::Handler read = ReadBox(seen, shots);
  int unanswered = 0;
  {
    CoutCapture quiet;
    unanswered = RunAction(&window, "Solve FEM",
                           {[&cap, &read](QWidget* box)
                            {
                              cap.reset();
                              read(box);
                            }});
  }
  cap.reset();
  return unanswered;
}

// Run in a process of its own: opens the beam, then solves it with a few megabytes of address
// space to spare, less than the assembly's work space. The cap is lifted as soon as the box is
// up. Prints the box's text and gives 0 when the beam stayed in the tree and the view.
int SolveInTooLittleMemory(TestWindow& window, const QString& beam)
{
  {
    CoutCapture quiet;
    if (RunAction(&window, "Load FEM", {ChooseFile(beam, 0)}) != 0)
      return 3;
  }
  const ModelShown before = Shown(window);
  if (before.project == nullptr)
    return 4;
  BoxSeen seen;
  const std::optional<int> unanswered =
      SolveUnderCap(window, std::size_t(6) << 20, {"SolveOutOfMemory_box.png", {}, nullptr}, &seen);
  if (!unanswered)
    return 2;
  const ModelShown after = Shown(window);
  window.grab().save("SolveOutOfMemory_window.png");
  std::fprintf(stderr, "box: %s\n", seen.text.toStdString().c_str());
  std::fprintf(stderr, "status: %s\n", window.statusBar()->currentMessage().toStdString().c_str());
  const bool stayed = *unanswered == 0 && after.project == before.project &&
                      after.tree == before.tree && after.viewed == before.project &&
                      !after.arrows && ChangedShare(before.view, after.view) < 0.001;
  std::fprintf(stderr, "stayed: %s\n", stayed ? "yes" : "no");
  return stayed ? 0 : 1;
}

TEST_F(SolveOutOfMemoryWindowTest, BoxSaysWhatTheMatrixNeedsAndTheModelStays)
{
  if (!AddressSpaceCap::FailsAllocations())
  {
    GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
  }
  // 5120 hexahedra: the assembly's work space outgrows the dense-matrix arena's first block.
  const QString beam = scratch.filePath("beam.txt");
  const std::string command = std::string(GEN_BEAM_PATH) + " 80 8 8 " +
                              QFile::encodeName(beam).toStdString() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The child runs the test again from the start, with a window and a scratch folder of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitRemovingFolder(QFile::encodeName(scratch.path()).toStdString(),
                                 SolveInTooLittleMemory(*window, beam)),
              ::testing::ExitedWithCode(0),
              "box: Not enough memory to solve: the memory ran out while (assembling|decomposing) "
              "the stiffness matrix of 19683 equations, which needs [0-9]+ MB\nstatus: Not solved\n"
              "stayed: yes\n");
}

// What the scene holds of the FE view beyond the tree and the picture: the renderer's actors,
// the source, the cells the main view draws, and whether displacements reached the grid or the
// scene's colour map.
struct PipelineShown
{
  std::vector<vtkActor*> actors;
  const vtkAlgorithm* source = nullptr;
  vtkIdType mainCells = -1;
  vtkIdType gridCells = -1;
  bool gridVectors = false;
  bool colourMap = false;
};

PipelineShown Pipeline(TestWindow& window)
{
  PipelineShown shown;
  new_version::CVTKFemProjScene* scene = window.GetScene();
  vtkActorCollection* actors = scene->GetRenderer()->GetActors();
  actors->InitTraversal();
  while (vtkActor* actor = actors->GetNextActor())
    shown.actors.push_back(actor);
  cVtkFemViewObject* view = scene->GetFemView();
  shown.source = view->GetSource();
  vtkAlgorithm* mainInput = view->GetMainView()->GetMapper()->GetInputAlgorithm();
  mainInput->Update();
  auto* drawn = vtkDataSet::SafeDownCast(mainInput->GetOutputDataObject(0));
  shown.mainCells = drawn != nullptr ? drawn->GetNumberOfCells() : -1;
  shown.gridCells = view->GetSource()->GetOutput()->GetNumberOfCells();
  shown.gridVectors = view->GetSource()->GetOutput()->GetPointData()->GetVectors() != nullptr;
  shown.colourMap =
      view->GetScalarField() != nullptr && scene->HasViewObject(view->GetScalarField());
  return shown;
}

// Beam cross-sections of 2 x 2 nodes: the skyline's bandwidth is small, so the solve needs a
// few megabytes where the arrows on its 12,004 nodes need about 35.
constexpr unsigned BeamLength = 3000;
// Address space left above what the open beam uses: room for the solve, not for the arrows.
// The solve still fits in 24 MB and the arrows fail up to 48 MB; the middle leaves room for
// either to move.
constexpr std::size_t DrawHeadroom = std::size_t(32) << 20;

// Run in a process of its own: opens the long beam and solves it through the window under the
// cap. Prints the box's text and gives 0 when the beam stayed drawn as before the solve, without
// arrows or the pipeline built for them, and the window then opens and solves the cube with its
// arrows.
int DrawInTooLittleMemory(TestWindow& window, const QString& beam)
{
  {
    CoutCapture quiet;
    if (RunAction(&window, "Load FEM", {ChooseFile(beam, 0)}) != 0)
      return 3;
  }
  const ModelShown before = Shown(window);
  const PipelineShown pipelineBefore = Pipeline(window);
  if (before.project == nullptr)
    return 4;
  BoxSeen seen;
  const std::optional<int> unanswered = SolveUnderCap(
      window, DrawHeadroom,
      {"SolveDrawOutOfMemory_box.png", "SolveDrawOutOfMemory_screen.png", nullptr}, &seen);
  if (!unanswered)
    return 2;
  const ModelShown after = Shown(window);
  const PipelineShown pipelineAfter = Pipeline(window);
  window.grab().save("SolveDrawOutOfMemory_window.png");
  std::fprintf(stderr, "box: %s\n", seen.text.toStdString().c_str());
  std::fprintf(stderr, "status: %s\n", window.statusBar()->currentMessage().toStdString().c_str());
  const bool stayed = *unanswered == 0 && after.project == before.project &&
                      after.tree == before.tree && after.viewed == before.project &&
                      !after.arrows && ChangedShare(before.view, after.view) < 0.001 &&
                      pipelineAfter.actors == pipelineBefore.actors &&
                      pipelineAfter.source == pipelineBefore.source &&
                      pipelineAfter.mainCells == pipelineBefore.mainCells &&
                      pipelineAfter.mainCells > 0 &&
                      pipelineAfter.gridCells == vtkIdType(BeamLength) &&
                      !pipelineAfter.gridVectors && !pipelineAfter.colourMap;
  std::fprintf(stderr, "stayed: %s\n", stayed ? "yes" : "no");

  // The window goes on: the next model opens, solves and shows its arrows and colours.
  int next = 0;
  {
    CoutCapture quiet;
    next = RunAction(&window, "Load FEM", {ChooseFile(DataDir + "/native/cube_uniaxial.txt", 0)});
    next += RunAction(&window, "Solve FEM", {});
  }
  const ModelShown cube = Shown(window);
  const PipelineShown cubePipeline = Pipeline(window);
  const bool goesOn = next == 0 && cube.project != before.project && cube.viewed == cube.project &&
                      cube.tree.contains("Elements 1") && cube.arrows && cubePipeline.gridVectors &&
                      cubePipeline.colourMap &&
                      cubePipeline.actors.size() > pipelineBefore.actors.size();
  std::fprintf(stderr, "goes on: %s\n", goesOn ? "yes" : "no");
  return stayed && goesOn ? 0 : 1;
}

TEST_F(SolveOutOfMemoryWindowTest, SolvedButTooLittleMemoryForTheArrowsLeavesTheModelDrawn)
{
  if (!AddressSpaceCap::FailsAllocations())
  {
    GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
  }
  const QString beam = scratch.filePath("long_beam.txt");
  const std::string command = std::string(GEN_BEAM_PATH) + " " + std::to_string(BeamLength) +
                              " 1 1 " + QFile::encodeName(beam).toStdString() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitRemovingFolder(QFile::encodeName(scratch.path()).toStdString(),
                                 DrawInTooLittleMemory(*window, beam)),
              ::testing::ExitedWithCode(0),
              "box: The model was solved, but there is not enough memory to draw its "
              "displacements: the memory ran out while the displacement arrows on its 12004 "
              "nodes were built \\(they need about [0-9.]+ MB\\)\\. The model stays drawn as it "
              "was before the solve\\.\nstatus: Solved, but the displacements are not drawn\n"
              "stayed: yes\ngoes on: yes\n");
}

} // namespace
