/*
 * Builds the application window with its menus, tool bar, docks and one shared open-file dialog,
 * along with the helpers that show texts in plain-text message boxes. fileOpen and loadMolecules
 * run that dialog, pass the chosen 8-bit name to the virtual loaders and turn any exception into
 * an error box, whose text BoxText makes printable and wrappable. The loaders and the clipping,
 * immediate-mode, solve and view-update members do nothing here, so overrides supply that work.
 */
#include "gui/MainWindow.h"

#include "fe/MessageText.h"

#include "fe/FailureText.h"
#include "gui/MyFileDialog.h"
#include "gui/QtFEMProjPanel.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>

#include <exception>

namespace
{

// Runs the dialog; the 8-bit name of the chosen file, empty when nothing was chosen.
QByteArray ChooseFile(QFileDialog* dialog)
{
  // A dialog closed without accepting gives an empty name, which both callers take as a cancel.
  if (dialog->exec() != QDialog::Accepted)
  {
    return QByteArray();
  }
  const QString fileName = dialog->selectedFiles().value(0);
  // encodeName gives the name in the local 8-bit file-name encoding, the form the loaders take as
  // const char*.
  return fileName.isEmpty() ? QByteArray() : QFile::encodeName(fileName);
}

} // namespace

QString WrappableText(const QString& text)
{
  // A message box wraps only at spaces, and Qt caps its width: a long quoted word would run out
  // of the box. Zero-width spaces inside long runs let it wrap there without showing anything.
  constexpr int Run = 40;
  QString wrappable;
  // Room for about one zero-width space per Run characters.
  wrappable.reserve(text.size() + text.size() / Run);
  int run = 0;
  for (int i = 0; i < text.size(); ++i)
  {
    const QChar c = text[i];
    // The second half of a surrogate pair goes with the first: a break between them would
    // show two broken characters.
    if (!c.isLowSurrogate())
    {
      // A space ends a run and every other character extends it, so a 100-letter word gets
      // zero-width spaces before its 41st and 81st letters; low surrogates are not counted.
      run = c.isSpace() ? 0 : run + 1;
      if (run > Run)
      {
        wrappable += QChar(0x200B);
        // The character appended right after the zero-width space starts the new run, hence 1
        // rather than 0.
        run = 1;
      }
    }
    wrappable += c;
  }
  return wrappable;
}

QString BoxText(const std::string& message)
{
  // Messages are UTF-8 (file names shown as they are); whatever they quote is made printable
  // once more here, by the same definition as on the terminal, before Qt lays it out.
  return WrappableText(QString::fromStdString(PrintableMessage(message)));
}

void showErrorMessage(const char* text)
{
  QMessageBox box;
  // A box guesses rich text from a tag on the first line: a file named "<b>x</b>" would show
  // bold, and one with an <img> tag would load that image.
  box.setTextFormat(Qt::PlainText);
  box.setText(BoxText(text));
  box.exec();
}

