// Gmsh files opened through the window's own open action: one cut short shows its model and a
// warning box naming what was not read; one with a 10 MB word shows an error box of ordinary
// size. The boxes, and the screen with them, are saved beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkSimpleObject.h"
#include "fe/CFEMProject1.h"
#include "gui/MyFileDialog.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "tests/gui/ModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkDataSet.h>
#include <vtkMapper.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{

const int GmshFileType = 1;

// What a message box showed, read while it was up.
struct ShownBox
{
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QSize size;
  bool modelShownBehind = false;
};

ModalDriver::Handler ChooseFile(const QString& path)
{
  return [=](QWidget* modal)
  {
    auto* dialog = qobject_cast<MyFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    dialog->GetFileTypeBox()->setCurrentIndex(GmshFileType);
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setText(file.fileName());
    static_cast<QDialog*>(dialog)->accept();
  };
}

// Reads the box, saves it and the whole screen under the name, and closes it.
ModalDriver::Handler ReadBox(ShownBox* shown, const QString& shotName, cKorvanVtkWindow* window)
{
  return [=](QWidget* modal)
  {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    shown->title = box->windowTitle();
    // Zero-width spaces only let the box wrap a long word; what it says is the rest.
    shown->text = box->text().remove(QChar(0x200B));
    shown->icon = box->icon();
    shown->size = box->frameGeometry().size();
    shown->modelShownBehind = window->GetScene()->GetFemView() != nullptr &&
                              window->GetScene()->GetFemView()->GetProject() != nullptr;
    EXPECT_TRUE(box->grab().save(shotName + "_box.png"));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(shotName + "_screen.png"));
    box->accept();
  };
}

class LoadWarningsWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scratch.isValid());
    window = std::make_unique<cKorvanVtkWindow>();
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Opens the file with the "Load FEM" action; modal widgets answered in order.
  void Open(const QString& path, const ModalDriver::Handler& boxHandler)
  {
    QAction* load = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
    {
      load = action->text() == "Load FEM" ? action : load;
    }
    ASSERT_NE(load, nullptr);
    ModalDriver driver({ChooseFile(path), boxHandler});
    load->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(driver.Unexpected(), 0);
  }

  QString Write(const QString& name, const std::string& text)
  {
    const QString path = scratch.filePath(name);
    std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
    out << text;
    return path;
  }

  QTemporaryDir scratch;
  std::unique_ptr<cKorvanVtkWindow> window;
};

TEST_F(LoadWarningsWindowTest, TruncatedFileLoadsDrawsAndShowsItsWarning)
{
  ShownBox shown;
  Open(QString(KORVAN_TEST_DATA) + "/gmsh/tet_fields_cut.msh",
       ReadBox(&shown, "LoadWarnings_truncated", window.get()));

  EXPECT_EQ(shown.title, "Model loaded with warnings");
  EXPECT_EQ(shown.text.toStdString(), "Warning: the file was read up to line 441 column 1; the "
                                      "rest (an $ElementData section) was not read");
  EXPECT_EQ(shown.icon, QMessageBox::Warning);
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

TEST_F(LoadWarningsWindowTest, TenMegabyteWordShowsAnOrdinaryErrorBox)
{
  const std::string word(10000000, 'w');
  const QString path = Write("long_word.msh", "$MeshFormat\n2.2 " + word + " 8\n$EndMeshFormat\n");
  ShownBox shown;
  const auto start = std::chrono::steady_clock::now();
  Open(path, ReadBox(&shown, "LoadWarnings_long_word", window.get()));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "10 MB word: box closed after " << seconds << " s\n";

  EXPECT_EQ(shown.text.toStdString(), "parse error at file  line 2 column 5\n'2.2 " +
                                          std::string(76, 'w') +
                                          "... (10000006 characters)'\n     ^- here");
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_GT(shown.size.width(), 0);
  EXPECT_LT(shown.size.width(), screen.width());
  EXPECT_LT(shown.size.height(), screen.height() / 2);
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
}

} // namespace
