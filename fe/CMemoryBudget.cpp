/*
 * Works out how much memory a load may claim: physical memory, cut to the lowest memory limit
 * along the process's cgroup chain and to RLIMIT_AS, with a quarter of that as the default budget.
 * Limits are read afresh on every call; the only stored state is a budget set by a caller, kept in
 * an atomic so any thread may set or read it.
 */
#include "fe/CMemoryBudget.h"

#include "fe/CCgroupWalk.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
// 0 means no budget is set; relaxed ordering suffices because no other data is published with this
// value.
std::atomic<std::uint64_t> setBudget{0};

// A limit file's number; UINT64_MAX for none. cgroup v2 writes "max" when no limit is set, v1 a
// number near 2^63 that no machine reaches.
std::uint64_t LimitIn(const std::string& file)
{
  std::string text;
  if (!CCgroupWalk::ReadFile(file, text))
    return UINT64_MAX;
  std::istringstream in(text);
  std::uint64_t limit = 0;
  // Text that is not a number, such as v2's "max", fails extraction; a limit of 0 also counts as
  // none.
  return in >> limit && limit > 0 ? limit : UINT64_MAX;
}
} // namespace

std::uint64_t CMemoryBudget::CgroupLimit(const std::string& root, const std::string& membership)
{
  std::uint64_t lowest = UINT64_MAX;
  // Takes the minimum over every memory directory of the walk, so the tightest of the cgroup and
  // its ancestors wins.
  for (const CCgroupWalk::Directory& directory :
       CCgroupWalk::Directories(root, membership, "memory"))
    lowest = std::min(lowest,
                      LimitIn(directory.path +
                              (directory.version == 2 ? "/memory.max" : "/memory.limit_in_bytes")));
  return lowest;
}

std::uint64_t CMemoryBudget::AvailableBytes()
{
  return AvailableBytes(CCgroupWalk::Root, CCgroupWalk::OwnMembership());
}

std::uint64_t CMemoryBudget::AvailableBytes(const std::string& root, const std::string& membership)
{
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // When sysconf cannot report the memory size, 2^32 bytes (4 GB) is assumed.
  std::uint64_t bytes = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize)
                                                  : std::uint64_t(1) << 32;
  bytes = std::min(bytes, CgroupLimit(root, membership));
  rlimit limit{};
  // RLIM_INFINITY means no address-space limit, so it does not lower the result.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    bytes = std::min<std::uint64_t>(bytes, limit.rlim_cur);
  return bytes;
}

std::uint64_t CMemoryBudget::Bytes()
{
  const std::uint64_t set = setBudget.load(std::memory_order_relaxed);
  // With 16 GB available and no budget set, the result is 4 GB.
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
      // One decimal below 10 units, none above: 1610612736 bytes gives "1.5 GB" and 356515840
      // gives "340 MB".
      std::snprintf(text, sizeof text, value < 10.0 ? "%.1f %s" : "%.0f %s", value, unit.name);
      return text;
    }
  }
  // Fewer than 1024 bytes are written as the plain count.
  return std::to_string(bytes) + " bytes";
}
