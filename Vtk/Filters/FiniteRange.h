#pragma once

class vtkDataArray;

// What the first component of an array holds: whether every value is finite, and the range of
// the finite ones. NaN marks a missing value and infinities are off every scale, so colour maps
// and contours are set from the finite values alone.
struct FiniteRange
{
  bool allFinite = true;
  bool anyFinite = false;
  // The smallest and largest finite value; 0 when none is finite.
  double low = 0.0;
  double high = 0.0;

  // The finite values span more than a double holds: high - low overflows.
  bool SpanOverflows() const;
  // VTK's contouring and banding cannot take the values as they are.
  bool NeedsFiniteCells() const { return !allFinite || SpanOverflows(); }
};

FiniteRange SurveyFiniteRange(vtkDataArray* scalars);
