#pragma once

#include <sched.h>

// Narrows the calling thread to the first `count` processors of its affinity mask for the
// scope's duration; threads it starts inherit the narrowed mask. Inactive when the mask has
// fewer processors or cannot be set.
class ScopedAffinity
{
public:
  explicit ScopedAffinity(unsigned count)
  {
    CPU_ZERO(&saved);
    if (sched_getaffinity(0, sizeof saved, &saved) != 0 || CPU_COUNT(&saved) < int(count))
      return;
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    unsigned taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
      if (CPU_ISSET(cpu, &saved))
      {
        CPU_SET(cpu, &narrow);
        ++taken;
      }
    active = sched_setaffinity(0, sizeof narrow, &narrow) == 0;
  }
  ~ScopedAffinity()
  {
    if (active)
      sched_setaffinity(0, sizeof saved, &saved);
  }
  ScopedAffinity(const ScopedAffinity&) = delete;
  ScopedAffinity& operator=(const ScopedAffinity&) = delete;
  bool IsActive() const { return active; }

private:
  cpu_set_t saved;
  bool active = false;
};
