#include "gui/cKorvanVtkWindow.h"

#include "Vtk/ArrowLengthFactor.h"
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CFEException.h"
#include "fe/FailureText.h"
#include "gui/FarCoordinateRefusal.h"
#include "gui/QtFEMProjPanel.h"
#include "gui/UndrawableProject.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cVTKRendererControl.h"
#include "import/baseMolecularModel.h"
#include "logging/Logger.h"

#include <QAction>
#include <QDockWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkGlyph3D.h>

#include <ctime>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The box over the window for a load that went through but dropped part of its file; none
// without warnings.
void ShowLoadWarnings(QWidget* window, const std::vector<std::string>& loadWarnings)
{
  std::string warnings;
  for (const std::string& warning : loadWarnings)
  {
    warnings += (warnings.empty() ? "" : "\n") + warning;
  }
  if (!warnings.empty())
  {
    showWarningMessage(window, warnings);
  }
}

} // namespace

cKorvanVtkWindow::cKorvanVtkWindow()
    : model(new cKorvanModelVTK()), scene(std::make_unique<new_version::CVTKFemProjScene>()),
      renderer(nullptr), vtkWidget(nullptr), rendererControl(nullptr)
{
  vtkWidget = new QVTKOpenGLNativeWidget(this);
  setCentralWidget(vtkWidget);
  vtkWidget->setObjectName(QStringLiteral("vtkWidget"));
  vtkWidget->setEnabled(true);
  renderer = scene->GetRenderer();
  rendererControl = new cVTKRendererControl(scene.get(), sceneObjectsDock);
  scene->SetRenderWindow(vtkWidget->renderWindow());
  connect(rendererControl, &cVTKRendererControl::SceneChanged, this,
          &cKorvanVtkWindow::UpdateModelView);
  // The list, the property panel and the camera switches need more height than a small
  // window leaves beside the other docks: they scroll rather than spill under the next dock.
  auto* sceneObjectsScroll = new QScrollArea(sceneObjectsDock);
  sceneObjectsScroll->setFrameShape(QFrame::NoFrame);
  sceneObjectsScroll->setWidgetResizable(true);
  sceneObjectsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sceneObjectsScroll->setWidget(rendererControl);
  sceneObjectsScroll->setMinimumWidth(rendererControl->minimumSizeHint().width() +
                                      sceneObjectsScroll->verticalScrollBar()->sizeHint().width());
  sceneObjectsDock->setWidget(sceneObjectsScroll);
  // Weights, not pixels: the scene objects and the project tree share the column about evenly,
  // the empty display dock keeps little more than its title.
  resizeDocks({sceneObjectsDock, displayDock, projectDock}, {50, 1, 45}, Qt::Vertical);
  immediateModeAction->setChecked(IsImmediateMode());
}

cKorvanVtkWindow::~cKorvanVtkWindow()
{
  // The tree and the scene point into the project: both let go of it before it is deleted.
  projectPanel->SetProject(nullptr);
  scene.reset();
  delete model;
}

void cKorvanVtkWindow::UpdateModelView()
{
  // Whatever a load or a camera reset did to the camera, no broken one survives to the next
  // file. VTK sets the clipping range while it renders, so the camera is looked at again after.
  scene->KeepCameraFinite();
  // The widget's paint event only copies the last rendered image to the screen.
  vtkWidget->renderWindow()->Render();
  if (scene->KeepCameraFinite())
  {
    vtkWidget->renderWindow()->Render();
  }
  vtkWidget->update();
  rendererControl->RefreshList();
}

void cKorvanVtkWindow::setFemProjModel()
{
  projectPanel->SetProject(model->GetProject());
  scene->SetFemProject(model->GetProject());
}

void cKorvanVtkWindow::clippingPlane()
{
  scene->ShowClippingPlane();
  UpdateModelView();
}

