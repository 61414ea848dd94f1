// Files whose coordinates the view cannot hold, opened through the window: each is refused with
// a box that names the file, the value and its line, the scene keeps what it showed, and the
// files opened after it draw. Pictures of each step are saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CFEMProject1.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "gui/cVTKRendererControl.h"
#include "import/baseMolecularModel.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/FileText.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);

std::string ReadText(const QString& path)
{
  return FileText(QFile::encodeName(path).toStdString());
}

struct FarCase
{
  const char* name;
  // A file of tests/data, or empty for `text`.
  const char* file;
  // The whole file when `file` is empty; else the first occurrence of `from` in the file is
  // replaced by it.
  const char* text;
  const char* from;
  // 0 native, 1 Gmsh, 2 Patran; -1 for molecules.
  int fileType;
  // What the box quotes of the value and where it stands.
  const char* value;
  const char* line;
};

void PrintTo(const FarCase& c, std::ostream* os)
{
  *os << c.name;
}

const FarCase FarCases[] = {
    {"Molecules1e160", "", "1 1e160 0\n2 -1e160 0\n3 0 0\n", "", -1, "1e+160", "line 1"},
    {"Molecules1e308", "", "1 0 0\n2 1e308 0\n3 0 -1e308\n", "", -1, "1e+308", "line 2"},
    {"PatranBlock", "patran/block_e16.out", "", "", 2, "-1e+100", "line 15"},
    {"NativeCube", "native/cube_uniaxial.txt", "1 1 -1e100\n", "1 1 1\n", 0, "-1e+100", "line 10"},
    // Just past the bound, in a file gmsh wrote.
    {"GmshBox", "gmsh/hex_box.msh", "7 1 1 2e11\n", "7 1 1 1\n", 1, "2e+11", "line 12"},
    // The line of the far value, not of the record's last one.
    {"NativeOverThreeLines", "native/cube_uniaxial.txt", "1e12\n1\n0\n", "1 1 0\n", 0,
     "1e+12 at line 6 ", "line 6 "},
    {"MoleculesOverThreeLines", "", "1 0 0\n2 0 0\n3\n0\n2e12\n", "", -1, "2e+12 at line 5 ",
     "line 5 "},
    // The digits that part it from the bound.
    {"NativeJustPastTheBound", "native/cube_uniaxial.txt", "1 1 1.00000000001e11\n", "1 1 1\n", 0,
     "1.00000000001e+11 at line 10 lies beyond the +-1e+11 ", "line 10 "},
};

class FarCoordinatesWindowTest : public WindowTest<TestWindow, ::testing::TestWithParam<FarCase>>
{
protected:
  int Open(const QString& path, int fileType, std::vector<ModalDriver::Handler> more = {})
  {
    std::vector<ModalDriver::Handler> handlers{
        ChooseFile(path, fileType < 0 ? KeepFileType : fileType)};
    handlers.insert(handlers.end(), more.begin(), more.end());
    return RunAction(window.get(), fileType < 0 ? "&Load Molecules" : "Load FEM",
                     std::move(handlers));
  }

  // The view as the window last drew it.
  double Drawn(const QString& picture)
  {
    window->UpdateModelView();
    QApplication::processEvents();
    EXPECT_TRUE(window->GetVtkWidget()->grab().save(picture));
    return DrawnShare(window->GetVtkWidget());
  }

