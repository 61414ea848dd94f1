/*
 * Checks that a new CTimer holds zeros, that Start records a calendar time between two std::time
 * readings, and that Stop after a busy loop reports at least the processor ticks that loop used.
 */
#include "fe/CTimer.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(CTimerTest, StartAndStopMeasureProcessorAndCalendarTime)
{
  CTimer t;
  EXPECT_EQ(t.startTime, 0);
  EXPECT_EQ(t.startClock, 0);
  EXPECT_EQ(t.elapsedTicks, 0);
  EXPECT_EQ(t.elapsedSeconds, 0.0);
  const std::time_t before = std::time(nullptr);
  t.Start();
  EXPECT_GE(t.startTime, before);
  EXPECT_LE(t.startTime, std::time(nullptr));
  // Burn processor time until the clock has moved by a known number of ticks.
  const std::clock_t begin = std::clock();
  volatile double sink = 0.0;
  // CLOCKS_PER_SEC / 50 is a fiftieth of a second of processor time. The volatile sink keeps the
  // loop from being optimised away.
  while (std::clock() - begin < CLOCKS_PER_SEC / 50)
    sink = sink + 1.0;
  t.Stop();
  EXPECT_GE(t.elapsedTicks, CLOCKS_PER_SEC / 50);
  EXPECT_LT(t.elapsedTicks, 60 * CLOCKS_PER_SEC);
  EXPECT_GE(t.elapsedSeconds, 0.0);
  EXPECT_LE(t.elapsedSeconds, 60.0);
}
