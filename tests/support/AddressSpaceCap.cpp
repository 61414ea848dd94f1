#include "tests/support/AddressSpaceCap.h"

#include <cstdio>

#include <unistd.h>

AddressSpaceCap::AddressSpaceCap(std::size_t headroom)
{
  getrlimit(RLIMIT_AS, &saved);
  unsigned long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r"))
  {
    if (std::fscanf(f, "%lu", &pages) != 1)
      pages = 0;
    std::fclose(f);
  }
  // Only the soft limit moves, so the destructor can raise it again.
  rlimit capped = saved;
  capped.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom;
  active = pages > 0 && setrlimit(RLIMIT_AS, &capped) == 0;
}

AddressSpaceCap::~AddressSpaceCap()
{
  setrlimit(RLIMIT_AS, &saved);
}
