/*
 * Tests of the main window through its own actions: menus, actions, docks, icons and the file
 * dialog, then opening models of each file type, refused files that keep the previous model,
 * solving and its errors, molecules, clipping planes, rendering and quitting, plus the
 * command-line argument. Each test gets a fresh window and a scratch directory from the WindowTest
 * fixture. Run triggers an action whose modal widgets are answered in order by ModalDriver
 * handlers: ChooseFile fills the open dialog, and ReadMessage reads a box and closes it. Models
 * are checked through the window's model, scene, project tree and VTK widget, and screenshots are
 * saved under relative names.
 */
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/CVTKScene.h"
#include "Vtk/VtkMolecule/cVtkMoleculeModelSource.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkPlaneClipperClbk.h"
#include "fe/CDOF.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "gui/CommandLineArgument.h"
#include "gui/MyFileDialog.h"
#include "gui/QtFEMProjModel.h"
#include "gui/QtFEMProjPanel.h"
#include "gui/QtMaterialEditor.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "gui/cVTKRendererControl.h"
#include "import/baseMolecularModel.h"
#include "tests/gui/ModalDriver.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/FileText.h"
#include "tests/support/TextLines.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QResource>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkClipDataSet.h>
#include <vtkCommand.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkPlane.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarWidget.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Root of the test data, taken from the KORVAN_TEST_DATA macro the build defines.
const QString DataDir = QStringLiteral(KORVAN_TEST_DATA);

// Reads a box through ReadBox and then copies its text, and its title when asked, into the
// caller's strings. The BoxSeen is held by a shared pointer that the returned lambda copies, so it
// lives as long as the handler does inside the driver, after this function has returned. The
// caller's strings must outlive the run of the action.
ModalDriver::Handler ReadMessage(QString* text, QString* title = nullptr)
{
  auto seen = std::make_shared<BoxSeen>();
  const ModalDriver::Handler read = ReadBox(seen.get());
  return [=](QWidget* modal)
  {
    read(modal);
    *text = seen->text;
    if (title != nullptr)
    {
      *title = seen->title;
    }
  };
}

// The path goes through QFile::encodeName, so a name with non-ASCII letters reaches the
// std::string reader in the local 8-bit encoding.
std::string ReadText(const QString& path)
{
  return FileText(QFile::encodeName(path).toStdString());
}

// Replaces only the first match. When `from` is absent the text comes back unchanged, so a test
// whose pattern no longer matches writes the data file as it is. For example, Replaced("title
// cube", "title", "bogus") gives "bogus cube".
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  if (at != std::string::npos)
  {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Fixture helpers over the TestWindow. Each opening helper passes its handlers to RunAction, and
// the tests expect it to return 0.
class MainWindowTest : public WindowTest<TestWindow>
{
protected:
  // Finds the window's action by its text, with the '&' of a mnemonic included, as in "&Quit".
  QAction* Action(const QString& text) const { return FindAction(window.get(), text); }

  // Triggers an action whose slot runs modal widgets, answered in order by the handlers.
  int Run(const QString& actionText, std::vector<ModalDriver::Handler> handlers)
  {
    return RunAction(window.get(), actionText, std::move(handlers));
  }

  // Answers only the file dialog. A load that goes on to show a box has no handler left to read
  // that box.
  int OpenFem(const QString& path, int fileType)
  {
    return Run("Load FEM", {ChooseFile(path, fileType)});
  }

  // Opens a model whose load must fail; the message box's text.
  QString OpenFemExpectingMessage(const QString& path, int fileType)
  {
    // Stays empty when no box was read.
    QString message;
    EXPECT_EQ(Run("Load FEM", {ChooseFile(path, fileType), ReadMessage(&message)}), 0);
    return message;
  }

  cVtkFemViewObject* FemView() const { return window->GetScene()->GetFemView(); }

  // True only when the glyph object exists, has been added to the scene and is visible. Before a
  // solve there are no arrows, so this is false.
  bool ArrowsShown() const
  {
    cVtkGlyph3D* arrows = FemView()->GetArrows();
    return arrows != nullptr && window->GetScene()->HasViewObject(arrows) && arrows->Visible;
  }

  // Empty when there is no field, so a before and after comparison also works on a model that has
  // no field yet.
  std::string ScalarTitle() const
  {
    cScalarField* field = FemView()->GetScalarField();
    return field != nullptr ? field->GetTitle() : std::string();
  }

  // The first two columns of a top-level row in the project tree, such as {"Nodes", "8"}. When no
  // model is loaded the list is empty, and it never equals an expected row.
  QStringList TopRow(int row) const
  {
    QtFEMProjModel* model = window->GetProjectPanel()->GetModel();
    if (model == nullptr)
    {
      return {};
    }
    return {model->index(row, 0).data().toString(), model->index(row, 1).data().toString()};
  }

  // Brings the view up to date and lets the events run before grabbing, so the image shows the
  // current render. The ASSERT inside this void helper only returns from the helper; the test
  // itself goes on.
  void SaveScreenshot(const QString& name)
  {
    window->UpdateModelView();
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(name));
  }

  // Whether the VTK widget shows anything but the background around its centre.
  bool ViewShowsSomething()
  {
    window->UpdateModelView();
    QApplication::processEvents();
    QVTKOpenGLNativeWidget* widget = window->GetVtkWidget();
    const QImage image = widget->grab().toImage();
    int differing = 0;
    for (int dy = -20; dy <= 20; dy += 10)
    {
      for (int dx = -20; dx <= 20; dx += 10)
      {
        differing +=
            !IsBackground(image.pixelColor(image.width() / 2 + dx, image.height() / 2 + dy));
      }
    }
    return differing > 0;
  }

  QString Data(const char* file) const { return DataDir + "/" + file; }
};

