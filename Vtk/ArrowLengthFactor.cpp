#include "Vtk/ArrowLengthFactor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <vtkDataArray.h>

double ArrowLengthFactor(vtkDataArray* vectors, double diagonal)
{
  if (!vectors || vectors->GetNumberOfComponents() != 3 || !std::isfinite(diagonal))
  {
    return 1.0;
  }
  double longest = 0.0;
  double v[3];
  for (vtkIdType i = 0; i < vectors->GetNumberOfTuples(); ++i)
  {
    vectors->GetTuple(i, v);
    // hypot, as the glyph filter measures: components beyond 1e154 would square to infinity.
    const double length = std::hypot(v[0], v[1], v[2]);
    if (std::isfinite(length))
    {
      longest = std::max(longest, length);
    }
  }
  const double reach = ShortestArrowFraction * (diagonal > 0.0 ? diagonal : 1.0);
  if (longest <= 0.0 || longest >= reach)
  {
    return 1.0;
  }
  const double exact = reach / longest;
  if (!std::isfinite(exact))
  {
    return 1.0;
  }
  const double unit = std::pow(10.0, std::floor(std::log10(exact)) - 1.0);
  const double factor = std::floor(exact / unit) * unit;
  return factor > 1.0 ? factor : 1.0;
}

std::string ArrowFactorSuffix(double factor)
{
  if (!(factor > 1.0) || !std::isfinite(factor))
  {
    return "";
  }
  // Whole factors below a million read best in full; larger ones in two digits and a power.
  char text[32];
  if (factor < 10.0)
    std::snprintf(text, sizeof text, " x %.1f", factor);
  else if (factor < 1e6)
    std::snprintf(text, sizeof text, " x %.0f", factor);
  else
    std::snprintf(text, sizeof text, " x %.1e", factor);
  return text;
}
