#pragma once

#include <vtkContourFilter.h>

// Contours as vtkContourFilter does, with the 3-D linear cells of a mixed unstructured grid given
// to the threaded vtkContour3DLinearGrid. vtkContourFilter hands a grid to that filter only when
// every cell is 3-D and linear, so a mesh with boundary triangles beside its tetrahedra would
// take the serial cell-by-cell path. The other cells are contoured by the superclass and the two
// outputs appended. Inputs the fast filter cannot take as they are go to the superclass whole.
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
