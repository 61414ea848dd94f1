// Cubes opened and solved through the window whose one element is skewed or tiny. A corner a
// million edges away leaves the element sound: it solves without a box and its displacements
// are drawn. A corner 1e11 away makes it a needle, flat at its own scale, and a cube 1e-110
// across is too small for a double: each box says so, and the model stays. The pictures are
// saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CDOF.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "gui/cKorvanModelVTK.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"

#include <QApplication>
#include <QVTKOpenGLNativeWidget.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA) + "/native/";

class ElementShapeWindowTest : public WindowTest<TestWindow>
{
protected:
  bool ArrowsShown() const
  {
    new_version::CVTKFemProjScene* scene = window->GetScene();
    return scene->GetFemView() != nullptr && scene->HasViewObject(scene->GetFemView()->GetArrows());
  }

  // Opens and solves the file, reading the solve's box into `seen` when one is up.
  void OpenAndSolve(const QString& file, BoxSeen* seen, const QString& shots)
  {
    CoutCapture quiet;
    ASSERT_EQ(RunAction(window.get(), "Load FEM", {ChooseFile(DataDir + file, 0)}), 0);
    ASSERT_NE(window->GetModel()->GetProject(), nullptr);
    std::vector<ModalDriver::Handler> handlers;
    if (seen != nullptr)
      handlers.push_back(ReadBox(seen, {shots + "_box.png", shots + "_screen.png", nullptr}));
    // A box that no handler answers is counted.
    ASSERT_EQ(RunAction(window.get(), "Solve FEM", handlers), 0);
    window->UpdateModelView();
    QApplication::processEvents();
    window->grab().save(shots + "_window.png");
  }
};

TEST_F(ElementShapeWindowTest, CornerAMillionAwaySolvesAndIsDrawnWithItsArrows)
{
  OpenAndSolve("cube_skewed_1e6.txt", nullptr, "ElementShape_skewed");
  const CFEMProject1* project = window->GetModel()->GetProject();
  ASSERT_EQ(project->nodes.size(), 8u);
  // The far corner's uz, as fesolve gives it and an 80-bit computation agrees.
  EXPECT_NEAR(project->nodes[6]->FindDOF(2)->solution, -715.207, 1e-3);
  EXPECT_TRUE(ArrowsShown());
  EXPECT_GT(DrawnShare(window->GetVtkWidget()), 0.001);
}

TEST_F(ElementShapeWindowTest, NeedleAndTinyCubeAreRefusedForWhatTheyAre)
{
  struct Refusal
  {
    const char* file;
    const char* shots;
    const char* text;
  };
  const Refusal refusals[] = {
      {"cube_skewed_1e11.txt", "ElementShape_needle",
       "element 0 is degenerate: it is flat at its own scale at integration point 0 (-0.57735, "
       "-0.57735, -0.57735): about 1.54701e+10 times longer than it is thick there (its "
       "Jacobian's condition number), beyond 1e+10; its determinant is 5.58227e+08 and its edge "
       "vectors' det J / (|a| |b| |c|) is 5.01415e-20 (0 in one plane, 1 at right angles)"},
      {"cube_tiny.txt", "ElementShape_tiny",
       "element 0 is too small for a double: its Jacobian determinant is 1.25e-331 at "
       "integration point 0 (-0.57735, -0.57735, -0.57735), below the smallest normal double "
       "(2.22507e-308); scale its coordinates up"},
  };
  for (const Refusal& r : refusals)
  {
    SCOPED_TRACE(r.file);
    BoxSeen seen;
    OpenAndSolve(r.file, &seen, r.shots);
    EXPECT_EQ(seen.text.toStdString(), r.text);
    EXPECT_FALSE(ArrowsShown());
    EXPECT_EQ(window->GetModel()->GetProject()->nodes.size(), 8u);
  }
}

} // namespace
