#pragma once

#include <vector>

#include <vtkBandedPolyDataContourFilter.h>

// Bands as vtkBandedPolyDataContourFilter makes them, from the faces whose point scalars are all
// finite only: the superclass reads past its buffers on NaN, refuses an empty input with an
// error, and keeps band scalars in single precision, where values beyond about 3e38 become
// infinite and a field far from zero (101325 + 0.01 r) collapses to a band or two. A face with a
// non-finite value is not banded but follows the bands whole, its cell scalar NaN (a corner
// without a value) or its infinity: the bands cover the surface, which is drawn under them half
// transparent, and such a face would show the inside through it. An input without faces gives
// empty output. The scalars are banded on (v - low) / (high - low) and given back their values,
// so that a field, the same field shifted or scaled make the same bands. In value mode a band's
// cell scalar is the middle of the band, where the superclass gives its lower contour value: a
// table whose colour boundaries are the contour values maps the middle, and not always the edge,
// to the band's own colour.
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
  // The bands and edges of the faces whose values are all finite, on the sorted contour values.
  void BandFiniteFaces(vtkPolyData* input, const std::vector<double>& values, vtkPolyData* bands,
                       vtkPolyData* edges);

  cVtkFiniteBandsFilter(const cVtkFiniteBandsFilter&) = delete;
  void operator=(const cVtkFiniteBandsFilter&) = delete;
};
