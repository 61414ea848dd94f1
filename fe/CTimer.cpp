#include "fe/CTimer.h"

#include <ctime>

namespace
{
// The record keeps 32-bit ticks: differences are taken modulo 2^32, which is exact for any
// interval shorter than 2^31 ticks.
std::uint32_t ClockTicks()
{
  return static_cast<std::uint32_t>(std::clock());
}
} // namespace

void CTimer::Start()
{
  startTime = static_cast<std::int64_t>(std::time(nullptr));
  startClock = static_cast<std::int32_t>(ClockTicks());
}

void CTimer::Stop()
{
  const std::uint32_t now = ClockTicks();
  elapsedSeconds = std::difftime(std::time(nullptr), static_cast<std::time_t>(startTime));
  elapsedTicks = static_cast<std::int32_t>(now - static_cast<std::uint32_t>(startClock));
}
