#pragma once

#include <vtkContourFilter.h>

// Contours as vtkContourFilter does, with the 3-D linear cells of an unstructured grid given to
// the threaded vtkContour3DLinearGrid, many times faster on millions of tetrahedra than the
// superclass's cell-by-cell path. The other cells (boundary triangles, say) are contoured by the
// superclass and appended. Inputs the fast filter cannot take as they are go to the superclass
// whole. Where a contour passes exactly through a node, the fast filter keeps the triangles that
// collapse there, which the superclass drops; the surface drawn is the same.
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
