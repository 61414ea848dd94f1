/*
 * Deletes a folder tree and then ends the process with the given status.
 */
#include "tests/support/ExitRemovingFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

void ExitRemovingFolder(const std::string& folder, int status)
{
  // Failures land in this code instead of throwing, so the exit still happens.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::exit(status);
}
