#include "fe/LargestCoordinate.h"

#include <cmath>
#include <initializer_list>

void LargestCoordinate::Take(double x, double y, double z, std::uint64_t pointLine,
                             std::size_t pointRecord)
{
  for (const double coordinate : {x, y, z})
  {
    // A NaN never compares greater, so it is never kept: the readers refuse those themselves.
    if (std::fabs(coordinate) > std::fabs(value))
    {
      value = coordinate;
      line = pointLine;
      record = pointRecord;
    }
  }
}