// `actions` lists a menu's entries in order, with "-" standing for a separator.
struct MenuCase
{
  QString title;
  QStringList actions;
};

// The number of menus is asserted first, so indexing menus[m] stays inside the list. The trace
// names the menu in which a difference was found.
TEST_F(MainWindowTest, MenusReadInOrder)
{
  const std::vector<MenuCase> expected = {
      {"&File", {"Load FEM", "&Load Molecules", "&Quit"}},
      {"&View", {"File", "-", "Scene objects", "What/How Display", "Fem Project"}},
      {"Solve", {"Solve FEM"}},
      {"Settings", {"Immediate Mode"}},
      {"Tools", {"&Make Clipping Plane"}},
      {"&Help", {"&About", "&About Qt"}},
  };
  const QList<QAction*> menus = window->menuBar()->actions();
  ASSERT_EQ(menus.size(), static_cast<int>(expected.size()));
  for (std::size_t m = 0; m < expected.size(); ++m)
  {
    SCOPED_TRACE(expected[m].title.toStdString());
    EXPECT_EQ(menus[m]->text(), expected[m].title);
    ASSERT_NE(menus[m]->menu(), nullptr);
    QStringList texts;
    for (QAction* action : menus[m]->menu()->actions())
    {
      texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts, expected[m].actions);
  }
}

struct ActionCase
{
  QString text;
  QString toolTip;
  QString shortcut;
  bool checkable;
  bool onToolBar;
};

TEST_F(MainWindowTest, ActionsCarryTooltipsShortcutsAndChecks)
{
  // The tooltip texts are checked exactly as the window sets them, letter for letter.
  const std::vector<ActionCase> cases = {
      {"Load FEM", "Loading fem data from file", "Ctrl+F", false, true},
      {"Solve FEM", "Solve fem problem", "Ctrl+S", false, false},
      {"&Load Molecules", "Load molecules", "Ctrl+M", false, false},
      {"&Make Clipping Plane", "Make Clipping Plane", "Ctrl+P", false, false},
      {"&About", "About...", "", false, false},
      {"&About Qt", "About Qt...", "", false, false},
      {"Immediate Mode", "Toggle immediate mode for OpneGL rndering", "", true, false},
      {"&Quit", "Quit", "", false, false},
  };
  const QList<QToolBar*> toolBars = window->findChildren<QToolBar*>();
  ASSERT_EQ(toolBars.size(), 1);
  EXPECT_EQ(toolBars[0]->windowTitle(), "File");
  for (const ActionCase& c : cases)
  {
    SCOPED_TRACE(c.text.toStdString());
    QAction* action = Action(c.text);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->parent(), window.get());
    EXPECT_EQ(action->toolTip(), c.toolTip);
    EXPECT_EQ(action->shortcut(), QKeySequence(c.shortcut));
    EXPECT_EQ(action->isCheckable(), c.checkable);
    EXPECT_EQ(toolBars[0]->actions().contains(action), c.onToolBar);
    // Only "Load FEM" has an icon; every other action's icon is null.
    EXPECT_EQ(action->icon().isNull(), c.text != "Load FEM");
  }
  // Both images are converted to ARGB32, so the pixels are compared and not the formats the images
  // happen to be stored in.
  EXPECT_EQ(
      Action("Load FEM")->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
      QImage(":/images/save.png").convertToFormat(QImage::Format_ARGB32));
}