  // Reset Camera on the first row of the scene-object list that names an actor.
  void ResetCameraOnRow(const QString& row)
  {
    auto* list = window->GetRendererControl()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> items = list->findItems(row, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << row.toStdString();
    list->setCurrentItem(items.front());
    for (QPushButton* button : window->GetRendererControl()->findChildren<QPushButton*>())
    {
      if (button->text() == "Reset Camera")
      {
        button->click();
      }
    }
    QApplication::processEvents();
  }
};

TEST_P(FarCoordinatesWindowTest, RefusedAndTheNextFilesDraw)
{
  const FarCase& c = GetParam();
  CoutCapture quiet;
  const QString shots = QStringLiteral("FarCoordinates_") + c.name;
  const QString cube = DataDir + "/native/cube_uniaxial.txt";
  const QString hexagon = DataDir + "/molecules/hexagon.atm";
  ASSERT_EQ(Open(cube, 0), 0);
  ASSERT_EQ(Open(hexagon, -1), 0);
  const CFEMProject1* project = window->GetModel()->GetProject();
  const GLW::baseMolecularModel* atoms = window->GetModel()->GetMolecularModel();
  ASSERT_NE(project, nullptr);
  ASSERT_NE(atoms, nullptr);
  ASSERT_GT(Drawn(shots + "_before.png"), 0.01);

  QString path = DataDir + "/" + c.file;
  if (*c.text != '\0')
  {
    std::string text = c.text;
    if (*c.file != '\0')
    {
      text = ReadText(path);
      const std::size_t at = text.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.from;
      text.replace(at, std::string(c.from).size(), c.text);
    }
    path = scratch.filePath(QStringLiteral("far_") + c.name);
    WriteText(path, text);
  }
  BoxSeen seen;
  ASSERT_EQ(Open(path, c.fileType, {ReadBox(&seen, {shots + "_box.png", {}, nullptr})}), 0);
  const std::string text = seen.text.toStdString();
  EXPECT_NE(text.find(QFile::encodeName(path).toStdString()), std::string::npos) << text;
  EXPECT_NE(text.find(c.value), std::string::npos) << text;
  EXPECT_NE(text.find(c.line), std::string::npos) << text;
  EXPECT_EQ(window->GetModel()->GetProject(), project);
  EXPECT_EQ(window->GetModel()->GetMolecularModel(), atoms);
  EXPECT_GT(Drawn(shots + "_kept.png"), 0.01) << "the cube and the hexagon stay drawn";

  ResetCameraOnRow("Molecule Set");
  EXPECT_GT(Drawn(shots + "_reset.png"), 0.01);
  ASSERT_EQ(Open(cube, 0), 0);
  // The cube alone, without the hexagon's spheres around it.
  vtkActor* spheres = window->GetScene()->GetMoleculeView()->GetActor();
  spheres->SetVisibility(0);
  // Framed with the hexagon it covers some 0.8% of the view; nothing drawn gives 0.
  EXPECT_GT(Drawn(shots + "_cube.png"), 0.004) << "the cube is drawn";
  spheres->SetVisibility(1);
  ASSERT_EQ(Open(hexagon, -1), 0);
  EXPECT_GT(Drawn(shots + "_hexagon.png"), 0.01) << "the hexagon is drawn";
}

// cube_uniaxial.txt with its unit cube grown by `scale`.
std::string ScaledCube(const std::string& scale)
{
  std::string text = ReadText(DataDir + "/native/cube_uniaxial.txt");
  const char* const corners[] = {"0 0 0", "1 0 0", "1 1 0", "0 1 0",
                                 "0 0 1", "1 0 1", "1 1 1", "0 1 1"};
  std::string unit = "8 nodes\n";
  std::string scaled = "8 nodes\n";
  for (const char* corner : corners)
  {
    unit += std::string(corner) + "\n";
    for (const char* c = corner; *c != '\0'; ++c)
    {
      scaled += *c == '1' ? scale : std::string(1, *c);
    }
    scaled += "\n";
  }
  const std::size_t at = text.find(unit);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos)
  {
    text.replace(at, unit.size(), scaled);
  }
  // The loaded face moves with the cube.
  const std::string face = "inplane z 1\n";
  const std::size_t faceAt = text.find(face);
  EXPECT_NE(faceAt, std::string::npos);
  if (faceAt != std::string::npos)
  {
    text.replace(faceAt, face.size(), "inplane z " + scale + "\n");
  }
  return text;
}

using ViewLimitWindowTest = WindowTest<TestWindow>;

// The limit itself is drawn: a cube as large as it opens without a box and shows lit.
TEST_F(ViewLimitWindowTest, CubeAtTheLimitIsDrawn)
{
  CoutCapture quiet;
  const QString path = scratch.filePath("cube_at_limit.txt");
  WriteText(path, ScaledCube("1e11"));
  // No box at all: neither a refusal nor a warning.
  ASSERT_EQ(RunAction(window.get(), "Load FEM", {ChooseFile(path, 0)}), 0);
  ASSERT_NE(window->GetModel()->GetProject(), nullptr);
  window->UpdateModelView();
  QApplication::processEvents();
  EXPECT_TRUE(window->GetVtkWidget()->grab().save("FarCoordinates_CubeAtTheLimit.png"));
  EXPECT_GT(DrawnShare(window->GetVtkWidget()), 0.05);
  // Lit, not black: past the limit the shader's normals overflow its floats.
  const QImage view = window->GetVtkWidget()->grab().toImage();
  const QColor centre = view.pixelColor(view.width() / 2, view.height() / 2);
  EXPECT_GT(centre.red() + centre.green() + centre.blue(), 150)
      << centre.red() << " " << centre.green() << " " << centre.blue();
}

