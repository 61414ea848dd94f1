#pragma once

#include <cstdint>
#include <string>

// How much memory one load may claim before it is refused. The default is a quarter of what
// the process can have: the physical memory, lowered to the memory limits of the process's
// cgroups and to the address-space limit where they are set. A caller (a test) may set the
// budget; the setting is process-wide. Each call reads the limits afresh (they may be changed
// while the program runs), so a load asks once and keeps the answer.
class CMemoryBudget
{
public:
  // The set budget, or a quarter of AvailableBytes() when none is set.
  static std::uint64_t Bytes();
  // 0 returns to the default.
  static void SetBytes(std::uint64_t bytes);
  // What this process may use: AvailableBytes of its own cgroups.
  static std::uint64_t AvailableBytes();
  // Physical memory, lowered to CgroupLimit(root, membership) and to RLIMIT_AS where they are
  // set.
  static std::uint64_t AvailableBytes(const std::string& root, const std::string& membership);
  // The lowest memory limit of the process's cgroup and its ancestors (CCgroupWalk), for a
  // process whose /proc/self/cgroup reads `membership` with the cgroup file systems mounted under
  // `root`: v2 memory.max, v1 memory.limit_in_bytes. UINT64_MAX when none is set or none can be
  // read.
  static std::uint64_t CgroupLimit(const std::string& root, const std::string& membership);
  // "1.5 GB", "340 MB", "12 KB" or "800 bytes", for messages.
  static std::string Describe(std::uint64_t bytes);
};