TEST_F(MainWindowTest, WindowHasTitleStatusDocksAndVtkWidget)
{
  EXPECT_EQ(window->windowTitle(), "Visualisation application");
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window->statusBar()->currentMessage(), "Ready");
  ASSERT_NE(window->centralWidget(), nullptr);
  EXPECT_EQ(window->centralWidget(), window->GetVtkWidget());
  EXPECT_EQ(window->centralWidget()->objectName(), "vtkWidget");
  EXPECT_TRUE(window->centralWidget()->isEnabled());

  const QStringList titles = {"Scene objects", "What/How Display", "Fem Project"};
  // The three docks are expected in this order, with their titles and widgets matched by index.
  QList<QDockWidget*> docks = window->findChildren<QDockWidget*>();
  ASSERT_EQ(docks.size(), 3);
  for (int i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(titles[i].toStdString());
    EXPECT_EQ(docks[i]->windowTitle(), titles[i]);
    EXPECT_EQ(window->dockWidgetArea(docks[i]), Qt::LeftDockWidgetArea);
    EXPECT_EQ(docks[i]->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  }
  // The renderer control scrolls inside its dock when the window is too low for it.
  auto* sceneObjectsScroll = qobject_cast<QScrollArea*>(docks[0]->widget());
  ASSERT_NE(sceneObjectsScroll, nullptr);
  EXPECT_EQ(sceneObjectsScroll->widget(), window->GetRendererControl());
  // The "What/How Display" dock holds no widget.
  EXPECT_EQ(docks[1]->widget(), nullptr);
  EXPECT_EQ(docks[2]->widget(), window->GetProjectPanel());
  EXPECT_EQ(window->GetProjectPanel()->parent(), docks[2]);
}

// Each icon must be stored in the resources uncompressed and must load as a 32 x 32 image with 32
// bits per pixel and an alpha channel.
TEST_F(MainWindowTest, IconsAreCompiledInUncompressed)
{
  for (const char* name : {"new.png", "print.png", "save.png", "undo.png"})
  {
    SCOPED_TRACE(name);
    const QString path = QStringLiteral(":/images/") + name;
    QResource resource(path);
    ASSERT_TRUE(resource.isValid());
    EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.depth(), 32);
  }
}

TEST_F(MainWindowTest, FileDialogOffersThreeFileTypes)
{
  MyFileDialog* dialog = window->GetFileDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->parent(), window.get());
  EXPECT_EQ(dialog->windowTitle(), "Open File...");
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  const QStringList filters = dialog->nameFilters();
  ASSERT_EQ(filters.size(), 3);
  EXPECT_EQ(filters[0], "Text files (*.txt)");
  EXPECT_EQ(filters[1], "Molecule data (*.atm)");
  EXPECT_EQ(filters[2].trimmed(), "All Files (*)");

  // The type box is separate from the name filters, and fileType() follows its current index: 0
  // native, 1 Gmsh, 2 Patran. The other tests pass these same numbers as file types.
  QComboBox* types = dialog->GetFileTypeBox();
  ASSERT_NE(types, nullptr);
  // The box takes no typing: the type read is the selected entry's.
  EXPECT_FALSE(types->isEditable());
  EXPECT_EQ(types->lineEdit(), nullptr);
  const QStringList texts = {"Native Korvan format", "Gmsh format", "Patran NTL format"};
  ASSERT_EQ(types->count(), 3);
  EXPECT_EQ(types->currentIndex(), 0);
  EXPECT_EQ(dialog->fileType(), 0);
  // Counting down from 2 means each call moves the index away from the previous one, so every
  // check sees a real change. The loop ends back on 0.
  for (int i = 2; i >= 0; --i)
  {
    EXPECT_EQ(types->itemText(i), texts[i]);
    types->setCurrentIndex(i);
    EXPECT_EQ(dialog->fileType(), i);
  }
  // Keystrokes on the box choose among its entries and never change their names: "ffff" (no
  // entry begins with an f) leaves the native format selected and named as it was, the down
  // arrow selects the Gmsh entry, and the type read is the selected entry's.
  types->setCurrentIndex(0);
  QTest::keyClicks(types, "ffff");
  EXPECT_EQ(types->currentText(), "Native Korvan format");
  EXPECT_EQ(dialog->fileType(), 0);
  QTest::keyClick(types, Qt::Key_Down);
  EXPECT_EQ(types->currentText(), "Gmsh format");
  EXPECT_EQ(dialog->fileType(), 1);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(types->itemText(i), texts[i]);
  }
}

// The action is toggled twice, which leaves the immediate-mode flag where it started for the tests
// that run later.
TEST_F(MainWindowTest, ImmediateModeActionFollowsTheFlag)
{
  QAction* action = Action("Immediate Mode");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->isChecked(), IsImmediateMode());
  const bool start = IsImmediateMode();
  action->toggle();
  EXPECT_EQ(IsImmediateMode(), !start);
  EXPECT_EQ(action->isChecked(), !start);
  action->toggle();
  EXPECT_EQ(IsImmediateMode(), start);
}

