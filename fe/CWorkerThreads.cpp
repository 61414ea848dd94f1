#include "fe/CWorkerThreads.h"

#include "fe/CCgroupWalk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <sstream>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace
{
std::atomic<unsigned> forcedCount{0};
std::atomic<unsigned> threadLimit{0};
std::atomic<unsigned> exactCount{0};

// Processors of the calling thread's affinity mask; the set grows until it holds the kernel's.
unsigned AffinityCount()
{
  for (int cpus = CPU_SETSIZE; cpus <= (1 << 22); cpus *= 2)
  {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr)
      break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    const bool read = sched_getaffinity(0, size, set) == 0;
    const int error = errno;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (read)
      return unsigned(std::max(1, count));
    if (error != EINVAL)
      break;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// Processors of `quota` microseconds per `period`, rounded up; 0 for no quota.
unsigned QuotaProcessors(long long quota, long long period)
{
  if (quota <= 0 || period <= 0)
    return 0;
  return unsigned(std::min<long long>((quota + period - 1) / period, 1 << 20));
}

// cgroup v2: "max PERIOD" is no quota, "QUOTA PERIOD" a quota.
unsigned QuotaOfVersion2(const std::string& directory)
{
  std::string text;
  if (!CCgroupWalk::ReadFile(directory + "/cpu.max", text))
    return 0;
  std::istringstream in(text);
  std::string quota;
  long long period = 0;
  if (!(in >> quota >> period) || quota == "max")
    return 0;
  std::istringstream number(quota);
  long long microseconds = 0;
  return number >> microseconds ? QuotaProcessors(microseconds, period) : 0;
}

// cgroup v1: a quota of -1 is none.
unsigned QuotaOfVersion1(const std::string& directory)
{
  std::string quotaText, periodText;
  if (!CCgroupWalk::ReadFile(directory + "/cpu.cfs_quota_us", quotaText) ||
      !CCgroupWalk::ReadFile(directory + "/cpu.cfs_period_us", periodText))
    return 0;
  long long quota = 0, period = 0;
  std::istringstream q(quotaText), p(periodText);
  if (!(q >> quota) || !(p >> period))
    return 0;
  return QuotaProcessors(quota, period);
}

// The lower of two quotas, where 0 is none.
unsigned Lowest(unsigned a, unsigned b)
{
  return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

} // namespace

unsigned CWorkerThreads::CgroupQuota(const std::string& root, const std::string& membership)
{
  unsigned lowest = 0;
  for (const CCgroupWalk::Directory& directory : CCgroupWalk::Directories(root, membership, "cpu"))
    lowest = Lowest(lowest, directory.version == 2 ? QuotaOfVersion2(directory.path)
                                                   : QuotaOfVersion1(directory.path));
  return lowest;
}

unsigned CWorkerThreads::WithinQuota(unsigned quota)
{
  const unsigned mask = AffinityCount();
  return quota > 0 ? std::max(1u, std::min(mask, quota)) : mask;
}

unsigned CWorkerThreads::Available()
{
  // The quota is read once: it belongs to the process's cgroup, which it does not leave.
  static const unsigned quota = CgroupQuota(CCgroupWalk::Root, CCgroupWalk::OwnMembership());
  return WithinQuota(quota);
}

namespace
{
// Available(), lowered to the limit where one is set.
unsigned Allowed()
{
  const unsigned limit = threadLimit.load(std::memory_order_relaxed);
  const unsigned available = CWorkerThreads::Available();
  return limit > 0 ? std::min(limit, available) : available;
}
} // namespace

unsigned CWorkerThreads::Count()
{
  if (const unsigned exact = exactCount.load(std::memory_order_relaxed))
    return exact;
  const unsigned forced = forcedCount.load(std::memory_order_relaxed);
  const unsigned allowed = Allowed();
  return forced > 0 ? std::min(forced, allowed) : allowed;
}

void CWorkerThreads::SetCount(unsigned count)
{
  forcedCount.store(count, std::memory_order_relaxed);
}

void CWorkerThreads::SetLimit(unsigned limit)
{
  threadLimit.store(limit, std::memory_order_relaxed);
}

void CWorkerThreads::SetExactCount(unsigned count)
{
  exactCount.store(count, std::memory_order_relaxed);
}

unsigned CWorkerThreads::CountFor(double work, double perThread)
{
  if (const unsigned exact = exactCount.load(std::memory_order_relaxed))
    return exact;
  const unsigned forced = forcedCount.load(std::memory_order_relaxed);
  const unsigned allowed = Allowed();
  if (forced > 0)
    return std::min(forced, allowed);
  const double useful = perThread > 0.0 ? work / perThread : work;
  return useful < 2.0 ? 1u : unsigned(std::min<double>(allowed, useful));
}

namespace
{
struct WorkerStart
{
  const std::function<void(unsigned)>* worker;
  unsigned index;
  std::exception_ptr error;
};

void RunGuarded(WorkerStart& start)
{
  try
  {
    (*start.worker)(start.index);
  }
  catch (...)
  {
    start.error = std::current_exception();
  }
}

void* StartWorker(void* argument)
{
  RunGuarded(*static_cast<WorkerStart*>(argument));
  return nullptr;
}
} // namespace

// POSIX threads rather than std::thread: std::thread's start record is freed by the new
// thread, whose first free gives it an allocator arena of its own that outlives it; these
// workers allocate nothing, so the process keeps one heap.
unsigned CWorkerThreads::Run(unsigned count, const std::function<void(unsigned)>& worker)
{
  count = std::max(1u, count);
  std::vector<WorkerStart> starts(count);
  std::vector<pthread_t> threads;
  threads.reserve(count - 1);
  for (unsigned t = 0; t < count; ++t)
    starts[t] = WorkerStart{&worker, t, nullptr};
  for (unsigned t = 1; t < count; ++t)
  {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, StartWorker, &starts[t]) != 0)
    {
      starts.resize(t);
      break;
    }
    threads.push_back(thread);
  }
  RunGuarded(starts[0]);
  for (pthread_t thread : threads)
    pthread_join(thread, nullptr);
  for (const WorkerStart& start : starts)
    if (start.error)
      std::rethrow_exception(start.error);
  return unsigned(starts.size());
}
