// The status line under the picture after the cube of the first-day examples is solved and
// something else happens: a model opened next, of any format, takes the solve's words away with
// the solved model; atoms loaded beside it, or a load that is refused, leave the solved cube
// and its words; a solve that fails says so. The window is saved beside the test program as
// StatusLine_<case>.png.
#include "Vtk/CVTKFemProjScene.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "gui/cVTKRendererControl.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"

#include <QApplication>
#include <QListWidget>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);
const std::string Solved =
    "Solved: the displacement arrows are drawn 160 times their length, to be seen";
constexpr int NativeType = 0;
constexpr int GmshType = 1;
constexpr int PatranType = 2;

// One action after the solve; `file` in tests/data, none for a solve.
struct Step
{
  const char* action;
  const char* file;
  int fileType;
  // A box comes up and is answered.
  bool box;
};

struct StatusCase
{
  const char* name;
  std::vector<Step> steps;
  std::string status;
  // The solved cube stays the current model, drawn with its arrows lengthened 160 times.
  bool cubeStays;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
  *os << c.name;
}

class StatusLineWindowTest : public WindowTest<TestWindow, ::testing::TestWithParam<StatusCase>>
{
protected:
  QString Status() const { return window->statusBar()->currentMessage(); }

  // The text of the arrows' row in the scene-object list, empty without one.
  QString ArrowRow() const
  {
    QListWidget* list = window->GetRendererControl()->findChild<QListWidget*>();
    for (int row = 0; list != nullptr && row < list->count(); ++row)
    {
      if (list->item(row)->text().startsWith(QStringLiteral("Displacement vector Arrows")))
        return list->item(row)->text();
    }
    return QString();
  }
};

TEST_P(StatusLineWindowTest, SaysWhatIsTrueOfWhatIsShown)
{
  const StatusCase& c = GetParam();
  {
    CoutCapture quiet;
    ASSERT_EQ(RunAction(window.get(), "Load FEM",
                        {ChooseFile(DataDir + "/native/cube_uniaxial.txt", NativeType)}),
              0);
    ASSERT_EQ(RunAction(window.get(), "Solve FEM", {}), 0);
  }
  ASSERT_EQ(Status().toStdString(), Solved);
  const CFEMProject1* cube = window->GetModel()->GetProject();

  // An unsupported Patran packet would write its log to the working directory: the scratch.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path().toStdString());
  for (const Step& step : c.steps)
  {
    SCOPED_TRACE(step.action);
    std::vector<ModalDriver::Handler> handlers;
    if (step.file != nullptr)
      handlers.push_back(ChooseFile(DataDir + "/" + step.file, step.fileType));
    BoxSeen seen;
    if (step.box)
      handlers.push_back(ReadBox(&seen));
    CoutCapture quiet;
    EXPECT_EQ(RunAction(window.get(), step.action, std::move(handlers)), 0);
    EXPECT_EQ(step.box, !seen.text.isEmpty()) << seen.text.toStdString();
  }
  std::filesystem::current_path(previous);
  window->UpdateModelView();
  QApplication::processEvents();
  window->grab().save(QStringLiteral("StatusLine_%1.png").arg(c.name));

  EXPECT_EQ(Status().toStdString(), c.status);
  // What the words stand on: the solved cube and its arrows' row, which says the same factor.
  EXPECT_EQ(window->GetModel()->GetProject() == cube, c.cubeStays);
  EXPECT_EQ(ArrowRow().toStdString(),
            c.cubeStays ? "Displacement vector Arrows x 160" : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheSolvedCube, StatusLineWindowTest,
    ::testing::Values(
        StatusCase{
            "GmshModel", {{"Load FEM", "gmsh/tet_fields.msh", GmshType, false}}, "Ready", false},
        StatusCase{"PatranModel",
                   {{"Load FEM", "patran/block_4x2x2.out", PatranType, false}},
                   "Ready",
                   false},
        StatusCase{"SameCubeAgain",
                   {{"Load FEM", "native/cube_uniaxial.txt", NativeType, false}},
                   "Ready",
                   false},
        StatusCase{"Molecules",
                   {{"&Load Molecules", "molecules/hexagon.atm", KeepFileType, false}},
                   Solved,
                   true},
        StatusCase{
            "RefusedLoad", {{"Load FEM", "gmsh/tet_fields.msh", NativeType, true}}, Solved, true},
        StatusCase{"FailedSolve",
                   {{"Load FEM", "native/cube_free_in_z.txt", NativeType, false},
                    {"Solve FEM", nullptr, KeepFileType, true}},
                   "Not solved",
                   false},
        StatusCase{"SolveOfAGmshModel",
                   {{"Load FEM", "gmsh/tet_fields.msh", GmshType, false},
                    {"Solve FEM", nullptr, KeepFileType, true}},
                   "Not solved",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
