#pragma once

#include <vtkContourFilter.h>

// Contours as vtkContourFilter does, many times faster on millions of cells than the
// superclass's serial cell-by-cell path. Grids of tetrahedra and triangles are contoured in one
// threaded sweep of their own; in other grids the linear solids some value crosses go to the
// threaded vtkContour3DLinearGrid and the remaining cells to the superclass, appended. Inputs
// neither can take as they are go to the superclass whole. Where a contour passes exactly
// through a node, the fast paths keep the triangles that collapse there, which the superclass
// drops; the surface drawn is the same.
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

  // On: tetrahedra go to vtkContour3DLinearGrid as the other linear solids do, rather than to
  // the sweep of grids of tetrahedra and triangles. Off by default.
  vtkSetMacro(StockSimplexProcessing, vtkTypeBool);
  vtkGetMacro(StockSimplexProcessing, vtkTypeBool);
  vtkBooleanMacro(StockSimplexProcessing, vtkTypeBool);

protected:
  cVtkLinearContourFilter();
  ~cVtkLinearContourFilter() override;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

  vtkTypeBool StockProcessing = 0;
  vtkTypeBool StockSimplexProcessing = 0;

private:
  cVtkLinearContourFilter(const cVtkLinearContourFilter&) = delete;
  void operator=(const cVtkLinearContourFilter&) = delete;
};
