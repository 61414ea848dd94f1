#include "fe/LargestCoordinate.h"

#include <cmath>

void LargestCoordinate::Take(double x, double y, double z, const std::uint64_t (&lines)[3],
                             std::size_t pointRecord)
{
  const double coordinates[3] = {x, y, z};
  for (unsigned k = 0; k < 3; ++k)
  {
    // A NaN never compares greater, so it is never kept: the readers refuse those themselves.
    if (std::fabs(coordinates[k]) > std::fabs(value))
    {
      value = coordinates[k];
      line = lines[k];
      record = pointRecord;
      axis = k;
    }
  }
}

void LargestCoordinate::Take(double x, double y, double z, std::uint64_t pointLine,
                             std::size_t pointRecord)
{
  Take(x, y, z, {pointLine, pointLine, pointLine}, pointRecord);
}
