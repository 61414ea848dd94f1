#pragma once

#include "fe/CSkyLineMatrix.h"

#include <cstdint>

// Skyline matrix that decomposes itself in place into A = U^T U, U upper triangular in the
// same profile; Solve then works with U.
class CSkyLineCholesky : public CSkyLineMatrix
{
public:
  // Minimum pivot, relative to the diagonal entry it was reduced from: below it the column is
  // a rounding-level combination of earlier ones (a system that is not held) and fails.
  static constexpr double RelativePivotTolerance = 1e-12;

  // Instruction sets of the decomposition's inner loops; Automatic takes the widest the
  // processor offers. Results of different kernels agree to rounding, not bit for bit.
  enum class Kernel
  {
    Automatic,
    Portable,
    Avx2,
    Avx512
  };
  static bool Supports(Kernel kernel);

  // Runs on up to CWorkerThreads::CountFor threads, no more than one per column block; the
  // result does not depend on how many.
  bool Decompose() override;
  void Reserved(int) override;

  // Row whose pivot stopped the last decomposition, or -1 after a successful one.
  std::int64_t GetFailedRow() const { return failedRow; }
  // A kernel the processor does not support falls back to Automatic.
  void SetKernel(Kernel k) { kernel = k; }
  Kernel GetKernelUsed() const { return kernelUsed; }
  // Threads that ran the last decomposition; 0 before the first.
  unsigned GetThreadsUsed() const { return threadsUsed; }

private:
  std::int64_t failedRow = -1;
  Kernel kernel = Kernel::Automatic;
  Kernel kernelUsed = Kernel::Automatic;
  unsigned threadsUsed = 0;
};
