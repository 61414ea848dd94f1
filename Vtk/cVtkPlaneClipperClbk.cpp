#include "Vtk/cVtkPlaneClipperClbk.h"

#include <vtkClipDataSet.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>

vtkStandardNewMacro(cVtkPlaneClipperClbk);

cVtkPlaneClipperClbk::cVtkPlaneClipperClbk()
    : Plane(vtkSmartPointer<vtkPlane>::New()), Clipper(vtkSmartPointer<vtkClipDataSet>::New())
{
  Clipper->SetClipFunction(Plane);
}

cVtkPlaneClipperClbk::~cVtkPlaneClipperClbk() = default;

void cVtkPlaneClipperClbk::Attach(vtkImplicitPlaneWidget* widget)
{
  if (widget == nullptr)
  {
    return;
  }
  widget->AddObserver(vtkCommand::InteractionEvent, this, 0.0f);
  TakePlane(widget);
}

void cVtkPlaneClipperClbk::Execute(vtkObject* caller, unsigned long, void*)
{
  if (auto* widget = vtkImplicitPlaneWidget::SafeDownCast(caller))
  {
    TakePlane(widget);
  }
}

void cVtkPlaneClipperClbk::TakePlane(vtkImplicitPlaneWidget* widget)
{
  widget->GetPlane(Plane);
  // The plane's own modification time already reaches the clipper; setting it again keeps the
  // clipper's link to this plane whatever was done to it in between.
  Clipper->SetClipFunction(Plane);
}
