#include "fe/CWorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace
{
std::atomic<unsigned> forcedCount{0};
std::atomic<unsigned> threadLimit{0};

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

bool ReadFile(const std::string& path, std::string& text)
{
  std::ifstream in(path);
  if (!in)
    return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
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
  if (!ReadFile(directory + "/cpu.max", text))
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
  if (!ReadFile(directory + "/cpu.cfs_quota_us", quotaText) ||
      !ReadFile(directory + "/cpu.cfs_period_us", periodText))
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

// The tightest quota of the cgroup at `path` below `mount` and of its ancestors up to the mount:
// a quota anywhere above a cgroup limits it too. Inside a container the path may name a cgroup
// the container's mount does not show; its ancestors down to the mount's root still count.
unsigned TightestQuota(const std::string& mount, const std::string& path,
                       unsigned (*quotaOf)(const std::string&))
{
  std::vector<std::string> parts;
  std::istringstream in(path);
  for (std::string part; std::getline(in, part, '/');)
    if (!part.empty() && part != ".")
      parts.push_back(part);
  unsigned tightest = 0;
  for (std::size_t depth = parts.size() + 1; depth-- > 0;)
  {
    std::string directory = mount;
    for (std::size_t k = 0; k < depth; ++k)
      directory += "/" + parts[k];
    tightest = Lowest(tightest, quotaOf(directory));
  }
  return tightest;
}
} // namespace

unsigned CWorkerThreads::CgroupQuota(const std::string& root, const std::string& membership)
{
  unsigned lowest = 0;
  std::istringstream lines(membership);
  for (std::string line; std::getline(lines, line);)
  {
    // hierarchy:controllers:path
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
      continue;
    const std::string hierarchy = line.substr(0, first);
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (hierarchy == "0" && controllers.empty())
    {
      // The unified hierarchy, alone or beside v1 controllers.
      lowest = Lowest(lowest, TightestQuota(root, path, QuotaOfVersion2));
      lowest = Lowest(lowest, TightestQuota(root + "/unified", path, QuotaOfVersion2));
      continue;
    }
    std::istringstream names(controllers);
    bool cpu = false;
    for (std::string name; std::getline(names, name, ',');)
      cpu = cpu || name == "cpu";
    if (!cpu)
      continue;
    // The cpu controller is mounted under the list's name, often with "cpu" linked to it.
    lowest = Lowest(lowest, TightestQuota(root + "/" + controllers, path, QuotaOfVersion1));
    if (controllers != "cpu")
      lowest = Lowest(lowest, TightestQuota(root + "/cpu", path, QuotaOfVersion1));
  }
  return lowest;
}

unsigned CWorkerThreads::Available()
{
  // The quota is read once: it belongs to the process's cgroup, which it does not leave.
  static const unsigned quota = []
  {
    std::string membership;
    return ReadFile("/proc/self/cgroup", membership) ? CgroupQuota("/sys/fs/cgroup", membership)
                                                     : 0u;
  }();
  const unsigned mask = AffinityCount();
  return quota > 0 ? std::max(1u, std::min(mask, quota)) : mask;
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

unsigned CWorkerThreads::CountFor(double work, double perThread)
{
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
