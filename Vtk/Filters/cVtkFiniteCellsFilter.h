#pragma once

#include <vtkPassInputTypeAlgorithm.h>

// Keeps the cells whose point scalars are all finite, with only the points they use: a view on
// part of a model leaves NaN where it has no value, and the contour filters cannot take NaN or
// infinities. Input without such values passes through unchanged. Where the finite values span
// more than a double can hold, they are clamped to the clamp range, so that interpolating
// between two of them cannot overflow.
class cVtkFiniteCellsFilter : public vtkPassInputTypeAlgorithm
{
public:
  static cVtkFiniteCellsFilter* New();
  vtkTypeMacro(cVtkFiniteCellsFilter, vtkPassInputTypeAlgorithm);

  // Used only for values whose span overflows; the range's own span must not.
  void SetClampRange(double low, double high);
  // Inverted, the filter keeps the other cells, those with a non-finite value, unclamped: what
  // a view of the finite cells leaves out. Input whose values are all finite gives no cells.
  void SetInvert(bool invert);

protected:
  cVtkFiniteCellsFilter();
  ~cVtkFiniteCellsFilter() override;

  int FillInputPortInformation(int port, vtkInformation* info) override;
  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

private:
  cVtkFiniteCellsFilter(const cVtkFiniteCellsFilter&) = delete;
  void operator=(const cVtkFiniteCellsFilter&) = delete;

  double ClampRange[2] = {-1.0, 1.0};
  bool Invert = false;
};
