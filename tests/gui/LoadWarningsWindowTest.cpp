// Gmsh files opened through the window's own open action: one cut short shows its model and a
// warning box naming what was not read; one with a 10 MB word shows an error box of ordinary
// size. The boxes, and the screen with them, are saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkSimpleObject.h"
#include "fe/CFEMProject1.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/WindowTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkDataSet.h>
#include <vtkMapper.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace
{

const int GmshFileType = 1;

// What a message box showed, read while it was up.
struct ShownBox
{
  BoxSeen box;
  bool modelShownBehind = false;
};

// Reads the box, saves it and the whole screen under the name, and closes it.
ModalDriver::Handler ReadBoxOverModel(ShownBox* shown, const QString& shotName,
                                      cKorvanVtkWindow* window)
{
  const ModalDriver::Handler read =
      ReadBox(&shown->box, {shotName + "_box.png", shotName + "_screen.png", nullptr});
  return [=](QWidget* modal)
  {
    shown->modelShownBehind = window->GetScene()->GetFemView() != nullptr &&
                              window->GetScene()->GetFemView()->GetProject() != nullptr;
    read(modal);
  };
}

class LoadWarningsWindowTest : public WindowTest<cKorvanVtkWindow>
{
protected:
  // Opens the file with the "Load FEM" action; modal widgets answered in order.
  void Open(const QString& path, const ModalDriver::Handler& boxHandler)
  {
    EXPECT_EQ(RunAction(window.get(), "Load FEM", {ChooseFile(path, GmshFileType), boxHandler}), 0);
  }

  QString Write(const QString& name, const std::string& text)
  {
    const QString path = scratch.filePath(name);
    WriteText(path, text);
    return path;
  }
};

TEST_F(LoadWarningsWindowTest, TruncatedFileLoadsDrawsAndShowsItsWarning)
{
  ShownBox shown;
  Open(QString(KORVAN_TEST_DATA) + "/gmsh/tet_fields_cut.msh",
       ReadBoxOverModel(&shown, "LoadWarnings_truncated", window.get()));

  EXPECT_EQ(shown.box.title, "Model loaded with warnings");
  // The path is a long run without spaces: the box breaks it with zero-width spaces.
  EXPECT_EQ(QString(shown.box.text).remove(QChar(0x200B)).toStdString(),
            "Warning: the file " KORVAN_TEST_DATA
            "/gmsh/tet_fields_cut.msh was read up to line 441 "
            "column 1; the rest (an $ElementData section) was not read");
  EXPECT_EQ(shown.box.icon, QMessageBox::Warning);
  EXPECT_TRUE(shown.modelShownBehind);

  const CFEMProject1* project = window->GetModel()->GetProject();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->elements.size(), 100u);
  EXPECT_EQ(project->nodeData.size(), 1u);
  EXPECT_TRUE(project->elementData.empty());
  cVtkFemViewObject* view = window->GetScene()->GetFemView();
  ASSERT_NE(view, nullptr);
  vtkMapper* mapper = view->GetMainView()->GetMapper();
  mapper->Update();
  ASSERT_NE(mapper->GetInput(), nullptr);
  EXPECT_GT(mapper->GetInput()->GetNumberOfCells(), 0);
  EXPECT_TRUE(window->grab().save("LoadWarnings_truncated_window.png"));
}

// The example block with a wedge after its hexahedra: drawn without the wedge, under a box that
// says it was left out, though the summary counts the hexahedra alone.
TEST_F(LoadWarningsWindowTest, PatranWedgeLeftOutIsSaidOverTheBlock)
{
  ShownBox shown;
  const QString path = QString(KORVAN_TEST_DATA) + "/patran/block_wedge.out";
  EXPECT_EQ(RunAction(window.get(), "Load FEM",
                      {ChooseFile(path, 2),
                       ReadBoxOverModel(&shown, "LoadWarnings_wedge", window.get())}),
            0);
  EXPECT_EQ(shown.box.title, "Model loaded with warnings");
  EXPECT_EQ(QString(shown.box.text).remove(QChar(0x200B)).toStdString(),
            "Warning: 1 element is left out, of a shape or node count this reader does not read: "
            "element 998, of shape 7 with 6 nodes (" KORVAN_TEST_DATA
            "/patran/block_wedge.out, line 188). Shapes 3, 4, 5 and 8 (triangle, quadrilateral, "
            "tetrahedron, hexahedron) of 3, 4, 4 and 8 nodes are read");
  EXPECT_TRUE(shown.modelShownBehind);
  const CFEMProject1* project = window->GetModel()->GetProject();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->elements.size(), 16u);
}

TEST_F(LoadWarningsWindowTest, TenMegabyteWordShowsAnOrdinaryErrorBox)
{
  const std::string word(10000000, 'w');
  const QString path = Write("long_word.msh", "$MeshFormat\n2.2 " + word + " 8\n$EndMeshFormat\n");
  ShownBox shown;
  const auto start = std::chrono::steady_clock::now();
  Open(path, ReadBoxOverModel(&shown, "LoadWarnings_long_word", window.get()));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "10 MB word: box closed after " << seconds << " s\n";

  EXPECT_EQ(QString(shown.box.text).remove(QChar(0x200B)).toStdString(),
            "parse error at file " + path.toStdString() + " line 2 column 5\n'2.2 " +
                std::string(76, 'w') + "... (10000006 characters)'\n     ^- here");
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_GT(shown.box.frame.width(), 0);
  EXPECT_LT(shown.box.frame.width(), screen.width());
  EXPECT_LT(shown.box.frame.height(), screen.height() / 2);
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

// The plates gmsh writes and the reader refuses: each box says why, names the file whole and
// leaves no model behind. The boxes are saved as GmshRefusal_<file>_box.png.
TEST_F(LoadWarningsWindowTest, GmshRefusalsShowTheReasonAndTheFile)
{
  const struct
  {
    const char* file;
    const char* lead;
    const char* advice;
  } cases[] = {
      {"plate_msh41", "Cannot read ", "gmsh -format msh2"},
      {"plate_binary", "Cannot read ", "Mesh.Binary to 0"},
      {"plate_named_group", "parse error at file ", "after $EndElements"},
      {"plate_no_groups", "gmsh element of type 15 not implemented: element 1 on line 17 of ",
       "define a physical surface"},
  };
  for (const auto& c : cases)
  {
    // The box of the file before must be gone, or it would be read for this one.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    const std::string path = std::string(KORVAN_TEST_DATA) + "/gmsh/" + c.file + ".msh";
    ShownBox shown;
    Open(QString::fromStdString(path),
         ReadBoxOverModel(&shown, QString("GmshRefusal_") + c.file, window.get()));
    const std::string text = QString(shown.box.text).remove(QChar(0x200B)).toStdString();
    EXPECT_EQ(text.rfind(c.lead + path, 0), 0u) << text;
    EXPECT_NE(text.find(c.advice), std::string::npos) << text;
    EXPECT_EQ(window->GetModel()->GetProject(), nullptr) << c.file;
  }
}

} // namespace
