#pragma once

#include <cstddef>
#include <cstdint>

// The coordinate of largest magnitude among the points a reader took from a file, and where it
// stands, so that a refusal of the file can name the value and its line.
struct LargestCoordinate
{
  // Signed, as the file gives it; 0 before any point.
  double value = 0.0;
  // The file line of the point that holds it, from 1; 0 when the reader does not know it.
  std::uint64_t line = 0;
  // The point's place in file order, from 0.
  std::size_t record = 0;

  // Keeps the point's largest coordinate when its magnitude passes the one kept; the first of
  // equal magnitudes stays, so the line is where the value first stands.
  void Take(double x, double y, double z, std::uint64_t pointLine, std::size_t pointRecord);
};