void cKorvanVtkWindow::solve()
{
  // A failed solve leaves the view as it was: no arrows for a solution that does not exist.
  try
  {
    model->Solve();
  }
  catch (const CFEException& error)
  {
    SayNotSolved();
    // The box says what went wrong and where; the core's "FE exception:" tells the user nothing.
    showErrorMessage(error.Text());
    return;
  }
  catch (const std::exception& error)
  {
    SayNotSolved();
    showErrorMessage(FailureText(error, "The model could not be solved").c_str());
    return;
  }
  catch (...)
  {
    SayNotSolved();
    showErrorMessage("Unknown error occured while trying to solve the FEM problem.");
    return;
  }
  // The solution stays in the model when drawing it fails; the scene then draws the model as
  // before the solve.
  if (model->GetProject() != nullptr)
  {
    try
    {
      scene->ShowDisplacements();
      SayArrowFactor();
    }
    catch (const std::bad_alloc&)
    {
      SayNotDrawn();
      showErrorMessage(DisplacementsOutOfMemory("its colour map was set up").c_str());
    }
    catch (const std::exception& error)
    {
      SayNotDrawn();
      showErrorMessage(FailureText(error, "The displacements could not be drawn").c_str());
    }
  }
  UpdateModelView();
}

void cKorvanVtkWindow::SayNotSolved()
{
  statusBar()->showMessage(tr("Not solved"));
}

void cKorvanVtkWindow::SayNotDrawn()
{
  statusBar()->showMessage(tr("Solved, but the displacements are not drawn"));
}

void cKorvanVtkWindow::SayArrowFactor()
{
  // The arrows' row carries the factor too, but the list is narrow and cuts it off: the status
  // line under the picture says it in full until the next message.
  const double factor = scene->GetFemView()->GetArrows()->GetGlyphFilter()->GetScaleFactor();
  const std::string suffix = ArrowFactorSuffix(factor);
  // " x 160" says the factor as the arrows' row does.
  const std::string times = suffix.empty() ? "" : suffix.substr(3);
  statusBar()->showMessage(
      times.empty() ? tr("Solved")
                    : QString::fromStdString("Solved: the displacement arrows are drawn " + times +
                                             " times their length, to be seen"));
}

void cKorvanVtkWindow::setImmediateMode(bool on)
{
  SetImmediateMode(on);
}

void cKorvanVtkWindow::loadFemData(const char* fileName, int fileType)
{
  const std::clock_t start = std::clock();
  // A model the view cannot draw is refused while it is still only read: the model object, the
  // tree and the scene keep the model shown before.
  model->LoadProject(fileName, fileType,
                     [](const CFEMProject1& project, const std::string& name, int type)
                     {
                       RefuseFarProject(project, name, type);
                       RefuseUndrawableProject(project, name, type);
                     });
  // The model solved before is gone, and its solve's words with it; a refused load throws above
  // and leaves both.
  showReady();
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  Logging::GetLogger() << "Model loaded in " << seconds << " ";
  projectPanel->SetProject(model->GetProject());
  scene->SetFemProject(model->GetProject());
  UpdateModelView();
  // The model is drawn first, so the box stands over what was read.
  ShowLoadWarnings(this, model->GetLoadWarnings());
}

void cKorvanVtkWindow::loadMolecularData(const char* fileName, int)
{
  // A file that cannot be opened or read throws before anything changes. The scene draws from
  // the model it was given, so the old one goes only after the switch.
  std::unique_ptr<GLW::baseMolecularModel> previous = model->LoadMolecules(fileName);
  try
  {
    const std::string refusal =
        FarCoordinateRefusal(fileName, model->GetMolecularModel()->largestCoordinate, "atom",
                             "the atoms shown before stay.");
    if (!refusal.empty())
    {
      throw std::runtime_error(refusal);
    }
    scene->LoadMolecules(model->GetMolecularModel());
  }
  catch (...)
  {
    // A refused load leaves the scene drawing the earlier model, which stays current.
    model->RestoreMolecules(std::move(previous));
    throw;
  }
  previous.reset();
  // The atoms join the scene beside the model, which stays drawn as it was with its arrows at
  // their factor: whatever the status line says of the model stays true and stays.
  UpdateModelView();
  ShowLoadWarnings(this, model->GetMoleculeWarnings());
}
