// Files whose records disagree with their counts, opened through the window's own open action:
// a 3-component Gmsh field whose lines carry one value, and the cube whose nodal-DOF count
// leaves its last condition unread, are refused with a box naming the line; a note after a
// native model's last section, a DOF name that is none of the six, a node list read in part and
// a gdof load on a support are shown in the warnings box over the drawn model; a load that reads
// as 0 is refused. The boxes, and the screen behind them, are saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cVtkFemViewObject.h"
#include "fe/CFEMProject1.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "import/CreateFileCreator.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/WindowTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string CubeFile()
{
  QFile file(QString(KORVAN_TEST_DATA) + "/native/cube_uniaxial.txt");
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll().toStdString();
}

// Three nodes, one triangle, and a field declaring 3 components whose lines carry 1 value.
const char* const OneValueLines = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
                                  "$Nodes\n3\n10 0 0 0\n20 1 0 0\n30 0 1 0\n$EndNodes\n"
                                  "$Elements\n1\n7 2 0 10 20 30\n$EndElements\n"
                                  "$NodeData\n1\n\"velocity\"\n1\n0.0\n3\n0\n3\n3\n"
                                  "10 0.5\n20 0.7\n30 0.9\n$EndNodeData\n";

struct Opened
{
  BoxSeen box;
  bool modelBehind = false;
};

class CountFaultsWindowTest : public WindowTest<cKorvanVtkWindow>
{
protected:
  Opened Open(const std::string& name, const std::string& text, int fileType)
  {
    const QString path = scratch.filePath(QString::fromStdString(name));
    WriteText(path, text);
    Opened opened;
    const QString shot = QString::fromStdString("CountFaults_" + name);
    const ModalDriver::Handler read =
        ReadBox(&opened.box, {shot + "_box.png", shot + "_screen.png"});
    EXPECT_EQ(RunAction(window.get(), "Load FEM",
                        {ChooseFile(path, fileType),
                         [&](QWidget* modal)
                         {
                           opened.modelBehind =
                               window->GetScene()->GetFemView() != nullptr &&
                               window->GetScene()->GetFemView()->GetProject() != nullptr;
                           read(modal);
                         }}),
              0);
    return opened;
  }
};

TEST_F(CountFaultsWindowTest, ThreeComponentFieldOfOneValueLinesIsRefusedByLine)
{
  const Opened opened = Open("one_value_lines.msh", OneValueLines, GmshFileType);
  const std::string path =
      QFile::encodeName(scratch.filePath(QStringLiteral("one_value_lines.msh"))).toStdString();
  EXPECT_EQ(opened.box.text.toStdString(),
            "Line 23 of " + path +
                " holds 1 value after entity number 10, but its $NodeData section at line 14 "
                "declares 3 components");
  EXPECT_FALSE(opened.modelBehind);
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

TEST_F(CountFaultsWindowTest, CubeWhoseCountLeavesItsLastConditionUnreadIsRefused)
{
  std::string cube = CubeFile();
  cube.replace(cube.find("4 ndof"), 6, "3 ndof");
  const Opened opened = Open("cube_3_ndof.txt", cube, NativeFileType);
  const std::string path =
      QFile::encodeName(scratch.filePath(QStringLiteral("cube_3_ndof.txt"))).toStdString();
  EXPECT_EQ(opened.box.text.toStdString(),
            "FE exception:ndof section declares 3 commands, but one more begins at line 27 of "
            "the file " +
                path + ": '1 inplane z 1'");
  EXPECT_FALSE(opened.modelBehind);
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

// A load written as not 0 that a double holds as 0 is refused, quoted as written.
TEST_F(CountFaultsWindowTest, CubeWithALoadThatReadsAsZeroIsRefused)
{
  std::string cube = CubeFile();
  cube.replace(cube.find("Pz -0.25"), 8, "Pz -1e-400");
  const Opened opened = Open("cube_load_1e-400.txt", cube, NativeFileType);
  const std::string path =
      QFile::encodeName(scratch.filePath(QStringLiteral("cube_load_1e-400.txt"))).toStdString();
  EXPECT_EQ(opened.box.text.toStdString(),
            "FE exception:'Pz -1e-400' at line 28 of the file " + path +
                " is below the smallest normal double (2.22507e-308) and reads as 0, so the "
                "displacements it gives lose their digits: write 0, or scale the model's units");
  EXPECT_FALSE(opened.modelBehind);
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

TEST_F(CountFaultsWindowTest, NoteAfterANativeModelIsShownOverTheDrawnModel)
{
  const Opened opened =
      Open("cube_with_note.txt", CubeFile() + "\nsolved 2021-03-04\n", NativeFileType);
  EXPECT_EQ(opened.box.title, "Model loaded with warnings");
  EXPECT_EQ(opened.box.icon, QMessageBox::Warning);
  const std::string path =
      QFile::encodeName(scratch.filePath(QStringLiteral("cube_with_note.txt"))).toStdString();
  EXPECT_EQ(opened.box.text.toStdString(),
            "Warning: the file " + path +
                " was read up to line 30; the rest (text beginning 'solved 2021-03-04') was not "
                "read");
  EXPECT_TRUE(opened.modelBehind);
  ASSERT_NE(window->GetModel()->GetProject(), nullptr);
  EXPECT_EQ(window->GetModel()->GetProject()->nodes.size(), 8u);
}

// Slips the reader takes but does not use: the model loads and is drawn, and the box says
// which word of which line was left.
TEST_F(CountFaultsWindowTest, NativeSlipsAreShownOverTheDrawnModel)
{
  const struct
  {
    const char* name;
    const char* piece;
    const char* replacement;
    const char* warning;
  } cases[] = {
      {"cube_pz.txt", "Pz -0.25", "pz -0.25",
       "Warning: the DOF name 'pz' at line 28 of the file PATH is none of ux, uy, uz, Px, Py, Pz; "
       "its value is not used"},
      {"cube_nodal_4x.txt", "1 inplane x 0", "1 nodal 4,x",
       "Warning: the node list '4,x' at line 21 of the file PATH is not read from 'x' on"},
      {"cube_gdof_load_on_support.txt", "0 gdof", "2 gdof\n13 fixed 0\n13 loaded 5",
       "Warning: the load '13 loaded 5' at line 21 of the file PATH falls on 1 DOF that the "
       "support '13 fixed 0' at line 20 fixes (uy, DOF 13); a load on a fixed DOF is not taken"},
  };
  for (const auto& c : cases)
  {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    std::string cube = CubeFile();
    cube.replace(cube.find(c.piece), std::string(c.piece).size(), c.replacement);
    const Opened opened = Open(c.name, cube, NativeFileType);
    const std::string path =
        QFile::encodeName(scratch.filePath(QString::fromUtf8(c.name))).toStdString();
    std::string warning = c.warning;
    warning.replace(warning.find("PATH"), 4, path);
    EXPECT_EQ(opened.box.title, "Model loaded with warnings") << c.name;
    EXPECT_EQ(opened.box.icon, QMessageBox::Warning) << c.name;
    EXPECT_EQ(opened.box.text.toStdString(), warning);
    EXPECT_TRUE(opened.modelBehind) << c.name;
    ASSERT_NE(window->GetModel()->GetProject(), nullptr);
    EXPECT_EQ(window->GetModel()->GetProject()->nodes.size(), 8u);
  }
}

} // namespace
