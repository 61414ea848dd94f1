/*
 * Checks the path with stat before opening it, so a missing file, a directory or anything but a
 * regular file is refused with a reason; Refuse throws each refusal as std::runtime_error.
 */
#include "import/InputFile.h"

#include "fe/MessageText.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

namespace
{
[[noreturn]] void Refuse(const std::string& fileName, const char* reason)
{
  throw std::runtime_error("Cannot open " + QuoteFileName(fileName) + ": " + reason);
}
} // namespace

std::ifstream OpenInputFile(const std::string& fileName)
{
  struct stat status
  {
  };
  if (::stat(fileName.c_str(), &status) != 0)
  {
    Refuse(fileName, std::strerror(errno));
  }
  if (S_ISDIR(status.st_mode))
  {
    Refuse(fileName, std::strerror(EISDIR));
  }
  if (!S_ISREG(status.st_mode))
  {
    // A pipe or device would block or never end; the readers read files.
    Refuse(fileName, "Not a regular file");
  }
  std::ifstream in(fileName);
  if (!in.is_open())
  {
    // An ifstream that fails to open need not set errno, so EACCES gives the reason when errno is
    // zero.
    Refuse(fileName, std::strerror(errno != 0 ? errno : EACCES));
  }
  return in;
}
