#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How a program run under caps ended, and what it wrote.
struct CappedRunResult
{
  // Exited of itself with status; otherwise ended by signal (SIGALRM when its time ran out).
  bool exited = false;
  int status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

// Runs the program at the path argv[0] with the arguments that follow, with no standard input,
// under a cap on its address space (none for 0) and an alarm after `seconds`, so that a program
// that reads without end fails its test quickly instead of growing until the machine runs short.
CappedRunResult RunCapped(const std::vector<std::string>& argv, std::size_t addressSpaceBytes,
                          unsigned seconds);
