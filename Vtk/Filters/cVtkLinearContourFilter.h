#pragma once

#include <vtkContourFilter.h>

// Contours as vtkContourFilter does, many times faster on meshes of millions of cells: the
// linear solids some value crosses go to the threaded vtkContour3DLinearGrid and the remaining
// cells (the boundary triangles of a mesh, say) to the superclass's serial cell-by-cell path,
// appended. Inputs the threaded filter cannot take as they are go to the superclass whole.
// Where a contour passes exactly through a node, the threaded path keeps the triangles that
// collapse there, which the superclass drops; the surface drawn is the same. Cells with a
// non-finite value at some point are left out.
class cVtkLinearContourFilter : public vtkContourFilter
{
public:
  static cVtkLinearContourFilter* New();
  vtkTypeMacro(cVtkLinearContourFilter, vtkContourFilter);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // On: every input takes the superclass's path, as a vtkContourFilter would. Off by default.
  vtkSetMacro(StockProcessing, vtkTypeBool);
  vtkGetMacro(StockProcessing, vtkTypeBool);
  vtkBooleanMacro(StockProcessing, vtkTypeBool);

protected:
  cVtkLinearContourFilter();
  ~cVtkLinearContourFilter() override;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

  vtkTypeBool StockProcessing = 0;

private:
  cVtkLinearContourFilter(const cVtkLinearContourFilter&) = delete;
  void operator=(const cVtkLinearContourFilter&) = delete;
};