// `fileType` is the index in the dialog's type box. `drawable` says whether the view should show
// anything once the model is open.
struct OpenCase
{
  const char* file;
  int fileType;
  QStringList nodesRow;
  QStringList elementsRow;
  bool drawable;
};

TEST_F(MainWindowTest, EachFileTypeOpensThroughTheDialog)
{
  const std::vector<OpenCase> cases = {
      {"native/cube_uniaxial.txt", 0, {"Nodes", "8"}, {"Elements", "1"}, true},
      {"gmsh/tet_fields.msh", 1, {"Nodes", "45"}, {"Elements", "100"}, true},
      {"patran/unit_block.out", 2, {"Nodes", "9"}, {"Elements", "2"}, true},
  };
  for (const OpenCase& c : cases)
  {
    SCOPED_TRACE(c.file);
    std::string output;
    {
      // The capture ends with its block, so the text is taken before any later assertion prints.
      CoutCapture capture;
      EXPECT_EQ(OpenFem(Data(c.file), c.fileType), 0);
      output = capture.Text();
    }
    CFEMProject1* project = window->GetModel()->GetProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(TopRow(0), c.nodesRow);
    EXPECT_EQ(TopRow(1), c.elementsRow);
    EXPECT_EQ(FemView()->GetProject(), project);

    // One timing line, after whatever the reader wrote.
    const std::vector<std::string> lines = Lines(output);
    // Counts the lines that start with "Model loaded in ". Exactly one must appear, and it must be
    // the last line, after anything the reader printed.
    int timingLines = 0;
    for (const std::string& line : lines)
    {
      timingLines += line.rfind("Model loaded in ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(timingLines, 1) << output;
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    ASSERT_EQ(last.rfind("Model loaded in ", 0), 0u) << output;
    EXPECT_EQ(last.back(), ' ');
    // "Model loaded in " is 16 characters long, so the rest of the line is the time in seconds
    // that stod reads.
    EXPECT_GE(std::stod(last.substr(16)), 0.0);
    EXPECT_EQ(ViewShowsSomething(), c.drawable);
  }
}

// Choosing a row in the tree prints one line of "label : value". The material editor is shown only
// while the material row is current. Row 2 of the top level holds the materials, and index(6, 1,
// nodes row) is the value column of node 6.
TEST_F(MainWindowTest, ProjectTreeEchoesTheCurrentRow)
{
  ASSERT_EQ(OpenFem(Data("native/cube_uniaxial.txt"), 0), 0);
  QtFEMProjPanel* panel = window->GetProjectPanel();
  QtFEMProjModel* model = panel->GetModel();
  ASSERT_NE(model, nullptr);
  const QModelIndex materials = model->index(2, 0);
  struct EchoCase
  {
    QModelIndex index;
    std::string line;
    bool editorShown;
  };
  const std::vector<EchoCase> cases = {
      {model->index(0, 0), "Nodes : 8\n", false},
      {model->index(6, 1, model->index(0, 0)), "6 : [1,1,1]\n", false},
      {model->index(0, 0, materials), "steel : SolidIsotropic\n", true},
      {model->index(0, 0, model->index(0, 0, materials)), "E : 1000\n", false},
  };
  for (const EchoCase& c : cases)
  {
    CoutCapture capture;
    panel->GetTreeView()->setCurrentIndex(c.index);
    EXPECT_EQ(capture.Text(), c.line);
    if (c.editorShown)
    {
      ASSERT_NE(panel->GetMaterialEditor(), nullptr);
    }
    // Before a material row has been chosen the editor may not exist yet. It is checked only once
    // it does.
    if (panel->GetMaterialEditor() != nullptr)
    {
      EXPECT_EQ(panel->GetMaterialEditor()->isVisible(), c.editorShown) << c.line;
    }
  }
}

// A cancelled dialog leaves no model and no tree, and nothing is printed.
TEST_F(MainWindowTest, CancelledDialogLoadsNothing)
{
  CoutCapture capture;
  EXPECT_EQ(Run("Load FEM", {CancelDialog()}), 0);
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
  EXPECT_EQ(window->GetProjectPanel()->GetModel(), nullptr);
  EXPECT_EQ(capture.Text(), "");
}

// After each refused file, the previous cube's project and its tree model must be the same objects
// as before, and not copies of them. The messages name the line and the file.
TEST_F(MainWindowTest, BadFileShowsMessageAndKeepsPreviousModel)
{
  ASSERT_EQ(OpenFem(Data("native/cube_uniaxial.txt"), 0), 0);
  CFEMProject1* cube = window->GetModel()->GetProject();
  QtFEMProjModel* tree = window->GetProjectPanel()->GetModel();
  ASSERT_NE(cube, nullptr);
  ASSERT_NE(tree, nullptr);

  const QString badTitle = scratch.filePath("bad_title.txt");
  WriteText(badTitle, Replaced(ReadText(Data("native/cube_uniaxial.txt")), "title", "bogus"));
  struct BadCase
  {
    QString path;
    int fileType;
    QString message;
  };
  const std::vector<BadCase> cases = {
      {badTitle, 0,
       "FE exception: Title section expected at the begin of data file, instead of:bogus at line 1 "
       "of the file " +
           badTitle},
      {Data("native/bad_material.txt"), 0,
       "FE exception:unknown material type:SolidIso at line 16 of the file " +
           Data("native/bad_material.txt")},
  };
  for (const BadCase& c : cases)
  {
    SCOPED_TRACE(c.path.toStdString());
    CoutCapture capture;
    EXPECT_EQ(OpenFemExpectingMessage(c.path, c.fileType), c.message);
    EXPECT_EQ(capture.Text().find("Model loaded in"), std::string::npos);
    EXPECT_EQ(window->GetModel()->GetProject(), cube);
    EXPECT_EQ(window->GetProjectPanel()->GetModel(), tree);
    EXPECT_EQ(TopRow(0), QStringList({"Nodes", "8"}));
    EXPECT_EQ(FemView()->GetProject(), cube);
  }
  EXPECT_TRUE(ViewShowsSomething());
}

TEST_F(MainWindowTest, NonAsciiFileNameOpensThroughTheDialog)
{
  // The file name holds multi-byte UTF-8 letters. The title "cube" shows that the dialog's path
  // reached the reader and the file was read.
  const QString name =
      scratch.filePath(QString::fromUtf8("krychle_\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xa1.txt"));
  ASSERT_TRUE(QFile::copy(Data("native/cube_uniaxial.txt"), name));
  ASSERT_EQ(OpenFem(name, 0), 0);
  ASSERT_NE(window->GetModel()->GetProject(), nullptr);
  EXPECT_EQ(window->GetModel()->GetProject()->title, "cube");
}

// Builds a native file with one Serendip3D_20 element of 20 nodes, which the view has no cell for.
// Node i sits at (i % 3, i / 3 % 3, i / 9) times 0.5; for example, node 19 is at (0.5, 0, 1). The
// element lists the nodes 0 to 19. The refusal comes before the tree is filled, so no project,
// tree or view project is left behind.
TEST_F(MainWindowTest, UndrawableFamilyIsRefusedBeforeItIsListed)
{
  std::ostringstream text;
  text << "title serendip\n0 atomtypes\n20 nodes\n";
  for (int i = 0; i < 20; ++i)
  {
    text << (i % 3) * 0.5 << " " << (i / 3 % 3) * 0.5 << " " << (i / 9) * 0.5 << "\n";
  }
  text << "1 elemtypes\n1 Serendip3D_20 IsoparametricSolid\n";
  for (int i = 0; i < 20; ++i)
  {
    text << i << (i < 19 ? " " : "\n");
  }
  text << "1 mattypes\nSolidIsotropic steel E 1000 nu 0.25\nsteel assignto all\n"
       << "equation linear_elastostatic SkylineCholesky\n0 gdof\n0 ndof\n";
  const QString path = scratch.filePath("serendip.txt");
  WriteText(path, text.str());

  CoutCapture capture;
  const QString message = OpenFemExpectingMessage(path, 0);
  // The box begins with what happened, not with the view's own exception text.
  EXPECT_TRUE(message.startsWith("The view cannot draw ")) << message.toStdString();
  EXPECT_FALSE(message.contains("exception")) << message.toStdString();
  EXPECT_TRUE(message.contains("it has no cell for its one element (1 Serendip3D_20)."))
      << message.toStdString();
  EXPECT_EQ(capture.Text().find("Model loaded in "), std::string::npos);
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
  EXPECT_EQ(window->GetProjectPanel()->GetModel(), nullptr);
  EXPECT_EQ(FemView()->GetProject(), nullptr);
}

// Before the solve there are no arrows. After it the arrows show, and the field's title and scalar
// bar both read "Displacement magnitude".
TEST_F(MainWindowTest, SolveShowsArrowsAndDisplacementMagnitude)
{
  ASSERT_EQ(OpenFem(Data("native/cube_uniaxial.txt"), 0), 0);
  EXPECT_FALSE(ArrowsShown());
  EXPECT_EQ(Run("Solve FEM", {}), 0);
  EXPECT_TRUE(ArrowsShown());
  EXPECT_EQ(ScalarTitle(), "Displacement magnitude");
  cScalarField* field = FemView()->GetScalarField();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->GetScalarBarWidget()->GetEnabled());
  EXPECT_STREQ(field->GetScalarBarActor()->GetTitle(), "Displacement magnitude");
  EXPECT_TRUE(ViewShowsSomething());
  SaveScreenshot("MainWindow_solved_native.png");
}

TEST_F(MainWindowTest, SolvedCantileverColoursItsLargestDeflectionAtTheFreeEnd)
{
  // A 16 x 4 x 4 cantilever held at x = 0 and loaded at its free end (tools/gen_beam 16 4 4).
  ASSERT_EQ(OpenFem(Data("native/beam_16x4x4.txt"), 0), 0);
  EXPECT_EQ(TopRow(0), QStringList({"Nodes", "425"}));
  EXPECT_EQ(Run("Solve FEM", {}), 0);
  EXPECT_TRUE(ArrowsShown());
  cScalarField* field = FemView()->GetScalarField();
  ASSERT_NE(field, nullptr);
  double largest = 0.0;
  double atHeldEnd = 0.0;
  // The magnitude comes from the solutions of DOF kinds 0 to 2. Nodes at x = 0 are held, so their
  // largest magnitude must be near zero, while the largest overall exceeds 0.1.
  for (const CNode* node : window->GetModel()->GetProject()->nodes)
  {
    double squared = 0.0;
    for (int kind = 0; kind < 3; ++kind)
      squared += node->FindDOF(kind)->solution * node->FindDOF(kind)->solution;
    largest = std::max(largest, std::sqrt(squared));
    if (node->coordinates(0, 0) == 0.0)
      atHeldEnd = std::max(atHeldEnd, std::sqrt(squared));
  }
  EXPECT_GT(largest, 0.1);
  EXPECT_LT(atHeldEnd, 1e-6 * largest);
  // The field's range must run from 0 to the largest magnitude, within tolerances relative to that
  // magnitude.
  EXPECT_NEAR(field->GetRange()[0], 0.0, 1e-6 * largest);
  EXPECT_NEAR(field->GetRange()[1], largest, 1e-9 * largest);
  // The camera is turned for a three-quarter view, and ResetCamera fits the beam in view again
  // before the check and the screenshot.
  vtkCamera* camera = window->GetScene()->GetRenderer()->GetActiveCamera();
  camera->Azimuth(-35.0);
  camera->Elevation(25.0);
  camera->OrthogonalizeViewUp();
  window->GetScene()->GetRenderer()->ResetCamera();
  EXPECT_TRUE(ViewShowsSomething());
  SaveScreenshot("MainWindow_solved_beam.png");
}

TEST_F(MainWindowTest, SolveErrorsAreShownAndLeaveTheSceneAsItWas)
{
  // A cube held by no support: its stiffness is singular.
  const QString singular = scratch.filePath("free_cube.txt");
  WriteText(singular,
            Replaced(ReadText(Data("native/cube_uniaxial.txt")),
                     "4 ndof\n1 inplane x 0\nux 0\n1 inplane y 0\nuy 0\n1 inplane z 0\nuz 0\n",
                     "1 ndof\n"));
  // The three cases are a Gmsh mesh with no equation, a cube with a singular stiffness and a cube
  // whose solution overflows. Only the message's prefix is compared. The scene must stay as it
  // was, with no arrows and the same scalar title.
  struct SolveCase
  {
    QString path;
    int fileType;
    QString message;
  };
  const std::vector<SolveCase> cases = {
      {Data("gmsh/tet_fields.msh"), 1, "No equation to solve"},
      {singular, 0, "Matrix decomposition failed"},
      {Data("native/cube_overflow.txt"), 0, "Solution is not finite"},
  };
  for (const SolveCase& c : cases)
  {
    SCOPED_TRACE(c.path.toStdString());
    ASSERT_EQ(OpenFem(c.path, c.fileType), 0);
    const std::string titleBefore = ScalarTitle();
    QString message;
    EXPECT_EQ(Run("Solve FEM", {ReadMessage(&message)}), 0);
    EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    EXPECT_FALSE(ArrowsShown());
    EXPECT_EQ(ScalarTitle(), titleBefore);
  }
}

// Solving with no model loaded does nothing: no project, no arrows and no output.
TEST_F(MainWindowTest, SolveWithoutModelDoesNothing)
{
  CoutCapture capture;
  EXPECT_EQ(Run("Solve FEM", {}), 0);
  EXPECT_EQ(window->GetModel()->GetProject(), nullptr);
  EXPECT_EQ(FemView()->GetProject(), nullptr);
  EXPECT_FALSE(ArrowsShown());
  EXPECT_EQ(capture.Text(), "");
}

TEST_F(MainWindowTest, GmshDataFieldIsColoured)
{
  ASSERT_EQ(OpenFem(Data("gmsh/tet_fields.msh"), 1), 0);
  cScalarField* field = FemView()->GetScalarField();
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->GetTitle().empty());
  EXPECT_TRUE(field->GetScalarBarWidget()->GetEnabled());
  EXPECT_TRUE(ViewShowsSomething());
  SaveScreenshot("MainWindow_gmsh_field.png");
}

