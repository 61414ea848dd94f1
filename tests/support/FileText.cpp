/*
 * Copies the whole file buffer into a string, opened binary so line ends pass unchanged.
 */
#include "tests/support/FileText.h"

#include <fstream>
#include <sstream>

std::string FileText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
