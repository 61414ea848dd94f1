#pragma once

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

// An off-screen render window of the given size with its interactor, which the scene's widgets
// (the scalar bar's, the clipping plane's) attach to.
struct OffscreenWindow
{
  OffscreenWindow(int width, int height)
  {
    window->SetOffScreenRendering(1);
    window->SetSize(width, height);
    interactor->SetRenderWindow(window);
  }

  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderWindowInteractor> interactor;
};
