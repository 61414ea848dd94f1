// Molecule files that fail or load only in part, chosen in the window's dialog after a good
// one: each gives its box at once, a failed load leaves the earlier spheres drawn where they
// were, and a file read in part draws what it read. The boxes and the window behind them are
// saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/VtkMolecule/cVtkMoleculeModelSource.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CMemoryBudget.h"
#include "fe/MessageText.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "import/baseMolecularModel.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/FifoWriter.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkActorCollection.h>
#include <vtkGlyph3D.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);

// The atoms that reach the spheres of the molecule view in the renderer, one point each; null
// without the view.
vtkPolyData* DrawnAtomPoints(const cKorvanVtkWindow& window)
{
  new_version::CVTKFemProjScene* scene = window.GetScene();
  cVtkGlyph3D* view = scene->GetMoleculeView();
  if (view == nullptr || !scene->GetRenderer()->GetActors()->IsItemPresent(view->GetActor()))
  {
    return nullptr;
  }
  return vtkPolyData::SafeDownCast(view->GetGlyphFilter()->GetInput());
}

std::string Records(int first, int count)
{
  std::string text;
  for (int i = first; i < first + count; ++i)
  {
    text += std::to_string(i) + " " + std::to_string(3 * (i % 40)) + " " +
            std::to_string(3 * (i / 40)) + "\n";
  }
  return text;
}

// Fixed-width records, 25 bytes each.
std::string WideRecords(int count)
{
  std::string text;
  char record[32];
  for (int i = 1; i <= count; ++i)
  {
    std::snprintf(record, sizeof record, "%6d %8.3f %8.3f\n", i, 0.5 * (i % 80), 0.5 * (i / 80));
    text += record;
  }
  return text;
}

