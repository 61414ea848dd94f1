/*
 * Scans a scalar array once for its smallest and largest finite values, noting whether any value
 * was not finite.
 */
#include "Vtk/Filters/FiniteRange.h"

#include <algorithm>
#include <cmath>

#include <vtkDataArray.h>
#include <vtkDoubleArray.h>

bool FiniteRange::SpanOverflows() const
{
  // Two finite ends can still be too far apart for a double: -1e308 and 1e308 give an infinite
  // span.
  return anyFinite && !std::isfinite(high - low);
}

FiniteRange SurveyFiniteRange(vtkDataArray* scalars)
{
  FiniteRange range;
  const vtkIdType count = scalars->GetNumberOfTuples();
  // The FE source's arrays are one-component doubles: read them directly.
  auto* doubles = vtkDoubleArray::FastDownCast(scalars);
  const double* values =
      doubles && doubles->GetNumberOfComponents() == 1 ? doubles->GetPointer(0) : nullptr;
  for (vtkIdType i = 0; i < count; ++i)
  {
    // From arrays of several components only the first is read.
    const double v = values ? values[i] : scalars->GetComponent(i, 0);
    if (!std::isfinite(v))
    {
      range.allFinite = false;
      continue;
    }
    // The first finite value seeds both ends, so the range's initial low and high are never
    // compared.
    range.low = range.anyFinite ? std::min(range.low, v) : v;
    range.high = range.anyFinite ? std::max(range.high, v) : v;
    range.anyFinite = true;
  }
  return range;
}
