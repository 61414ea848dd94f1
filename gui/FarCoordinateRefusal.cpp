/*
 * Turns a coordinate too large for the view into a refusal text, and throws that text for a loaded
 * project.
 */
#include "gui/FarCoordinateRefusal.h"

#include "fe/CFEMProject1.h"
#include "fe/LargestCoordinate.h"
#include "fe/MaterialRange.h"
#include "fe/MessageText.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

std::string FarCoordinateRefusal(const std::string& fileName, const LargestCoordinate& largest,
                                 const char* kind, const char* kept)
{
  // fabs refuses a large negative coordinate like a positive one; a value equal to the limit
  // passes, and a NaN compares false and is refused.
  if (std::fabs(largest.value) <= DrawableCoordinateLimit)
  {
    return std::string();
  }
  std::ostringstream text;
  text << "The view cannot draw " << QuoteFileName(fileName) << ": its " << kind << " coordinate "
       << ShortestGeneralText(largest.value);
  // The location is added only for a nonzero line.
  if (largest.line != 0)
  {
    text << " at line " << largest.line;
  }
  text << " lies beyond the +-" << ShortestGeneralText(DrawableCoordinateLimit)
       << " it can draw (the renderer's float arithmetic overflows beyond it); " << kept;
  return text.str();
}

void RefuseFarProject(const CFEMProject1& project, const std::string& fileName, int)
{
  const std::string refusal = FarCoordinateRefusal(fileName, project.largestCoordinate, "node",
                                                   "the model shown before stays.");
  if (!refusal.empty())
  {
    throw std::runtime_error(refusal);
  }
}
