#pragma once

#include <functional>

// The threads of the solver's parallel stages. Count is what the hardware offers unless a
// caller forces it (the tests do, and fesolve's --threads option); the setting is process-wide
// and read when a stage starts.
class CWorkerThreads
{
public:
  // The forced count, or std::thread::hardware_concurrency() (at least 1) when none is set.
  static unsigned Count();
  // 0 returns to the hardware's count.
  static void SetCount(unsigned count);
  // Threads for a stage of `work` units: the forced count, or Count() but no more than one
  // thread per `perThread` units, since starting a thread costs more than a small stage.
  static unsigned CountFor(double work, double perThread);

  // Runs worker(0) on the calling thread and worker(1) .. worker(count - 1) on threads of their
  // own, and returns when all have returned. Workers share out the work themselves (a counter
  // they claim from), so fewer threads than asked, when the system cannot start more, only take
  // longer; the number names per-worker scratch the caller set up. The first exception a worker
  // throws, by worker number, is rethrown here once all have ended.
  static void Run(unsigned count, const std::function<void(unsigned)>& worker);
};
