#pragma once

#include <functional>

// Runs `work` in a forked child process and returns how far the child's peak resident set
// grew while it ran, in kilobytes. The child starts with a peak of its own, so what earlier
// tests of the program took does not count, whatever order they ran in. An exception `work`
// throws ends it quietly. -1 when the child could not be made or did not report.
long PeakGrowthInChild(const std::function<void()>& work);
