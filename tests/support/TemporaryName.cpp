/*
 * Appends -XXXXXX to the stem under the standard library's temporary directory.
 */
#include "tests/support/TemporaryName.h"

#include <filesystem>

std::string TemporaryName(const std::string& stem)
{
  return (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
}
