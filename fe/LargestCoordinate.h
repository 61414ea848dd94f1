#pragma once

#include <cstddef>
#include <cstdint>

// The coordinate of largest magnitude among the points a reader took from a file, and where it
// stands, so that a refusal of the file can name the value and its line.
struct LargestCoordinate
{
  // Signed, as the file gives it; 0 before any point.
  double value = 0.0;
  // The file line where the value itself stands, from 1; 0 when the reader does not know it.
  std::uint64_t line = 0;
  // The point's place in file order, from 0.
  std::size_t record = 0;
  // Which coordinate of the point it is: 0 x, 1 y, 2 z.
  unsigned axis = 0;

  // Keeps the point's largest coordinate when its magnitude passes the one kept; the first of
  // equal magnitudes stays, so the line is where the value first stands. `lines` gives the
  // line of each of x, y and z, as a record may run over several.
  void Take(double x, double y, double z, const std::uint64_t (&lines)[3], std::size_t pointRecord);
  // The same for a point written on one line.
  void Take(double x, double y, double z, std::uint64_t pointLine, std::size_t pointRecord);
};