TEST_F(MainWindowTest, MoleculesLoadWithTheMoleculeFilter)
{
  ASSERT_EQ(OpenFem(Data("native/cube_uniaxial.txt"), 0), 0);
  QString filter;
  // ChooseFile records the name filter the dialog had selected.
  EXPECT_EQ(Run("&Load Molecules", {ChooseFile(Data("molecules/three_crlf.atm"), 0, &filter)}), 0);
  EXPECT_EQ(filter, "Molecule data (*.atm)");
  GLW::baseMolecularModel* molecules = window->GetModel()->GetMolecularModel();
  ASSERT_NE(molecules, nullptr);
  EXPECT_EQ(molecules->atoms.size(), 3u);
  ASSERT_NE(window->GetScene()->GetMoleculeView(), nullptr);
  ASSERT_NE(window->GetScene()->GetMoleculeSource(), nullptr);
  EXPECT_EQ(window->GetScene()->GetMoleculeSource()->GetModel(), molecules);
  SaveScreenshot("MainWindow_molecules.png");

  // The dialog keeps the molecule filter for the next model.
  QString nextFilter;
  // This handler reads the next dialog's selected filter and rejects the dialog itself, so no
  // model is loaded.
  EXPECT_EQ(Run("Load FEM", {[&](QWidget* modal)
                             {
                               nextFilter = qobject_cast<QFileDialog*>(modal)->selectedNameFilter();
                               qobject_cast<QDialog*>(modal)->reject();
                             }}),
            0);
  EXPECT_EQ(nextFilter, "Molecule data (*.atm)");
}

