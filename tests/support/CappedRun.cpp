#include "tests/support/CappedRun.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryName.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace
{
// The AddressSanitizer runtime reserves far more address space than any cap would allow, so
// there the cap becomes the runtime's own limit on resident memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool CapsAddressSpace = false;
#else
constexpr bool CapsAddressSpace = true;
#endif

// The parent's environment, with the sanitizer's memory limit added where it stands for the cap.
std::vector<std::string> ChildEnvironment(std::size_t addressSpaceBytes)
{
  const std::string name = "ASAN_OPTIONS=";
  const bool limitResident = !CapsAddressSpace && addressSpaceBytes > 0;
  std::string options;
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable)
  {
    const std::string text = *variable;
    if (limitResident && text.compare(0, name.size(), name) == 0)
    {
      options = text.substr(name.size()) + ":";
      continue;
    }
    variables.push_back(text);
  }
  if (limitResident)
  {
    variables.push_back(name + options +
                        "hard_rss_limit_mb=" + std::to_string(addressSpaceBytes >> 20));
  }
  return variables;
}

std::string TemporaryFile()
{
  std::string pattern = TemporaryName("korvan-capped");
  const int fd = mkstemp(pattern.data());
  if (fd >= 0)
  {
    close(fd);
  }
  return pattern;
}
} // namespace

CappedRunResult RunCapped(const std::vector<std::string>& argv, std::size_t addressSpaceBytes,
                          unsigned seconds)
{
  const std::string outPath = TemporaryFile();
  const std::string errPath = TemporaryFile();
  // Everything the child needs is made before fork: between fork and exec a threaded parent's
  // child may only make system calls.
  std::vector<char*> args;
  for (const std::string& arg : argv)
  {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  const std::vector<std::string> environment = ChildEnvironment(addressSpaceBytes);
  std::vector<char*> envp;
  for (const std::string& variable : environment)
  {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  CappedRunResult result;
  const pid_t child = in >= 0 && out >= 0 && err >= 0 ? fork() : -1;
  if (child == 0)
  {
    if (CapsAddressSpace && addressSpaceBytes > 0)
    {
      const rlimit cap{addressSpaceBytes, addressSpaceBytes};
      setrlimit(RLIMIT_AS, &cap);
    }
    // The alarm outlives exec, and its default action ends the program.
    alarm(seconds);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  for (const int fd : {in, out, err})
  {
    if (fd >= 0)
    {
      close(fd);
    }
  }
  int raw = 0;
  if (child > 0)
  {
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR)
    {
    }
    result.exited = WIFEXITED(raw);
    result.status = result.exited ? WEXITSTATUS(raw) : -1;
    result.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  }
  result.out = FileText(outPath);
  result.err = FileText(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return result;
}
