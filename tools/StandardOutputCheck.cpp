#include "tools/StandardOutputCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

StandardOutputCheck::StandardOutputCheck() : target(std::cout.rdbuf())
{
  // A closed standard output would hand its number to the next file opened, perhaps one opened
  // for writing: a descriptor that cannot be written stands in for it, so every write fails.
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF)
  {
    const int stand = open("/dev/null", O_RDONLY);
    if (stand >= 0 && stand != STDOUT_FILENO)
    {
      dup2(stand, STDOUT_FILENO);
      close(stand);
    }
  }
  std::cout.rdbuf(this);
}

StandardOutputCheck::~StandardOutputCheck()
{
  std::cout.rdbuf(target);
}

void StandardOutputCheck::Writing(const char* next)
{
  std::cout.flush();
  part = next;
  if (error != 0)
  {
    lost.push_back(part);
  }
}

std::string StandardOutputCheck::Finish()
{
  std::cout.flush();
  // What went to the C stream without passing here.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
  {
    Failed();
  }
  if (error == 0)
  {
    return "";
  }
  std::string parts;
  for (std::size_t i = 0; i < lost.size(); ++i)
  {
    parts += (i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ") + std::string(lost[i]);
  }
  return "fesolve: " + parts + " could not be written to standard output: " + std::strerror(error);
}

int StandardOutputCheck::overflow(int c)
{
  if (traits_type::eq_int_type(c, traits_type::eof()))
  {
    return traits_type::not_eof(c);
  }
  errno = 0;
  if (traits_type::eq_int_type(target->sputc(traits_type::to_char_type(c)), traits_type::eof()))
  {
    Failed();
    return traits_type::eof();
  }
  return c;
}

std::streamsize StandardOutputCheck::xsputn(const char* s, std::streamsize n)
{
  errno = 0;
  const std::streamsize written = target->sputn(s, n);
  if (written < n)
  {
    Failed();
  }
  return written;
}

int StandardOutputCheck::sync()
{
  errno = 0;
  if (target->pubsync() == -1)
  {
    Failed();
    return -1;
  }
  return 0;
}

// errno is cleared before each write, so a failure that sets none is not given an older reason.
void StandardOutputCheck::Failed()
{
  if (error == 0)
  {
    error = errno != 0 ? errno : EIO;
    lost.push_back(part);
  }
}
