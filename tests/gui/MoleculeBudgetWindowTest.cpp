#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/VtkMolecule/cVtkMoleculeModelSource.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CMemoryBudget.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "import/baseMolecularModel.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/ExitRemovingFolder.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkActorCollection.h>
#include <vtkGlyph3D.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{

const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);

// Reads the box's text and keeps a picture of it before closing it.
ModalDriver::Handler ReadMessage(QString* text, const QString& picture)
{
  auto seen = std::make_shared<BoxSeen>();
  const ModalDriver::Handler read = ReadBox(seen.get(), {picture, {}, nullptr});
  return [=](QWidget* modal)
  {
    read(modal);
    *text = seen->text;
  };
}

struct RefusalCase
{
  const char* name;
  const char* earlierFile; // null: no earlier load
  vtkIdType earlierAtoms;
};

class MoleculeBudgetWindowTest
    : public WindowTest<TestWindow, ::testing::TestWithParam<RefusalCase>>
{
protected:
  void TearDown() override { CMemoryBudget::SetBytes(0); }

  int LoadMolecules(std::vector<ModalDriver::Handler> handlers)
  {
    return RunAction(window.get(), "&Load Molecules", std::move(handlers));
  }
};

// 1000 atoms need 16 MB of spheres; the budget is 1 MB.
TEST_P(MoleculeBudgetWindowTest, FileBeyondTheBudgetIsRefusedWithItsMessage)
{
  const RefusalCase& c = GetParam();
  new_version::CVTKFemProjScene* scene = window->GetScene();
  if (c.earlierFile != nullptr)
  {
    ASSERT_EQ(LoadMolecules({ChooseFile(DataDir + "/molecules/" + c.earlierFile)}), 0);
  }
  GLW::baseMolecularModel* earlier = window->GetModel()->GetMolecularModel();
  cVtkGlyph3D* earlierView = scene->GetMoleculeView();

  const QString large = scratch.filePath("large.atm");
  {
    std::ofstream out(QFile::encodeName(large).constData());
    for (int i = 0; i < 1000; ++i)
    {
      out << i + 1 << ' ' << 3 * (i % 40) << ' ' << 3 * (i / 40) << '\n';
    }
  }
  CMemoryBudget::SetBytes(1024 * 1024);
  QString message;
  const std::string name = std::string("MoleculeBudget_") + c.name;
  EXPECT_EQ(LoadMolecules({ChooseFile(large),
                           ReadMessage(&message, QString::fromStdString(name + "_box.png"))}),
            0);
  EXPECT_EQ(message, "Cannot show 1000 atoms: their spheres would need 16 MB, more than the "
                     "1.0 MB this machine allows for one load");

  EXPECT_EQ(window->GetModel()->GetMolecularModel(), earlier);
  EXPECT_EQ(scene->GetMoleculeView(), earlierView);
  vtkActorCollection* actors = scene->GetRenderer()->GetActors();
  if (earlier != nullptr)
  {
    EXPECT_EQ(earlier->atoms.size(), std::size_t(c.earlierAtoms));
    ASSERT_NE(earlierView, nullptr);
    EXPECT_EQ(scene->GetMoleculeSource()->GetModel(), earlier);
    EXPECT_TRUE(actors->IsItemPresent(earlierView->GetActor()));
    auto* input = vtkPolyData::SafeDownCast(earlierView->GetGlyphFilter()->GetInput());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetNumberOfPoints(), c.earlierAtoms);
  }
  else
  {
    EXPECT_EQ(earlierView, nullptr);
    EXPECT_EQ(actors->GetNumberOfItems(), 0);
  }

  CapturedVtkOutput vtkOutput;
  window->UpdateModelView();
  QApplication::processEvents();
  EXPECT_TRUE(window->grab().toImage().save(QString::fromStdString(name + ".png")));
  EXPECT_EQ(vtkOutput.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Earlier, MoleculeBudgetWindowTest,
                         ::testing::Values(RefusalCase{"NoMolecules", nullptr, 0},
                                           RefusalCase{"ThreeAtoms", "three_crlf.atm", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Run in a process of its own: reads a file of a million atoms (16 MB of records) with 4 MB of
// address space to spare. Prints the load's message and gives 0 when it was refused and no model
// became current.
int ReadIntoTooLittleMemory(const std::string& file)
{
  cKorvanModelVTK model;
  std::string message;
  // The budget follows the capped address space and would refuse the file by its size before
  // reading; this is about the read that runs out of memory all the same.
  CMemoryBudget::SetBytes(std::uint64_t(1) << 50);
  {
    AddressSpaceCap cap(std::size_t(4) << 20);
    if (!cap.IsActive())
      return 2;
    try
    {
      model.LoadMolecules(file.c_str());
    }
    catch (const std::runtime_error& error)
    {
      message = error.what();
    }
  }
  std::fprintf(stderr, "read: %s\n", message.c_str());
  return !message.empty() && model.GetMolecularModel() == nullptr ? 0 : 1;
}

TEST(MoleculeReadDeathTest, ReadThatRunsOutOfMemoryNamesTheFileAndTheAtomsRead)
{
  if (!AddressSpaceCap::FailsAllocations())
  {
    GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
  }
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const std::string file = QFile::encodeName(scratch.filePath("million.atm")).toStdString();
  {
    std::ofstream out(file);
    for (int i = 0; i < 1000000; ++i)
    {
      out << i + 1 << " 1 2\n";
    }
  }
  // The child runs the test again from the start, in a scratch folder of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitRemovingFolder(QFile::encodeName(scratch.path()).toStdString(),
                                 ReadIntoTooLittleMemory(file)),
              ::testing::ExitedWithCode(0),
              "read: Cannot read /[^ ]*/million\\.atm: the memory ran out after [0-9]+ atoms\n");
}

} // namespace