std::string DataFile(const char* name)
{
  QFile file(DataDir + "/" + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// How each file is made in the scratch folder.
enum class Make
{
  Text,
  Fifo,
  NoPermission
};

struct FailedLoadCase
{
  const char* name;
  Make make;
  std::string content;
  // The budget set for the load; 0 keeps the machine's.
  std::uint64_t budget;
  // The box's text, FILE standing for the file's name as messages show it.
  std::string box;
  // Atoms drawn after the load; 0 when it fails and the earlier three stay.
  std::size_t atomsRead;
};

// Failure messages name the case, not its bytes.
void PrintTo(const FailedLoadCase& c, std::ostream* os)
{
  *os << c.name;
}

class MoleculeLoadWindowTest
    : public WindowTest<TestWindow, ::testing::TestWithParam<FailedLoadCase>>
{
protected:
  void TearDown() override { CMemoryBudget::SetBytes(0); }

  int LoadMolecules(std::vector<ModalDriver::Handler> handlers)
  {
    return RunAction(window.get(), "&Load Molecules", std::move(handlers));
  }

  QImage View()
  {
    window->UpdateModelView();
    QApplication::processEvents();
    return window->GetVtkWidget()->grab().toImage();
  }

  // Atoms drawn, -1 without the molecule view.
  vtkIdType DrawnAtoms() const
  {
    vtkPolyData* atoms = DrawnAtomPoints(*window);
    return atoms != nullptr ? atoms->GetNumberOfPoints() : -1;
  }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
  {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

TEST_P(MoleculeLoadWindowTest, BoxAtOnceAndTheEarlierSpheresStayUnlessAPartWasRead)
{
  const FailedLoadCase& c = GetParam();
  if (c.make == Make::NoPermission && ::geteuid() == 0)
  {
    GTEST_SKIP() << "root reads a file without read permission";
  }
  ASSERT_EQ(LoadMolecules({ChooseFile(DataDir + "/molecules/three_crlf.atm")}), 0);
  cKorvanModelVTK* model = window->GetModel();
  GLW::baseMolecularModel* earlier = model->GetMolecularModel();
  ASSERT_NE(earlier, nullptr);
  cVtkGlyph3D* earlierView = window->GetScene()->GetMoleculeView();
  ASSERT_EQ(DrawnAtoms(), 3);
  const QImage before = View();
  ASSERT_GT(DrawnShare(window->GetVtkWidget()), 0.01);

  const QString path = scratch.filePath(QString::fromLatin1(c.name) + ".atm");
  const QByteArray name = QFile::encodeName(path);
  // A FIFO with a writer that comes at once: were it opened as a plain stream, that open would
  // block the window until some writer came, and the test would hang instead of failing.
  std::optional<FifoWriter> fifo;
  switch (c.make)
  {
  case Make::Text:
    WriteText(path, c.content);
    break;
  case Make::Fifo:
    fifo.emplace(name.toStdString(), c.content);
    ASSERT_EQ(::access(name.constData(), F_OK), 0);
    break;
  case Make::NoPermission:
    WriteText(path, c.content);
    ASSERT_EQ(::chmod(name.constData(), 0), 0);
    break;
  }
  if (c.budget != 0)
  {
    CMemoryBudget::SetBytes(c.budget);
  }

  BoxSeen seen;
  const QString shots = QStringLiteral("MoleculeLoad_") + c.name;
  ASSERT_EQ(
      LoadMolecules({ChooseFile(path),
                     ReadBox(&seen, {shots + "_box.png", shots + "_window.png", window.get()})}),
      0);
  EXPECT_EQ(seen.text.toStdString(), Replaced(c.box, "FILE", QuoteFileName(name.toStdString())));

  if (c.atomsRead == 0)
  {
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(model->GetMolecularModel(), earlier);
    EXPECT_EQ(earlier->atoms.size(), 3u);
    EXPECT_EQ(window->GetScene()->GetMoleculeView(), earlierView);
    EXPECT_EQ(window->GetScene()->GetMoleculeSource()->GetModel(), earlier);
    EXPECT_EQ(DrawnAtoms(), 3);
    EXPECT_LT(ChangedShare(before, View()), 0.001);
  }
  else
  {
    EXPECT_EQ(seen.title, "Model loaded with warnings");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    GLW::baseMolecularModel* read = model->GetMolecularModel();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->atoms.size(), c.atomsRead);
    EXPECT_EQ(window->GetScene()->GetMoleculeSource()->GetModel(), read);
    EXPECT_EQ(DrawnAtoms(), vtkIdType(c.atomsRead));
    EXPECT_GT(ChangedShare(before, View()), 0.01);
  }
  EXPECT_TRUE(window->grab().save(shots + "_after.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MoleculeLoadWindowTest,
    ::testing::Values(
        FailedLoadCase{"Garbage", Make::Text, "\n\x89PNG\r\n\x1a\n not atoms\n", 0,
                       "No atom can be read from FILE: at line 2, the index of the first record "
                       "is not a whole number",
                       0},
        FailedLoadCase{"WordForTheFirstX", Make::Text, "\n\n1 C 0\n2 1 1\n", 0,
                       "No atom can be read from FILE: at line 3, the x coordinate of the first "
                       "record is not a number",
                       0},
        FailedLoadCase{"Empty", Make::Text, " \r\n\r\n", 0,
                       "No atom can be read from FILE: the file holds no record", 0},
        FailedLoadCase{"FirstRecordCutShort", Make::Text, "\n1 2.5", 0,
                       "No atom can be read from FILE: the file ends inside its first record, at "
                       "line 2",
                       0},
        FailedLoadCase{"Fifo", Make::Fifo, "", 0, "Cannot open FILE: Not a regular file", 0},
        FailedLoadCase{"NoReadPermission", Make::NoPermission, "1 0 0\n", 0,
                       "Cannot open FILE: Permission denied", 0},
        // 6400 records of 25 bytes: read, they would be refused as 6400 atoms.
        FailedLoadCase{"PastTheBudget", Make::Text, WideRecords(6400), 1024 * 1024,
                       "Cannot load FILE: a file of 156 KB holds some 625 atoms or more, whose "
                       "spheres would need 9.8 MB, more than the 1.0 MB this machine allows for "
                       "one load",
                       0},
        FailedLoadCase{"BadFieldAtLine1501", Make::Text, Records(1, 1500) + "1501 1.0 O\n", 0,
                       "Warning: the file FILE was read up to line 1501, where the y coordinate "
                       "of a record is not a number; the 1500 atoms before it were read",
                       1500},
        FailedLoadCase{"LastRecordCutShort", Make::Text, Records(1, 20) + "21 3", 0,
                       "Warning: the file FILE ends inside the record at line 21; the 20 atoms "
                       "before it were read",
                       20},
        // Model files chosen for molecules, as the dialog's kept name makes easy: the refusal
        // or the junk atoms come with the type the file looks like.
        FailedLoadCase{"GmshMeshAsMolecules", Make::Text, DataFile("gmsh/hex_box.msh"), 0,
                       "No atom can be read from FILE: at line 1, the index of the first record "
                       "is not a whole number\nHint: the file FILE looks like a Gmsh mesh file "
                       "(its first line is '$MeshFormat'), but was read as molecules: load it "
                       "with Load FEM and choose \"Gmsh format\" in the file-type box of the "
                       "open dialog, or --format gmsh for fesolve.",
                       0},
        FailedLoadCase{"PatranModelAsMolecules", Make::Text, DataFile("patran/block_4x2x2.out"), 0,
                       "Warning: the file FILE was read up to line 2, where the index of a "
                       "record is not a whole number; the 3 atoms before it were read\nHint: the "
                       "file FILE looks like a Patran neutral file (its first line is '25       "
                       "0       0       1       0       0       0       0       0'), but was read "
                       "as molecules: load it with Load FEM and choose \"Patran NTL format\" in "
                       "the file-type box of the open dialog, or --format patran for fesolve.",
                       3}),
    [](const auto& info) { return std::string(info.param.name); });

// The README's example: records "index x y", drawn at z = 0, and a second file replaces the
// first set. Pictures of both go beside the test program.
class MoleculeExampleWindowTest : public WindowTest<TestWindow>
{
};

TEST_F(MoleculeExampleWindowTest, DrawnFlatAndReplacedByTheNextFile)
{
  struct Step
  {
    const char* file;
    std::vector<std::array<double, 2>> atoms;
  };
  const Step steps[] = {
      {"hexagon.atm",
       {{0.0, 0.0}, {3.0, 0.0}, {1.5, 2.6}, {-1.5, 2.6}, {-3.0, 0.0}, {-1.5, -2.6}, {1.5, -2.6}}},
      {"three_crlf.atm", {{0.5, 0.25}, {1.0, 0.75}, {2.0, 1.5}}},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.file);
    ASSERT_EQ(RunAction(window.get(), "&Load Molecules",
                        {ChooseFile(DataDir + "/molecules/" + step.file)}),
              0);
    ASSERT_EQ(window->GetModel()->GetMolecularModel()->atoms.size(), step.atoms.size());
    vtkPolyData* drawn = DrawnAtomPoints(*window);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->GetNumberOfPoints(), vtkIdType(step.atoms.size()));
    for (vtkIdType i = 0; i < drawn->GetNumberOfPoints(); ++i)
    {
      double p[3];
      drawn->GetPoint(i, p);
      EXPECT_DOUBLE_EQ(p[0], step.atoms[std::size_t(i)][0]) << "atom " << i;
      EXPECT_DOUBLE_EQ(p[1], step.atoms[std::size_t(i)][1]) << "atom " << i;
      EXPECT_EQ(p[2], 0.0) << "atom " << i;
    }
    window->UpdateModelView();
    QApplication::processEvents();
    EXPECT_GT(DrawnShare(window->GetVtkWidget()), 0.01);
    EXPECT_TRUE(window->grab().save(QStringLiteral("MoleculeExample_") + step.file + ".png"));
  }
}

} // namespace
