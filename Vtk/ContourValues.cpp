#include "Vtk/ContourValues.h"

#include <algorithm>

std::vector<double> ContourValues(int count, double low, double high)
{
  std::vector<double> values;
  if (count < 1)
  {
    return values;
  }
  values.reserve(static_cast<std::size_t>(count));
  values.push_back(low);
  for (int i = 1; i < count; ++i)
  {
    const double t = static_cast<double>(i) / static_cast<double>(count - 1);
    // Rounding may step a hair outside the ends; the last value is high exactly.
    values.push_back(i == count - 1 ? high : std::clamp(low * (1.0 - t) + high * t, low, high));
  }
  return values;
}
