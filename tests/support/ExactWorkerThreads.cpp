/*
 * Sets the solver's exact worker count on construction and sets it back to 0 on destruction.
 */
#include "tests/support/ExactWorkerThreads.h"

#include "fe/CWorkerThreads.h"

ExactWorkerThreads::ExactWorkerThreads(unsigned count)
{
  CWorkerThreads::SetExactCount(count);
}

ExactWorkerThreads::~ExactWorkerThreads()
{
  CWorkerThreads::SetExactCount(0);
}
