#include "fe/CMemoryBudget.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
std::atomic<std::uint64_t> setBudget{0};

// cgroup v2 writes "max" when no limit is set; v1 writes a huge number instead.
std::uint64_t CgroupLimit()
{
  for (const char* file :
       {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"})
  {
    std::ifstream in(file);
    std::uint64_t limit = 0;
    if (in >> limit && limit > 0)
      return limit;
  }
  return UINT64_MAX;
}
} // namespace

std::uint64_t CMemoryBudget::AvailableBytes()
{
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  std::uint64_t bytes = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize)
                                                  : std::uint64_t(1) << 32;
  bytes = std::min(bytes, CgroupLimit());
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    bytes = std::min<std::uint64_t>(bytes, limit.rlim_cur);
  return bytes;
}

std::uint64_t CMemoryBudget::Bytes()
{
  const std::uint64_t set = setBudget.load(std::memory_order_relaxed);
  return set > 0 ? set : AvailableBytes() / 4;
}

void CMemoryBudget::SetBytes(std::uint64_t bytes)
{
  setBudget.store(bytes, std::memory_order_relaxed);
}

std::string CMemoryBudget::Describe(std::uint64_t bytes)
{
  struct Unit
  {
    std::uint64_t size;
    const char* name;
  };
  constexpr Unit Units[] = {{std::uint64_t(1) << 30, "GB"},
                            {std::uint64_t(1) << 20, "MB"},
                            {std::uint64_t(1) << 10, "KB"}};
  for (const Unit& unit : Units)
  {
    if (bytes >= unit.size)
    {
      char text[32];
      const double value = double(bytes) / double(unit.size);
      std::snprintf(text, sizeof text, value < 10.0 ? "%.1f %s" : "%.0f %s", value, unit.name);
      return text;
    }
  }
  return std::to_string(bytes) + " bytes";
}
