#include "fe/InputFile.h"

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

// Why a file of this mode is not read when pipes are: a device such as /dev/zero or a
// terminal never ends, and a socket cannot be opened as a file.
const char* NotReadableAsAFile(mode_t mode)
{
  if (S_ISCHR(mode) || S_ISBLK(mode))
  {
    return "A device, not a file or pipe";
  }
  if (S_ISSOCK(mode))
  {
    return "A socket, not a file or pipe";
  }
  return "Not a regular file or pipe";
}
} // namespace

std::ifstream OpenInputFile(const std::string& fileName, InputKinds accepted)
{
  struct stat status
  {
  };
  // /dev/stdin and /dev/fd/N name what they lead to, so a redirected file counts as a file.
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
    if (accepted == InputKinds::RegularFiles)
    {
      // A pipe or device would block or never end; the window reads files.
      Refuse(fileName, "Not a regular file");
    }
    if (!S_ISFIFO(status.st_mode))
    {
      Refuse(fileName, NotReadableAsAFile(status.st_mode));
    }
  }
  std::ifstream in(fileName);
  if (!in.is_open())
  {
    Refuse(fileName, std::strerror(errno != 0 ? errno : EACCES));
  }
  return in;
}