TEST_F(MainWindowTest, SecondMoleculeLoadSwitchesTheSceneToTheNewModel)
{
  window->loadMolecularData(Data("molecules/three_crlf.atm").toUtf8().constData(), 0);
  GLW::baseMolecularModel* first = window->GetModel()->GetMolecularModel();
  // The driver has no handlers, so any box the second load shows is counted by Unexpected(). The
  // second load goes straight to loadMolecularData, without the dialog.
  ModalDriver driver({});
  window->loadMolecularData(Data("molecules/tabs_repeated_index.atm").toUtf8().constData(), 0);
  QApplication::processEvents();
  EXPECT_EQ(driver.Unexpected(), 0);
  GLW::baseMolecularModel* second = window->GetModel()->GetMolecularModel();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->atoms.size(), 2u);
  EXPECT_EQ(window->GetScene()->GetMoleculeSource()->GetModel(), second);
}

TEST_F(MainWindowTest, ClippingPlaneActionAddsAnActivePlane)
{
  // Opening a model adds no plane. The action adds exactly one, and its widget is enabled.
  ASSERT_EQ(OpenFem(Data("gmsh/tet_fields.msh"), 1), 0);
  EXPECT_EQ(window->GetScene()->GetClippingPlaneCount(), 0u);
  EXPECT_EQ(Run("&Make Clipping Plane", {}), 0);
  ASSERT_EQ(window->GetScene()->GetClippingPlaneCount(), 1u);
  EXPECT_TRUE(window->GetScene()->GetClippingPlaneWidget(0)->GetEnabled());
  EXPECT_TRUE(ViewShowsSomething());
  SaveScreenshot("MainWindow_clipping_plane.png");
}

