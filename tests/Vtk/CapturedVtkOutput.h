#pragma once

#include <string>

#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>
#include <vtkStringOutputWindow.h>

// Everything VTK prints (errors, warnings, text) while the object lives, kept instead of shown.
class CapturedVtkOutput
{
public:
  CapturedVtkOutput() : previous(vtkOutputWindow::GetInstance())
  {
    vtkOutputWindow::SetInstance(captured);
  }
  ~CapturedVtkOutput() { vtkOutputWindow::SetInstance(previous); }
  CapturedVtkOutput(const CapturedVtkOutput&) = delete;
  CapturedVtkOutput& operator=(const CapturedVtkOutput&) = delete;

  std::string Text() const { return captured->GetOutput(); }

private:
  vtkSmartPointer<vtkOutputWindow> previous;
  vtkNew<vtkStringOutputWindow> captured;
};
