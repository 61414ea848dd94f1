/*
 * Splits with getline, so a final line end adds no empty line and an empty text gives no lines.
 */
#include "tests/support/TextLines.h"

#include <sstream>

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
  {
    lines.push_back(line);
  }
  return lines;
}
