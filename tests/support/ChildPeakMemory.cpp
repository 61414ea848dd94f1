/*
 * Forks a child that runs the work and measures its own peak resident set before and after. The
 * child sends the difference back through a pipe, and the parent reads it before reaping the
 * child.
 */
#include "tests/support/ChildPeakMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
long PeakResidentKilobytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
} // namespace

long PeakGrowthInChild(const std::function<void()>& work)
{
  int channel[2];
  if (pipe(channel) != 0)
    return -1;
  const pid_t child = fork();
  if (child < 0)
  {
    close(channel[0]);
    close(channel[1]);
    return -1;
  }
  if (child == 0)
  {
    close(channel[0]);
    const long before = PeakResidentKilobytes();
    try
    {
      work();
    }
    catch (...)
    {
    }
    const long growth = PeakResidentKilobytes() - before;
    const bool sent = write(channel[1], &growth, sizeof growth) == sizeof growth;
    // No destructors or exit handlers of the parent's objects run in the child.
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  long growth = -1;
  // A short read, as when the child dies before writing, leaves -1.
  if (read(channel[0], &growth, sizeof growth) != sizeof growth)
    growth = -1;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // The growth counts only if the child exited with status 0, which it does only after a full
  // write.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}
