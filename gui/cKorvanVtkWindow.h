#pragma once

#include "gui/MainWindow.h"

#include <memory>

class QVTKOpenGLNativeWidget;
class cKorvanModelVTK;
class cVTKRendererControl;
class vtkRenderer;

namespace new_version
{
class CVTKFemProjScene;
}

// The main window tied to the loaded model and to the scene shown in its VTK widget.
class cKorvanVtkWindow : public MainWindow
{
  Q_OBJECT

public:
  cKorvanVtkWindow();
  ~cKorvanVtkWindow() override;

  cKorvanModelVTK* GetModel() const { return model; }
  new_version::CVTKFemProjScene* GetScene() const { return scene.get(); }
  QVTKOpenGLNativeWidget* GetVtkWidget() const { return vtkWidget; }
  cVTKRendererControl* GetRendererControl() const { return rendererControl; }

protected slots:
  // Renders the scene, then schedules the repaint that shows it, and rebuilds the object list.
  void UpdateModelView() override;
  void setFemProjModel();
  void clippingPlane() override;
  void solve() override;
  void setImmediateMode(bool on) override;

protected:
  void loadFemData(const char* fileName, int fileType) override;
  void loadMolecularData(const char* fileName, int fileType) override;

private:
  // Says in the status line by what factor the solve's arrows were lengthened.
  void SayArrowFactor();
  // What the status line says after a solve that failed, or that was not drawn.
  void SayNotSolved();
  void SayNotDrawn();

  cKorvanModelVTK* model;
  std::unique_ptr<new_version::CVTKFemProjScene> scene;
  vtkRenderer* renderer;
  QVTKOpenGLNativeWidget* vtkWidget;
  cVTKRendererControl* rendererControl;
};