// Pixels of the VTK widget in the main view's own tan (0.8, 0.7, 0.6), lit or not: neither the
// background, the edges, the nodes nor the plane widget's red and grey parts have that hue.
int SurfacePixels(const QImage& image)
{
  // A pixel counts when red minus green and green minus blue both lie between 9 and 59. The tan in
  // full light (204, 178, 153) gives 26 and 25 and counts; at half light (102, 89, 77) it gives 13
  // and 12 and still counts. At 0.3 of full light (61, 53, 46) it gives 8 and 7 and no longer
  // counts.
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      const QColor c = image.pixelColor(x, y);
      const int rg = c.red() - c.green();
      const int gb = c.green() - c.blue();
      count += rg > 8 && gb > 8 && rg < 60 && gb < 60 ? 1 : 0;
    }
  }
  return count;
}

// A plane made for one model is placed again on the next: a cube ten units to the left of the
// first, wholly behind the first plane, still shows half of itself.
TEST_F(MainWindowTest, ClippingPlaneFollowsTheNextModel)
{
  std::istringstream original(ReadText(Data("native/cube_uniaxial.txt")));
  std::ostringstream shifted;
  std::string line;
  for (int number = 0; std::getline(original, line); ++number)
  {
    // Lines 4 to 11 hold the eight nodes.
    if (number >= 3 && number < 11)
    {
      std::istringstream node(line);
      double x = 0.0;
      double y = 0.0;
      double z = 0.0;
      node >> x >> y >> z;
      shifted << x - 10.0 << " " << y << " " << z << "\n";
    }
    else if (line == "1 inplane x 0")
    {
      // The roller follows the face it holds.
      shifted << "1 inplane x -10\n";
    }
    else
    {
      shifted << line << "\n";
    }
  }
  const QString farCube = scratch.filePath("far_cube.txt");
  WriteText(farCube, shifted.str());

  ASSERT_EQ(OpenFem(Data("native/cube_uniaxial.txt"), 0), 0);
  EXPECT_EQ(Run("&Make Clipping Plane", {}), 0);
  ASSERT_EQ(window->GetScene()->GetClippingPlaneCount(), 1u);
  ASSERT_EQ(OpenFem(farCube, 0), 0);
  // Checks that the shift reached the loaded model before the plane is checked.
  ASSERT_EQ(window->GetModel()->GetProject()->nodes[0]->coordinates(0, 0), -10.0);

  vtkImplicitPlaneWidget* widget = window->GetScene()->GetClippingPlaneWidget(0);
  double origin[3];
  widget->GetOrigin(origin);
  // -9.5 is the middle of the moved cube, which spans x = -10 to -9, so the plane's origin has
  // moved to the new model.
  EXPECT_NEAR(origin[0], -9.5, 1e-9);
  vtkClipDataSet* clipper = window->GetScene()->GetClippingPlaneCallback(0)->GetClipper();
  clipper->Update();
  EXPECT_GT(clipper->GetOutput()->GetNumberOfCells(), 0);

  window->UpdateModelView();
  QApplication::processEvents();
  const QImage image = window->GetVtkWidget()->grab().toImage();
  // More than 1000 tan pixels show that the clipped cube is still drawn.
  EXPECT_GT(SurfacePixels(image), 1000) << "the new cube's surface is drawn";
  SaveScreenshot("MainWindow_clipping_plane_next_model.png");
}

