#pragma once

#include <cstddef>
#include <vector>

// count values evenly spaced from low to high, both ends included; a count of 1 gives low and
// a count below 1 none. Each value is low * (1 - t) + high * t, which stays finite for any
// finite ends, where low + t * (high - low) overflows once the span exceeds the largest double.
std::vector<double> ContourValues(int count, double low, double high);

// The filter's contour values become ContourValues(count, low, high): a vtkContourFilter or a
// vtkBandedPolyDataContourFilter, which share the value setters but no base class for them.
template <typename ContourFilter>
void SetContourValues(ContourFilter* filter, int count, double low, double high)
{
  const std::vector<double> values = ContourValues(count, low, high);
  filter->SetNumberOfContours(static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    filter->SetValue(static_cast<int>(i), values[i]);
  }
}
