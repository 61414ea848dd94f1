#include "gui/FarCoordinateRefusal.h"

#include "fe/CFEMProject1.h"
#include "fe/LargestCoordinate.h"
#include "fe/MessageText.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace
{
// The shortest text that reads back as the same double, in the bound's own notation: a value
// just past the bound shows the digits that part them ("1.00000000001e+11" beside "1e+11").
std::string ExactText(double value)
{
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
  return std::string(text, result.ptr);
}
} // namespace

std::string FarCoordinateRefusal(const std::string& fileName, const LargestCoordinate& largest,
                                 const char* kind, const char* kept)
{
  if (std::fabs(largest.value) <= DrawableCoordinateLimit)
  {
    return std::string();
  }
  std::ostringstream text;
  text << "The view cannot draw " << QuoteFileName(fileName) << ": its " << kind << " coordinate "
       << ExactText(largest.value);
  if (largest.line != 0)
  {
    text << " at line " << largest.line;
  }
  text << " lies beyond the +-" << ExactText(DrawableCoordinateLimit)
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
