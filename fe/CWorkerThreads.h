#pragma once

#include <functional>
#include <string>

// The threads of the solver's parallel stages. Count is the processors the process may run on
// unless a caller forces fewer (the tests do, and fesolve's --threads option); the setting is
// process-wide and read when a stage starts.
class CWorkerThreads
{
public:
  // Processors the calling thread may run on: its affinity mask, lowered to the cgroup CPU
  // quota where one is set; at least 1. The mask is read at each call, since it may change; the
  // quota once.
  static unsigned Available();
  // Processors of the affinity mask, lowered to `quota` (CgroupQuota's result) unless it is 0.
  static unsigned WithinQuota(unsigned quota);
  // The forced count, capped to Available(), or Available() when none is set: threads beyond
  // the processors only wait for each other.
  static unsigned Count();
  // 0 returns to Available().
  static void SetCount(unsigned count);
  // A ceiling on every stage's threads, 0 for none: what a user asks for (fesolve's --threads).
  // Unlike a forced count, a small stage still takes fewer, so asking for many threads never
  // costs more than the default.
  static void SetLimit(unsigned limit);
  // Threads for a stage of `work` units: the forced count (capped as in Count), or Count() but
  // no more than one thread per `perThread` units, since starting a thread costs more than a
  // small stage; never more than the limit.
  static unsigned CountFor(double work, double perThread);

  // Processors a CPU quota allows, rounded up, for a process whose /proc/self/cgroup reads
  // `membership`, with the cgroup file systems mounted under `root` (v2: cpu.max; v1:
  // cpu.cfs_quota_us over cpu.cfs_period_us); the tightest quota of the process's cgroup and
  // its ancestors (CCgroupWalk). 0 when none is set or none can be read.
  static unsigned CgroupQuota(const std::string& root, const std::string& membership);

  // Runs worker(0) on the calling thread and worker(1) .. worker(count - 1) on threads of their
  // own, and returns when all have returned. Workers share out the work themselves (a counter
  // they claim from), so fewer threads than asked, when the system cannot start more, only take
  // longer; the number names per-worker scratch the caller set up. The first exception a worker
  // throws, by worker number, is rethrown here once all have ended. Returns how many workers
  // ran.
  static unsigned Run(unsigned count, const std::function<void(unsigned)>& worker);

private:
  // Every stage on exactly `count` threads, beyond the processors too, ahead of SetCount and
  // SetLimit; 0 ends it. Only the tests' ExactWorkerThreads sets it.
  static void SetExactCount(unsigned count);
  friend class ExactWorkerThreads;
};