void showWarningMessage(QWidget* parent, const std::string& text)
{
  QMessageBox box(QMessageBox::Warning, QObject::tr("Model loaded with warnings"), QString(),
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(BoxText(text));
  box.exec();
}

// Every pointer starts null and the build steps below fill them; the placeholder is the central
// widget and belongs to the window.
MainWindow::MainWindow()
    : QMainWindow(nullptr), sceneObjectsDock(nullptr), displayDock(nullptr), projectDock(nullptr),
      projectPanel(nullptr), placeholder(new QWidget(this)), immediateModeAction(nullptr),
      fileMenu(nullptr), viewMenu(nullptr), settingsMenu(nullptr), solveMenu(nullptr),
      toolsMenu(nullptr), helpMenu(nullptr), quitAction(nullptr), loadFemAction(nullptr),
      loadMoleculesAction(nullptr), solveAction(nullptr), clippingPlaneAction(nullptr),
      fileDialog(nullptr)
{
  // The icons live in a static library: referring to them here links them in.
  Q_INIT_RESOURCE(resources);
  setCentralWidget(placeholder);
  // buildActions must run before buildDocks, because addDock adds each dock's toggle to viewMenu,
  // which buildActions creates.
  buildActions();
  buildStatusBar();
  buildDocks();
  setWindowTitle(tr("Visualisation application"));
}

QAction* MainWindow::makeAction(const QString& iconPath, const QString& text, QMenu* menu,
                                QToolBar* toolBar, const QString& toolTip, const QString& shortcut)
{
  // An empty icon path gives an action without an icon; each action belongs to the window.
  QAction* action =
      iconPath.isEmpty() ? new QAction(text, this) : new QAction(QIcon(iconPath), text, this);
  if (!shortcut.isEmpty())
  {
    action->setShortcut(QKeySequence(shortcut));
  }
  // `menu` must not be null; the tool bar is optional.
  menu->addAction(action);
  if (toolBar != nullptr)
  {
    toolBar->addAction(action);
  }
  action->setToolTip(toolTip);
  return action;
}

void MainWindow::buildActions()
{
  fileMenu = menuBar()->addMenu(tr("&File"));
  viewMenu = menuBar()->addMenu(tr("&View"));
  solveMenu = menuBar()->addMenu(tr("Solve"));
  settingsMenu = menuBar()->addMenu(tr("Settings"));
  toolsMenu = menuBar()->addMenu(tr("Tools"));
  helpMenu = menuBar()->addMenu(tr("&Help"));

  QToolBar* fileToolBar = addToolBar(tr("File"));
  // The tool bar's toggle comes first in the view menu, ahead of the dock toggles that addDock
  // adds later.
  viewMenu->addAction(fileToolBar->toggleViewAction());

  loadFemAction =
      makeAction(QStringLiteral(":/images/save.png"), tr("Load FEM"), fileMenu, fileToolBar,
                 tr("Loading fem data from file"), QStringLiteral("Ctrl+F"));
  connect(loadFemAction, &QAction::triggered, this, &MainWindow::fileOpen);

  solveAction = makeAction(QString(), tr("Solve FEM"), solveMenu, nullptr, tr("Solve fem problem"),
                           QStringLiteral("Ctrl+S"));
  connect(solveAction, &QAction::triggered, this, &MainWindow::solve);

  loadMoleculesAction = makeAction(QString(), tr("&Load Molecules"), fileMenu, nullptr,
                                   tr("Load molecules"), QStringLiteral("Ctrl+M"));
  connect(loadMoleculesAction, &QAction::triggered, this, &MainWindow::loadMolecules);

  clippingPlaneAction = makeAction(QString(), tr("&Make Clipping Plane"), toolsMenu, nullptr,
                                   tr("Make Clipping Plane"), QStringLiteral("Ctrl+P"));
  connect(clippingPlaneAction, &QAction::triggered, this, &MainWindow::clippingPlane);

  QAction* aboutAction =
      makeAction(QString(), tr("&About"), helpMenu, nullptr, tr("About..."), QString());
  connect(aboutAction, &QAction::triggered, this, &MainWindow::about);

  QAction* aboutQtAction =
      makeAction(QString(), tr("&About Qt"), helpMenu, nullptr, tr("About Qt..."), QString());
  connect(aboutQtAction, &QAction::triggered, qApp, &QApplication::aboutQt);

  immediateModeAction = makeAction(QString(), tr("Immediate Mode"), settingsMenu, nullptr,
                                   tr("Toggle immediate mode for OpneGL rndering"), QString());
  immediateModeAction->setCheckable(true);
  connect(immediateModeAction, &QAction::toggled, this, &MainWindow::setImmediateMode);

  quitAction = makeAction(QString(), tr("&Quit"), fileMenu, nullptr, tr("Quit"), QString());
  connect(quitAction, &QAction::triggered, this, &MainWindow::fileExit);

  // One dialog serves both loads and keeps its state between uses, so the filter loadMolecules
  // selects is still selected at the next fileOpen.
  fileDialog = new MyFileDialog(this);
  fileDialog->setFileMode(QFileDialog::ExistingFile);
  fileDialog->setWindowTitle(tr("Open File..."));

  viewMenu->addSeparator();
}

void MainWindow::buildStatusBar()
{
  // statusBar() creates the status bar on this first use.
  showReady();
}

void MainWindow::showReady()
{
  statusBar()->showMessage(tr("Ready"));
}

QDockWidget* MainWindow::addDock(const QString& title)
{
  auto* dock = new QDockWidget(title, this);
  // Docks may move to either side but start on the left, in the order they are added.
  dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  addDockWidget(Qt::LeftDockWidgetArea, dock);
  viewMenu->addAction(dock->toggleViewAction());
  return dock;
}

void MainWindow::buildDocks()
{
  sceneObjectsDock = addDock(tr("Scene objects"));
  displayDock = addDock(tr("What/How Display"));
  projectDock = addDock(tr("Fem Project"));
  // The panel gets no parent; setWidget hands it to the dock.
  projectPanel = new QtFEMProjPanel();
  projectDock->setWidget(projectPanel);
}

void MainWindow::about()
{
  // The box treats the text as rich text, so the <b> and <br> tags format it rather than show.
  QMessageBox::about(
      this, tr("Visualisation Application"),
      tr("The <b>Visualisation application</b> is an application for FEM, multiscale and "
         "molecular analysis.<br>It stands on the shoulders of Qt, VTK and Boost, and thanks "
         "everyone who builds and maintains them."));
}

void MainWindow::fileOpen()
{
  const QByteArray fileName = ChooseFile(fileDialog);
  if (fileName.isEmpty())
  {
    return;
  }
  try
  {
    // fileType is the entry chosen in the dialog's type box, independent of the name filter.
    loadFemData(fileName.constData(), fileDialog->fileType());
  }
  catch (const std::exception& error)
  {
    // The failure phrase names the file; how the error itself is worded is left to FailureText.
    showErrorMessage(FailureText(error, "The model " + QuoteFileName(fileName.toStdString()) +
                                            " could not be opened")
                         .c_str());
  }
  catch (...)
  {
    // An exception not derived from std::exception carries no text, so only the kind of load is
    // named.
    showErrorMessage("Unknown error occured while trying to load FEM data from file.");
  }
}

void MainWindow::fileExit()
{
  QCoreApplication::exit(0);
}

void MainWindow::loadMolecules()
{
  // Set before the dialog opens; it stays selected afterwards, including for the next fileOpen.
  fileDialog->selectNameFilter(QStringLiteral("Molecule data (*.atm)"));
  const QByteArray fileName = ChooseFile(fileDialog);
  if (fileName.isEmpty())
  {
    return;
  }
  try
  {
    // The type is passed as 0: the dialog's type box is not read for molecules.
    loadMolecularData(fileName.constData(), 0);
  }
  catch (const std::exception& error)
  {
    showErrorMessage(FailureText(error, "The molecules of " +
                                            QuoteFileName(fileName.toStdString()) +
                                            " could not be loaded")
                         .c_str());
  }
  catch (...)
  {
    showErrorMessage("Unknown error occured while trying to load molecular data from file.");
  }
}

// With these empty bodies, the clipping, immediate-mode and solve actions have no effect in a bare
// MainWindow.
void MainWindow::clippingPlane() {}

void MainWindow::setImmediateMode(bool) {}

void MainWindow::solve() {}

void MainWindow::UpdateModelView() {}

// This base loader neither loads nor throws, so fileOpen shows no box for any chosen file.
void MainWindow::loadFemData(const char*, int) {}

void MainWindow::loadMolecularData(const char*, int) {}
