#pragma once

#include <vtkContourFilter.h>

// Contours as vtkContourFilter does, many times faster on millions of cells than the
// superclass's serial cell-by-cell path. Grids of tetrahedra and triangles are contoured in one
// threaded sweep of their own; in other grids the linear solids some value crosses go to the
// threaded vtkContour3DLinearGrid and the remaining cells to the superclass, appended. Inputs
// neither can take as they are go to the superclass whole. Where a contour passes exactly
// through a node, the fast paths keep the triangles that collapse there, which the superclass
// drops; the surface drawn is the same. Cells with a non-finite value at some point are left out.
class cVtkLinearContourFilter : public vtkContourFilter
{
public:
  static cVtkLinearContourFilter* New();
  vtkTypeMacro(cVtkLinearContourFilter, vtkContourFilter);

protected:
  cVtkLinearContourFilter();
  ~cVtkLinearContourFilter() override;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

private:
  cVtkLinearContourFilter(const cVtkLinearContourFilter&) = delete;
  void operator=(const cVtkLinearContourFilter&) = delete;
};
