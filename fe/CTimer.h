#pragma once

#include <cstdint>

// Stopwatch record of the solver: calendar time and processor clock at the start, and what
// elapsed between Start and Stop. A new record holds zeros.
struct CTimer
{
  std::int64_t startTime = 0;
  std::int32_t startClock = 0;
  std::int32_t elapsedTicks = 0;
  double elapsedSeconds = 0.0;

  void Start();
  void Stop();
};