// A camera that something else broke, as framing bounds of 1e160 did before such files were
// refused, is mended before the next picture: the next file and the next reset draw.
TEST_F(ViewLimitWindowTest, BrokenCameraIsMendedForTheNextFile)
{
  CoutCapture quiet;
  ASSERT_EQ(
      RunAction(window.get(), "&Load Molecules", {ChooseFile(DataDir + "/molecules/hexagon.atm")}),
      0);
  vtkRenderer* renderer = window->GetScene()->GetRenderer();
  const double far[6] = {-1e160, 1e160, -1, 1, 0, 0};
  renderer->ResetCamera(far);
  double position[3];
  renderer->GetActiveCamera()->GetPosition(position);
  ASSERT_FALSE(std::isfinite(position[0] + position[1] + position[2]));

  ASSERT_EQ(
      RunAction(window.get(), "Load FEM", {ChooseFile(DataDir + "/native/cube_uniaxial.txt", 0)}),
      0);
  window->UpdateModelView();
  QApplication::processEvents();
  EXPECT_TRUE(window->GetVtkWidget()->grab().save("FarCoordinates_MendedCamera.png"));
  EXPECT_GT(DrawnShare(window->GetVtkWidget()), 0.01);
}

// Zoomed out until the camera overflows, as the mouse wheel can, with no picture of the window's
// since: the next file opened is framed as itself, not in the last model's framing, and so is
// the one after.
TEST_F(ViewLimitWindowTest, OverflowedCameraGivesWayToTheNextModelsFraming)
{
  CoutCapture quiet;
  const QString large = scratch.filePath("cube_4.txt");
  WriteText(large, ScaledCube("4"));
  ASSERT_EQ(RunAction(window.get(), "Load FEM", {ChooseFile(large, 0)}), 0);
  window->UpdateModelView();
  QApplication::processEvents();
  vtkRenderer* renderer = window->GetScene()->GetRenderer();
  vtkCamera* camera = renderer->GetActiveCamera();
  const auto zoomOutUntilOverflow = [&]
  {
    // What the interactor does on each zoom step: dolly, then fit the clipping range.
    for (int step = 0; step < 100 && std::isfinite(camera->GetPosition()[2]); ++step)
    {
      camera->Dolly(1e-10);
      renderer->ResetCameraClippingRange();
    }
    double position[3];
    camera->GetPosition(position);
    return !std::isfinite(position[0] + position[1] + position[2]);
  };
  ASSERT_TRUE(zoomOutUntilOverflow());

  const QString unit = DataDir + "/native/cube_uniaxial.txt";
  const QString shots = QStringLiteral("FarCoordinates_OverflowedCamera");
  const QString files[] = {unit, large};
  const double centres[] = {0.5, 2.0};
  for (int k = 0; k < 2; ++k)
  {
    SCOPED_TRACE(k == 0 ? "the file opened after the overflow" : "the file after that");
    ASSERT_EQ(RunAction(window.get(), "Load FEM", {ChooseFile(files[k], 0)}), 0);
    window->UpdateModelView();
    QApplication::processEvents();
    EXPECT_TRUE(window->GetVtkWidget()->grab().save(shots + QString::number(k + 1) + ".png"));
    double focal[3];
    camera->GetFocalPoint(focal);
    for (double f : focal)
    {
      EXPECT_NEAR(f, centres[k], 1e-9) << "centred on the model";
    }
    // Framed alone a cube fills a good part of the view; in the 4-cube's framing the unit
    // cube covers about 2%.
    EXPECT_GT(DrawnShare(window->GetVtkWidget()), 0.05);
  }

  // Molecules loaded after an overflow are framed as the same molecules loaded again.
  const QString hexagon = DataDir + "/molecules/hexagon.atm";
  ASSERT_TRUE(zoomOutUntilOverflow());
  double framed[2][3];
  for (auto& focal : framed)
  {
    ASSERT_EQ(RunAction(window.get(), "&Load Molecules", {ChooseFile(hexagon)}), 0);
    window->UpdateModelView();
    QApplication::processEvents();
    camera->GetFocalPoint(focal);
  }
  EXPECT_TRUE(window->GetVtkWidget()->grab().save(shots + "_molecules.png"));
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(framed[0][i], framed[1][i], 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FarCoordinatesWindowTest, ::testing::ValuesIn(FarCases),
                         [](const ::testing::TestParamInfo<FarCase>& info)
                         { return std::string(info.param.name); });

} // namespace
