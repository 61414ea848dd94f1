#pragma once

// While it lives, every parallel stage of the solver runs on exactly `count` threads, more than
// the machine's processors too, so that a result's independence of the thread count can be
// checked on any machine. It ends with the scope, also when an assertion leaves it early.
class ExactWorkerThreads
{
public:
  explicit ExactWorkerThreads(unsigned count);
  ~ExactWorkerThreads();
  ExactWorkerThreads(const ExactWorkerThreads&) = delete;
  ExactWorkerThreads& operator=(const ExactWorkerThreads&) = delete;
};
