#pragma once

#include <functional>
#include <string>

// Runs check in a death-test child that an alarm ends after `seconds`, so that a call that
// blocks (a FIFO opened with no writer to come) fails the test at once instead of hanging it
// until ctest's timeout. check returns what went wrong, empty for nothing; the child prints it.
// The child runs the test again up to this call, so check makes and removes what it reads.
void ExpectFinishesBeforeAlarm(unsigned seconds, const std::function<std::string()>& check);
