#include "fe/CWorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include <pthread.h>

namespace
{
std::atomic<unsigned> forcedCount{0};
} // namespace

unsigned CWorkerThreads::Count()
{
  const unsigned forced = forcedCount.load(std::memory_order_relaxed);
  if (forced > 0)
    return forced;
  return std::max(1u, std::thread::hardware_concurrency());
}

void CWorkerThreads::SetCount(unsigned count)
{
  forcedCount.store(count, std::memory_order_relaxed);
}

unsigned CWorkerThreads::CountFor(double work, double perThread)
{
  const unsigned forced = forcedCount.load(std::memory_order_relaxed);
  if (forced > 0)
    return forced;
  const double useful = perThread > 0.0 ? work / perThread : work;
  return useful < 2.0 ? 1u : unsigned(std::min<double>(Count(), useful));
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
void CWorkerThreads::Run(unsigned count, const std::function<void(unsigned)>& worker)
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
}
