#pragma once

#include "fe/CSkyLineCholesky.h"
#include "fe/CTimer.h"

#include <gtest/gtest.h>

// A decomposition whose timer the test presets with values neither Start nor Stop writes, so
// that what Decompose did to the timer shows: a small matrix decomposes in under a clock tick,
// and a stopped timer would read zeros as an untouched one does.
class PresetTimerCholesky : public CSkyLineCholesky
{
public:
  static constexpr std::int64_t PresetStartTime = 1;
  static constexpr std::int32_t PresetTicks = -12345;
  static constexpr double PresetSeconds = -42.5;

  void PresetTimer()
  {
    decompositionTimer.startTime = PresetStartTime;
    decompositionTimer.elapsedTicks = PresetTicks;
    decompositionTimer.elapsedSeconds = PresetSeconds;
  }
};

// Started (the calendar time is now) but not stopped (the elapsed fields are as preset).
inline void ExpectTimerRunning(const CTimer& timer)
{
  EXPECT_GT(timer.startTime, PresetTimerCholesky::PresetStartTime);
  EXPECT_EQ(timer.elapsedTicks, PresetTimerCholesky::PresetTicks);
  EXPECT_EQ(timer.elapsedSeconds, PresetTimerCholesky::PresetSeconds);
}

// Started and stopped: Stop wrote intervals, which are never negative.
inline void ExpectTimerStopped(const CTimer& timer)
{
  EXPECT_GT(timer.startTime, PresetTimerCholesky::PresetStartTime);
  EXPECT_GE(timer.elapsedTicks, 0);
  EXPECT_GE(timer.elapsedSeconds, 0.0);
}
