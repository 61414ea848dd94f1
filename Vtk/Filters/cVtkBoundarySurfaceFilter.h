#pragma once

#include <vtkDataSetSurfaceFilter.h>

// The outer surface of a grid, as vtkDataSetSurfaceFilter with delegation to vtkGeometryFilter
// gives it: vertices, lines and 2-D cells pass through; the faces of 3-D cells that no other
// 3-D cell and no 2-D cell shares are added; only the points in use are kept, with their data.
// Unstructured grids of linear cells without cell data take a threaded path that matches the
// faces of each point's bucket (a face belongs to its smallest point id), which is many times
// faster on grids of millions of cells; every other input is left to the superclass.
class cVtkBoundarySurfaceFilter : public vtkDataSetSurfaceFilter
{
public:
  static cVtkBoundarySurfaceFilter* New();
  vtkTypeMacro(cVtkBoundarySurfaceFilter, vtkDataSetSurfaceFilter);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // On: every input takes the superclass's path, as a vtkDataSetSurfaceFilter with delegation
  // would. Off by default.
  vtkSetMacro(StockProcessing, vtkTypeBool);
  vtkGetMacro(StockProcessing, vtkTypeBool);
  vtkBooleanMacro(StockProcessing, vtkTypeBool);

protected:
  cVtkBoundarySurfaceFilter();
  ~cVtkBoundarySurfaceFilter() override;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

  vtkTypeBool StockProcessing = 0;

private:
  cVtkBoundarySurfaceFilter(const cVtkBoundarySurfaceFilter&) = delete;
  void operator=(const cVtkBoundarySurfaceFilter&) = delete;
};