TEST_F(MainWindowTest, ViewRefreshRendersBeforeThePaint)
{
  ASSERT_EQ(OpenFem(Data("native/cube_uniaxial.txt"), 0), 0);
  QApplication::processEvents();
  int renders = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&renders);
  counter->SetCallback([](vtkObject*, unsigned long, void* count, void*)
                       { ++*static_cast<int*>(count); });
  // The observer counts the render window's EndEvent, so each finished render adds one.
  window->GetVtkWidget()->renderWindow()->AddObserver(vtkCommand::EndEvent, counter);
  // No event is processed in between: only the refresh itself can have rendered.
  window->UpdateModelView();
  EXPECT_GE(renders, 1);
  window->GetVtkWidget()->renderWindow()->RemoveObserver(counter);
}

TEST_F(MainWindowTest, AboutBoxNamesTheApplication)
{
  QString text;
  QString title;
  EXPECT_EQ(Run("&About", {ReadMessage(&text, &title)}), 0);
  EXPECT_EQ(title, "Visualisation Application");
  EXPECT_TRUE(text.startsWith("The <b>Visualisation application</b> is an application for FEM, "
                              "multiscale and molecular analysis.<br>"))
      << text.toStdString();
  // A text longer than 110 characters shows that more follows the opening sentence.
  EXPECT_GT(text.size(), 110);
}

TEST_F(MainWindowTest, QuitEndsTheEventLoopWithZero)
{
  // The application's own loop: unlike a local one, it clears the quit request when it
  // returns, so the dialogs of later tests still run.
  QTimer::singleShot(0, window.get(), [this]() { Action("&Quit")->trigger(); });
  QTimer::singleShot(5000, window.get(), []() { QCoreApplication::exit(7); });
  EXPECT_EQ(QApplication::exec(), 0);
}

// The argument is kept only when exactly one is given after the program name. With none, or with
// two, it is cleared.
TEST(CommandLineArgumentTest, KeptOnlyWhenExactlyOneIsGiven)
{
  struct ArgumentCase
  {
    std::vector<std::string> arguments;
    std::string kept;
  };
  const std::vector<ArgumentCase> cases = {
      {{"KorvanQt"}, ""},
      {{"KorvanQt", "model.txt"}, "model.txt"},
      {{"KorvanQt", "a.txt", "b.txt"}, ""},
  };
  for (const ArgumentCase& c : cases)
  {
    // Set to "stale" before each case, so a case that fails to clear the value shows.
    commandLineArgument = "stale";
    std::vector<char*> argv;
    // `storage` holds copies of the strings, so the char pointers handed over as argv stay valid
    // and writable for the call.
    std::vector<std::string> storage = c.arguments;
    for (std::string& argument : storage)
    {
      argv.push_back(argument.data());
    }
    KeepCommandLineArgument(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(commandLineArgument, c.kept);
  }
}

} // namespace
