#pragma once

#include <vector>

// The values a contour or banded-contour filter cuts on, in its order.
template <class ContourFilter> std::vector<double> ValuesOf(ContourFilter* filter)
{
  std::vector<double> values;
  for (int i = 0; i < filter->GetNumberOfContours(); ++i)
  {
    values.push_back(filter->GetValue(i));
  }
  return values;
}
