#pragma once

#include <memory>
#include <string>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include "Vtk/cVtkViewObject.h"

class cVtkContours;
class cVtkSurfaceContours;
class vtkDataArray;
class vtkLookupTable;
class vtkMapper;
class vtkScalarBarActor;
class vtkScalarBarWidget;

// A colour map of one scalar array: a lookup table running from blue at the minimum to red at
// the maximum, contour lines, surface bands and an interactive scalar bar. The two contour
// objects are fed by whoever owns the pipeline (they are children of the FE view object too);
// the field itself has no pipeline and feeds nothing.
class cScalarField : public cVtkViewObject
{
public:
  // `count` colours; count + 1 contour values and scalar-bar labels, on the colours' boundaries.
  // Without scalars the field has no contours and no scalar bar.
  cScalarField(const std::string& name, vtkDataArray* scalars, int count);
  ~cScalarField() override;

  // Enables the scalar bar when the scene has an interactor, then adds the contour objects.
  void AddToScene(CVTKScene* scene) override;
  // Takes the contour objects out, then disables the scalar bar.
  void RemoveFromScene(CVTKScene* scene) override;

  // The field shows these scalars from now on: new range for the table and the contours, the
  // bar titled with the name. A null array changes nothing else.
  void SetScalars(vtkDataArray* scalars, const std::string& name);
  void AttachToMapper(vtkMapper* mapper);

  // Shows or hides the field together with its contour objects, so that a parent that puts
  // the contours back into the scene leaves them out while the field is hidden.
  void SetVisible(bool visible);

  cVtkContours* GetContours() const;
  cVtkSurfaceContours* GetSurfaceContours() const;
  vtkLookupTable* GetLookupTable() const;
  vtkScalarBarWidget* GetScalarBarWidget() const;
  vtkScalarBarActor* GetScalarBarActor() const;
  vtkDataArray* GetScalars() const;
  const std::string& GetTitle() const;
  // The colour range: the smallest and largest finite value of the first component, or (0, 1)
  // when no value is finite.
  const double* GetRange() const;
  int GetCount() const;
  // False when the scalars hold no finite value: then there are no contours, bands or labels.
  bool HasFiniteValues() const;

private:
  void ComputeRange();
  int ContourCount() const;
  int LabelCount() const;

  std::string Title;
  // Not owned: the FE source holds the array; the weak reference only guards against reading a
  // released one.
  vtkWeakPointer<vtkDataArray> Scalars;
  double Range[2] = {0.0, 0.0};
  bool AnyFinite = false;
  double HueRange[2] = {0.0, 0.0};
  int Count = 0;
  vtkSmartPointer<vtkLookupTable> LookupTable;
  vtkSmartPointer<vtkScalarBarWidget> ScalarBarWidget;
  vtkScalarBarActor* ScalarBarActor = nullptr;
  std::unique_ptr<cVtkContours> Contours;
  std::unique_ptr<cVtkSurfaceContours> SurfaceContours;
};
