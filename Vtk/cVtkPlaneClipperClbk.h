#pragma once

#include <vtkCommand.h>
#include <vtkSmartPointer.h>

class vtkClipDataSet;
class vtkImplicitPlaneWidget;
class vtkPlane;

// Keeps a clip filter cutting where an implicit plane widget stands: the widget's plane is
// copied into the filter's plane on every interaction step.
class cVtkPlaneClipperClbk : public vtkCommand
{
public:
  static cVtkPlaneClipperClbk* New();
  vtkTypeMacro(cVtkPlaneClipperClbk, vtkCommand);

  // Observes the widget's InteractionEvent (priority 0.0) and takes its plane at once, so the
  // clip follows the placed widget before the first drag. Place the widget first.
  void Attach(vtkImplicitPlaneWidget* widget);

  // Copies the plane of a calling vtkImplicitPlaneWidget; other callers are ignored.
  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

  // Copies the widget's plane into the clipper's, as an interaction step would.
  void TakePlane(vtkImplicitPlaneWidget* widget);

  vtkPlane* GetPlane() const { return Plane; }
  vtkClipDataSet* GetClipper() const { return Clipper; }

protected:
  cVtkPlaneClipperClbk();
  ~cVtkPlaneClipperClbk() override;

private:
  cVtkPlaneClipperClbk(const cVtkPlaneClipperClbk&) = delete;
  void operator=(const cVtkPlaneClipperClbk&) = delete;

  // Declared first so the clipper is released before its plane.
  vtkSmartPointer<vtkPlane> Plane;
  vtkSmartPointer<vtkClipDataSet> Clipper;
};
