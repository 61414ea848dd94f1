// A model the view cannot draw, opened through the window after a solved beam: the box opens
// with what cannot be drawn, not with the view's own exception text, and says that fesolve
// solves it, while the tree, the scene-object list and the view keep the beam. The box and the
// window behind it are saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CFEMProject1.h"
#include "fe/MessageText.h"
#include "gui/QtFEMProjModel.h"
#include "gui/QtFEMProjPanel.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "gui/cVTKRendererControl.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/FileText.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QVTKOpenGLNativeWidget.h>

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace
{

// Test data folder, fixed at build time by the KORVAN_TEST_DATA macro.
const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);

std::string ReadText(const QString& path)
{
  // The path goes through QFile::encodeName, so the file is opened by the bytes the file system
  // uses for that name.
  return FileText(QFile::encodeName(path).toStdString());
}

// The 20-node bar with an 8-node hexahedron over its first element's corners put first.
std::string SerendipBarAfterAHexahedron()
{
  std::string text = ReadText(DataDir + "/native/Serendip3D_20_bar.txt");
  // The element-type header must appear exactly as written; if it is not found, EXPECT_NE fails
  // and the bar comes back unchanged.
  const std::string types = "1 elemtypes\n2 Serendip3D_20 IsoparametricSolid\n";
  const std::size_t at = text.find(types);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos)
  {
    // The count goes from 1 to 2 types, and a Lagrange3D_8 block with its one row of eight node
    // numbers comes before the 20-node type. The file then holds 3 elements, of which the box
    // should name the 2 Serendip ones.
    text.replace(at, types.size(),
                 "2 elemtypes\n1 Lagrange3D_8 IsoparametricSolid\n0 12 17 5 2 14 19 7\n"
                 "2 Serendip3D_20 IsoparametricSolid\n");
  }
  return text;
}

// The name is used both as the gtest case name and as the prefix of the saved pictures.
struct UndrawableCase
{
  const char* name;
  // A file of tests/data/native, or empty for the hexahedron before the 20-node bar.
  const char* file;
  // What the box says cannot be drawn.
  const char* elements;
};

// Failure messages name the case, not its bytes.
void PrintTo(const UndrawableCase& c, std::ostream* os)
{
  *os << c.name;
}

class UndrawableModelWindowTest
    : public WindowTest<TestWindow, ::testing::TestWithParam<UndrawableCase>>
{
protected:
  // Runs the menu's "Load FEM" with the handlers answering the dialog and any box in order. It
  // returns how many modal widgets were left without a handler, so 0 means every one was answered.
  int Open(std::vector<ModalDriver::Handler> handlers)
  {
    return RunAction(window.get(), "Load FEM", std::move(handlers));
  }

  // Each top-level tree row as "first column, space, second column", for example "Nodes 425". The
  // rows are compared before and after the refused load.
  QStringList TreeRows() const
  {
    QStringList rows;
    QtFEMProjModel* tree = window->GetProjectPanel()->GetModel();
    for (int row = 0; tree != nullptr && row < tree->rowCount(); ++row)
    {
      rows << tree->index(row, 0).data().toString() + " " + tree->index(row, 1).data().toString();
    }
    return rows;
  }

  QStringList SceneObjectRows() const
  {
    QStringList rows;
    auto* list = window->GetRendererControl()->findChild<QListWidget*>();
    for (int row = 0; list != nullptr && row < list->count(); ++row)
    {
      rows << list->item(row)->text();
    }
    return rows;
  }

  // The refresh and the event round come before the grab, so the picture is of the scene as it
  // stands now.
  QImage View()
  {
    window->UpdateModelView();
    QApplication::processEvents();
    return window->GetVtkWidget()->grab().toImage();
  }
};

