#pragma once

#include <cstdint>
#include <string>

// How much memory one load may claim before it is refused. The default is a quarter of what
// the process can have: the physical memory, lowered to a cgroup memory limit and to the
// address-space limit where either is set. A caller (a test) may set the budget; the setting is
// process-wide.
class CMemoryBudget
{
public:
  // The set budget, or a quarter of AvailableBytes() when none is set.
  static std::uint64_t Bytes();
  // 0 returns to the default.
  static void SetBytes(std::uint64_t bytes);
  // Physical memory, lowered to the cgroup memory limit and to RLIMIT_AS where they are set.
  static std::uint64_t AvailableBytes();
  // "1.5 GB", "340 MB", "12 KB" or "800 bytes", for messages.
  static std::string Describe(std::uint64_t bytes);
};
