#include "tests/import/FinishesBeforeAlarm.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <iostream>

void ExpectFinishesBeforeAlarm(unsigned seconds, const std::function<std::string()>& check)
{
  // A fresh process per child: a thread of the test program cannot hold a lock across fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(seconds);
        const std::string fault = check();
        std::cerr << fault;
        std::exit(fault.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "")
      << "(signal 14 is the alarm: the child did not finish within " << seconds << " s)";
}