TEST_P(UndrawableModelWindowTest, RefusedBeforeTheSolvedBeamLeavesTheWindow)
{
  const UndrawableCase& c = GetParam();
  CoutCapture quiet;
  // A beam is opened and solved first, so the window shows a solved model with its arrows (factor
  // 5.5) that the refused load must leave alone.
  ASSERT_EQ(Open({ChooseFile(DataDir + "/native/beam_16x4x4.txt", 0)}), 0);
  ASSERT_EQ(RunAction(window.get(), "Solve FEM", {}), 0);
  new_version::CVTKFemProjScene* scene = window->GetScene();
  // These pointers are kept to check afterwards that the very same objects are still shown, not
  // just equal ones.
  const CFEMProject1* beam = window->GetModel()->GetProject();
  ASSERT_NE(beam, nullptr);
  const QtFEMProjModel* tree = window->GetProjectPanel()->GetModel();
  const QStringList treeRows = TreeRows();
  ASSERT_TRUE(treeRows.contains("Nodes 425")) << treeRows.join(", ").toStdString();
  const QStringList sceneRows = SceneObjectRows();
  ASSERT_TRUE(sceneRows.contains("Displacement vector Arrows x 5.5"))
      << sceneRows.join(", ").toStdString();
  const QImage before = View();
  // More than 5% of the sampled pixels are drawn, so a view that stays the same later really shows
  // the beam and not an empty background.
  ASSERT_GT(DrawnShare(window->GetVtkWidget()), 0.05);

  QString path = DataDir + "/native/" + c.file;
  // An empty file name selects the mixed file, which is written into the scratch folder instead of
  // taken from tests/data.
  if (*c.file == '\0')
  {
    path = scratch.filePath("hexahedron_and_serendip.txt");
    WriteText(path, SerendipBarAfterAHexahedron());
  }
  const std::string name = QFile::encodeName(path).toStdString();
  BoxSeen seen;
  const QString shots = QStringLiteral("UndrawableModel_") + c.name;
  // The refused load's console output is read from this capture; it must not contain the message a
  // successful load prints.
  CoutCapture log;
  ASSERT_EQ(Open({ChooseFile(path, 0),
                  ReadBox(&seen, {shots + "_box.png", shots + "_window.png", window.get()})}),
            0);

  // The box names the file quoted and lists what cannot be drawn (c.elements) word for word, then
  // gives the fesolve command line for the same file.
  EXPECT_EQ(seen.text.toStdString(),
            "The view cannot draw " + QuoteFileName(name) + ": it has no cell for " + c.elements +
                ". It draws isoparametric elements of the families Lagrange3D_8, "
                "Lagrange3D_4, Lagrange2D_4 and Lagrange2D_3; the model shown before stays.\n"
                "To solve the file, run fesolve (tools/fesolve of the build folder): fesolve " +
                QuoteFileName(name));
  EXPECT_EQ(log.Text().find("Model loaded in"), std::string::npos);

  EXPECT_EQ(window->GetModel()->GetProject(), beam);
  EXPECT_EQ(window->GetProjectPanel()->GetModel(), tree);
  EXPECT_EQ(TreeRows(), treeRows);
  // The view still holds the beam, with its displacement-magnitude field and its arrows as a scene
  // object.
  EXPECT_EQ(scene->GetFemView()->GetProject(), beam);
  EXPECT_EQ(scene->GetFemView()->GetScalarField()->GetTitle(), "Displacement magnitude");
  EXPECT_TRUE(scene->HasViewObject(scene->GetFemView()->GetArrows()));
  const QImage after = View();
  EXPECT_EQ(SceneObjectRows(), sceneRows);
  // Fewer than 0.1% of the sampled pixels may differ between the view before and after the refused
  // load.
  EXPECT_LT(ChangedShare(before, after), 0.001);
  EXPECT_TRUE(window->grab().save(shots + "_after.png"));
}

// The four one-family bars each expect "any of its 2 elements". The mixed file expects "2 of its 3
// elements", since its hexahedron can be drawn.
INSTANTIATE_TEST_SUITE_P(
    Families, UndrawableModelWindowTest,
    ::testing::Values(UndrawableCase{"Serendip3D_20", "Serendip3D_20_bar.txt",
                                     "any of its 2 elements (2 Serendip3D_20)"},
                      UndrawableCase{"Serendip3D_32", "Serendip3D_32_bar.txt",
                                     "any of its 2 elements (2 Serendip3D_32)"},
                      UndrawableCase{"Lagrange3D_27", "Lagrange3D_27_bar.txt",
                                     "any of its 2 elements (2 Lagrange3D_27)"},
                      UndrawableCase{"Lagrange3D_64", "Lagrange3D_64_bar.txt",
                                     "any of its 2 elements (2 Lagrange3D_64)"},
                      UndrawableCase{"AfterADrawableHexahedron", "",
                                     "2 of its 3 elements (2 Serendip3D_20)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
