// What the readers say in the window's boxes: a model file opened with the wrong file type is
// refused with the type it looks like, a molecule file of four fields a line loads with a
// warning, and a Patran file's skipped packets are a warning too. The boxes and the window
// behind them are saved beside the test program as ReaderAdvice_*.png.
#include "Vtk/CVTKFemProjScene.h"
#include "fe/CFEMProject1.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "import/baseMolecularModel.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"

#include <QDir>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

constexpr int GmshTypeIndex = 1;
constexpr int PatranTypeIndex = 2;

class ReaderAdviceWindowTest : public WindowTest<cKorvanVtkWindow>
{
protected:
  // Beside the test program, whatever the working directory is when they are taken.
  BoxShots Shots(const QString& name)
  {
    const QDir here = QDir::current();
    return {here.filePath("ReaderAdvice_" + name + "_box.png"),
            here.filePath("ReaderAdvice_" + name + "_window.png"), window.get()};
  }
};

TEST_F(ReaderAdviceWindowTest, NativeFileOpenedAsGmshNamesTheTypeItLooksLike)
{
  const std::string cube = KORVAN_TEST_DATA "/native/cube_uniaxial.txt";
  BoxSeen seen;
  CoutCapture progress;
  EXPECT_EQ(RunAction(window.get(), "Load FEM",
                      {ChooseFile(QString::fromStdString(cube), GmshTypeIndex),
                       ReadBox(&seen, Shots("native_as_gmsh"))}),
            0);
  EXPECT_EQ(seen.text.toStdString(),
            "parse error at file " + cube +
                " line 1 column 1\n'title cube'\n ^- here\nHint: the file " + cube +
                " looks like a native Korvan file (its first line is 'title cube'), but was read "
                "as \"Gmsh format\": choose \"Native Korvan format\" in the file-type box of the "
                "open dialog, or --format native for fesolve.");
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

TEST_F(ReaderAdviceWindowTest, MoleculeFileOfFourFieldsALineLoadsWithAWarning)
{
  const QString path = scratch.filePath("four_fields.atm");
  WriteText(path, "1 0 0 0\n2 1.5 0 0\n3 3 0 0\n");
  BoxSeen seen;
  EXPECT_EQ(RunAction(window.get(), "&Load Molecules",
                      {ChooseFile(path), ReadBox(&seen, Shots("four_field_molecules"))}),
            0);
  EXPECT_EQ(seen.title, "Model loaded with warnings");
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.text.toStdString(),
            "Warning: the records of the file " + path.toStdString() +
                " do not stand one to a line: the record at line 1 (index 1, x 0, y 0) is "
                "followed by more fields on its line, and the record after it runs over into line "
                "2. Every three fields are read as one record, index x y, whatever the lines, so a "
                "file of four fields a line (index x y z) is read shifted.");
  // Twelve fields make four records, read as the format says.
  ASSERT_NE(window->GetModel()->GetMolecularModel(), nullptr);
  EXPECT_EQ(window->GetModel()->GetMolecularModel()->atoms.size(), 4u);
}

TEST_F(ReaderAdviceWindowTest, PatranPacketsSkippedAreShownInTheBox)
{
  // The log goes to the working directory: the scratch folder, not the build's.
  const BoxShots shots = Shots("patran_skipped");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path().toStdString());
  const QString path = scratch.filePath("skipped.out");
  const auto header = [](int it, int id, int iv, int kc, int n1 = 0, int n2 = 0)
  {
    return std::to_string(it) + " " + std::to_string(id) + " " + std::to_string(iv) + " " +
           std::to_string(kc) + " " + std::to_string(n1) + " " + std::to_string(n2) + " 0 0 0\n";
  };
  std::string text = header(25, 0, 0, 1) + "skipped packets\n" + header(26, 0, 0, 1, 4, 1) + "s\n";
  const char* corners[4] = {"0 0 0", "1 0 0", "0 1 0", "0 0 1"};
  for (int id = 1; id <= 4; ++id)
  {
    text += header(1, id, 0, 2) + corners[id - 1] + "\n1G 6 0 0 000000\n";
  }
  text += header(6, 1, 0, 2) + "a\nb\n" + header(2, 1, 5, 2) + "4 0 0 0 0.0 0.0 0.0\n1 2 3 4\n" +
          header(99, 0, 0, 1);
  WriteText(path, text);
  BoxSeen seen;
  CoutCapture status;
  EXPECT_EQ(RunAction(window.get(), "Load FEM",
                      {ChooseFile(path, PatranTypeIndex), ReadBox(&seen, shots)}),
            0);
  std::filesystem::current_path(previous);
  EXPECT_EQ(seen.title, "Model loaded with warnings");
  EXPECT_EQ(seen.text.toStdString(),
            "Warning: the file " + path.toStdString() +
                " holds 1 packet of a type this reader does not read (6), at line 17; it was "
                "skipped and copied to UnsupportedPkg.log in the working directory");
  EXPECT_NE(status.Text().find("-status of NTL : There where unsupported package types :{6, } "),
            std::string::npos);
  ASSERT_NE(window->GetModel()->GetProject(), nullptr);
  EXPECT_EQ(window->GetModel()->GetProject()->elements.size(), 1u);
}

} // namespace
