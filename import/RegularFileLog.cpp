#include "import/RegularFileLog.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Written out once this much is held, so that a long log costs few system calls.
constexpr std::size_t FlushSize = 64 * 1024;

std::string WhyNotOpened(int error)
{
  switch (error)
  {
  case ELOOP:
    return "it is a symbolic link, which is not followed";
  case ENXIO:
    // What a FIFO without a reader gives to a write open that may not block.
    return "it is a FIFO, not a regular file";
  case EISDIR:
    return "it is a directory, not a regular file";
  default:
    return std::strerror(error);
  }
}

std::string WhyNotRegular(mode_t mode)
{
  if (S_ISFIFO(mode))
  {
    return "it is a FIFO, not a regular file";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode))
  {
    return "it is a device, not a regular file";
  }
  if (S_ISSOCK(mode))
  {
    return "it is a socket, not a regular file";
  }
  return "it is not a regular file";
}
} // namespace

RegularFileLog::~RegularFileLog()
{
  if (fd >= 0)
  {
    Flush();
    ::close(fd);
  }
}

bool RegularFileLog::Open(const std::string& name, bool truncate, std::string& reason)
{
  // O_NONBLOCK keeps a FIFO or device from holding the open; the mode is checked on the open
  // descriptor, so nothing can be swapped in between the check and the writing. O_TRUNC waits
  // for that check: it must not act on whatever else the name leads to.
  const int opened = ::open(
      name.c_str(),
      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (truncate ? 0 : O_APPEND), 0666);
  if (opened < 0)
  {
    reason = WhyNotOpened(errno);
    return false;
  }
  struct stat status
  {
  };
  if (::fstat(opened, &status) != 0)
  {
    reason = std::strerror(errno);
    ::close(opened);
    return false;
  }
  if (!S_ISREG(status.st_mode))
  {
    reason = WhyNotRegular(status.st_mode);
    ::close(opened);
    return false;
  }
  if ((truncate && ::ftruncate(opened, 0) != 0) ||
      ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK) != 0)
  {
    reason = std::strerror(errno);
    ::close(opened);
    return false;
  }
  fd = opened;
  return true;
}

void RegularFileLog::Write(std::string_view text)
{
  if (fd < 0)
  {
    return;
  }
  held.append(text.data(), text.size());
  if (held.size() >= FlushSize)
  {
    Flush();
  }
}

void RegularFileLog::Flush()
{
  std::size_t written = 0;
  while (fd >= 0 && written < held.size())
  {
    const ssize_t n = ::write(fd, held.data() + written, held.size() - written);
    if (n < 0 && errno == EINTR)
    {
      continue;
    }
    if (n <= 0)
    {
      // A full disk ends the log, not the load; what could not be written is dropped.
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  held.clear();
}
