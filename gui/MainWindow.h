#pragma once

#include <QMainWindow>

#include <string>

class MyFileDialog;
class QAction;
class QDockWidget;
class QMenu;
class QString;
class QToolBar;
class QWidget;
class QtFEMProjPanel;

// The text with zero-width spaces inside runs of more than 40 characters without a space, so
// that a message box can wrap a long quoted word.
QString WrappableText(const QString& text);

// A message as a box shows it: in the printable form, its line feeds kept, and wrappable.
QString BoxText(const std::string& message);

// A modal message box with no parent showing a UTF-8 text.
void showErrorMessage(const char* text);
// A warning box over the window: the load went through, but not all of the file was read.
void showWarningMessage(QWidget* parent, const std::string& text);

// Menus, tool bar, status text and docks of the application. The slots are virtual, so that
// the actions connected here run the overrides of the window that ties in model and scene.
class MainWindow : public QMainWindow
{
  Q_OBJECT

public:
  MainWindow();

  MyFileDialog* GetFileDialog() const { return fileDialog; }
  QtFEMProjPanel* GetProjectPanel() const { return projectPanel; }
  QAction* GetImmediateModeAction() const { return immediateModeAction; }

protected slots:
  virtual void about();
  virtual void fileOpen();
  virtual void fileExit();
  virtual void loadMolecules();
  virtual void clippingPlane();
  virtual void setImmediateMode(bool on);
  virtual void solve();

protected:
  virtual void UpdateModelView();
  virtual void loadFemData(const char* fileName, int fileType);
  virtual void loadMolecularData(const char* fileName, int fileType);

  void buildActions();
  void buildStatusBar();
  // The status line's idle text, as at start: nothing solved is shown.
  void showReady();
  void buildDocks();
  QDockWidget* addDock(const QString& title);
  QAction* makeAction(const QString& iconPath, const QString& text, QMenu* menu, QToolBar* toolBar,
                      const QString& toolTip, const QString& shortcut);

  QDockWidget* sceneObjectsDock;
  QDockWidget* displayDock;
  QDockWidget* projectDock;
  QtFEMProjPanel* projectPanel;
  QWidget* placeholder;
  QAction* immediateModeAction;

  QMenu* fileMenu;
  QMenu* viewMenu;
  QMenu* settingsMenu;
  QMenu* solveMenu;
  QMenu* toolsMenu;
  QMenu* helpMenu;

  QAction* quitAction;
  QAction* loadFemAction;
  QAction* loadMoleculesAction;
  QAction* solveAction;
  QAction* clippingPlaneAction;

  MyFileDialog* fileDialog;
};
