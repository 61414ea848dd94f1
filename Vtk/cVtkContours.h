#pragma once

#include <vtkSmartPointer.h>

#include "Vtk/cVtkSimpleObject.h"

class vtkContourFilter;
class vtkPolyDataMapper;

// Iso-lines and iso-surfaces of the input's point scalars at evenly spaced values, coloured
// through the mapper's lookup table.
class cVtkContours : public cVtkSimpleObject<vtkPolyDataMapper>
{
public:
  // `range` points to (minimum, maximum); both ends are contour values.
  cVtkContours(int count, const double* range);
  ~cVtkContours() override;

  // The contour filter.
  vtkAlgorithm* GetInput() override;

  // count values from minimum to maximum (none for a count below 1), computed without overflow.
  void SetRange(int count, const double* range);

  vtkContourFilter* GetContourFilter() const;

private:
  vtkSmartPointer<vtkContourFilter> ContourFilter;
};
