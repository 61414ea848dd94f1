#pragma once

#include <vtkBandedPolyDataContourFilter.h>

// Bands as vtkBandedPolyDataContourFilter makes them, from the faces whose point scalars are all
// finite only: the superclass reads past its buffers on NaN, refuses an empty input with an
// error, and keeps band scalars in single precision, where values beyond about 3e38 become
// infinite. Faces with a non-finite value are left out, an input without faces gives empty
// output, and scalars of such magnitude are banded on [0, 1] and given back their values.
class cVtkFiniteBandsFilter : public vtkBandedPolyDataContourFilter
{
public:
  static cVtkFiniteBandsFilter* New();
  vtkTypeMacro(cVtkFiniteBandsFilter, vtkBandedPolyDataContourFilter);

protected:
  cVtkFiniteBandsFilter();
  ~cVtkFiniteBandsFilter() override;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

private:
  cVtkFiniteBandsFilter(const cVtkFiniteBandsFilter&) = delete;
  void operator=(const cVtkFiniteBandsFilter&) = delete;
};
