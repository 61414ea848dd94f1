// A model whose stiffness matrix does not fit the memory left, opened through the window under an
// address-space cap: the box says that the model could not be opened, what ran out and what it
// needed, the model shown before stays, and a small model opened next, under the same cap, opens.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cVtkFemViewObject.h"
#include "fe/CFEMProject1.h"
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
#include <QVTKOpenGLNativeWidget.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);

class OpenOutOfMemoryWindowTest : public WindowTest<TestWindow>
{
};

int Open(TestWindow& window, const QString& path, std::vector<ModalDriver::Handler> more = {})
{
  std::vector<ModalDriver::Handler> handlers{ChooseFile(path, 0)};
  handlers.insert(handlers.end(), more.begin(), more.end());
  CoutCapture quiet;
  return RunAction(&window, "Load FEM", std::move(handlers));
}

// Run in a process of its own: opens the cube, then the beam and another cube with 256 MB of
// address space to spare, less than the beam's stiffness matrix needs and more than the cube and
// its picture take. Prints the box's text and what the window shows after each open; gives 0
// when the first cube stayed through the beam and the second one was opened and drawn.
int OpenInTooLittleMemory(TestWindow& window, const QString& beam)
{
  const QString cube = DataDir + "/native/cube_uniaxial.txt";
  if (Open(window, cube) != 0)
    return 3;
  const CFEMProject1* first = window.GetModel()->GetProject();
  if (first == nullptr)
    return 4;
  BoxSeen seen;
  int unansweredBeam = 0;
  int unansweredCube = 0;
  const CFEMProject1* afterBeam = nullptr;
  const CFEMProject1* second = nullptr;
  {
    auto cap = std::make_unique<AddressSpaceCap>(std::size_t(256) << 20);
    if (!cap->IsActive())
      return 2;
    unansweredBeam = Open(window, beam, {ReadBox(&seen, {"OpenOutOfMemory_box.png", {}, nullptr})});
    afterBeam = window.GetModel()->GetProject();
    unansweredCube = Open(window, cube);
    second = window.GetModel()->GetProject();
    window.UpdateModelView();
    QApplication::processEvents();
  }
  const double drawn = DrawnShare(window.GetVtkWidget());
  window.grab().save("OpenOutOfMemory_window.png");
  std::fprintf(stderr, "box: %s\n", seen.text.toStdString().c_str());
  const bool kept = unansweredBeam == 0 && afterBeam == first &&
                    window.GetScene()->GetFemView()->GetProject() == second;
  const bool opened = unansweredCube == 0 && second != nullptr && second != first && drawn > 0.01;
  std::fprintf(stderr, "kept: %s\nopened: %s\n", kept ? "yes" : "no", opened ? "yes" : "no");
  return kept && opened ? 0 : 1;
}

TEST_F(OpenOutOfMemoryWindowTest, BoxSaysTheModelCouldNotBeOpenedAndTheNextOneOpens)
{
  if (!AddressSpaceCap::FailsAllocations())
  {
    GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
  }
  // 121 x 17 x 17 nodes of three equations each, whose skyline takes some 700 MB; the nodes and
  // elements read before it take a few tens. The child's scratch folder is not this one.
  const QString beam = scratch.filePath("beam.txt");
  const std::string command = std::string(GEN_BEAM_PATH) + " 120 16 16 " +
                              QFile::encodeName(beam).toStdString() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitRemovingFolder(QFile::encodeName(scratch.path()).toStdString(),
                                 OpenInTooLittleMemory(*window, beam)),
              ::testing::ExitedWithCode(0),
              "box: The model [^\n]*/beam.txt could not be opened: the memory ran out while "
              "allocating its stiffness matrix of 104907 equations, which needs [0-9]+ MB; the "
              "model shown before stays.\nkept: yes\nopened: yes\n");
}

} // namespace
