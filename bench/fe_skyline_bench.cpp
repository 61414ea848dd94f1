#include "fe/CDenseMatrix.h"
#include "fe/CSkyLineCholesky.h"
#include "fe/CWorkerThreads.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// Printed above the figures: what they are to be compared with.
[[maybe_unused]] const bool Described =
    (benchmark::AddCustomContext("compare (skyline)",
                                 "OneCore with AllCores, Avx512 with Avx2; targets on the "
                                 "200x20x20 beam: 50 GFLOP/s on one core with AVX-512, 150 "
                                 "GFLOP/s on eight (absolute rates: a quiet machine)"),
     true);

// Profile of a hexahedral beam of nx x ny x nz linear elements, nodes numbered with z fastest
// and x slowest, three freedoms per node; the values make it symmetric positive definite by
// strict diagonal dominance, so every stored entry is a real operand.
std::unique_ptr<CSkyLineCholesky> MakeBeam(unsigned nx, unsigned ny, unsigned nz)
{
  auto m = std::make_unique<CSkyLineCholesky>();
  const unsigned px = nx + 1, py = ny + 1, pz = nz + 1;
  auto node = [&](unsigned i, unsigned j, unsigned k) { return int((i * py + j) * pz + k); };
  m->SetSize(3u * px * py * pz);
  std::vector<int> eq(24);
  for (unsigned i = 0; i < nx; ++i)
    for (unsigned j = 0; j < ny; ++j)
      for (unsigned k = 0; k < nz; ++k)
      {
        int c = 0;
        for (unsigned di = 0; di < 2; ++di)
          for (unsigned dj = 0; dj < 2; ++dj)
            for (unsigned dk = 0; dk < 2; ++dk)
              for (int d = 0; d < 3; ++d)
                eq[c++] = 3 * node(i + di, j + dj, k + dk) + d;
        m->AddElementProfile(eq);
      }
  m->Allocate();
  const unsigned n = m->GetSize();
  std::vector<double> rowSum(n, 0.0);
  std::uint64_t state = 88172645463325252ull;
  for (unsigned j = 0; j < n; ++j)
  {
    const std::uint32_t h = m->GetHeights()[j];
    for (std::uint32_t k = 1; k < h; ++k)
    {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      const double v = -double(state >> 11) * (1.0 / 9007199254740992.0);
      m->At(j - k, j) = v;
      rowSum[j] += -v;
      rowSum[j - k] += -v;
    }
  }
  for (unsigned j = 0; j < n; ++j)
    m->At(j, j) = rowSum[j] + 1.0;
  return m;
}

// Multiply-adds of the decomposition counted as two operations each, plus the divisions and
// square roots.
double DecompositionFlops(const CSkyLineMatrix& m)
{
  const auto& h = m.GetHeights();
  double flops = 0.0;
  for (std::size_t j = 0; j < h.size(); ++j)
  {
    const std::size_t fj = j + 1 - h[j];
    for (std::size_t i = fj; i < j; ++i)
    {
      const std::size_t lo = std::max<std::size_t>(i + 1 - h[i], fj);
      flops += 2.0 * double(i - lo) + 1.0;
    }
    flops += 2.0 * double(h[j] - 1) + 1.0;
  }
  return flops;
}

// A matrix that is positive definite by construction failed to decompose: the figures would be
// of a wrong computation, so the run fails.
[[noreturn]] void DecompositionFailed()
{
  std::fprintf(stderr, "wrong result: the decomposition of a positive definite matrix failed\n");
  std::exit(1);
}

// threads 0: every core the hardware offers. Rates are over wall-clock time.
void Decompose(benchmark::State& state, unsigned nx, unsigned ny, unsigned nz, unsigned threads,
               CSkyLineCholesky::Kernel kernel)
{
  if (!CSkyLineCholesky::Supports(kernel))
  {
    state.SkipWithError("the processor lacks this kernel's instructions");
    return;
  }
  const auto original = MakeBeam(nx, ny, nz);
  CSkyLineCholesky m;
  m.SetKernel(kernel);
  CWorkerThreads::SetCount(threads);
  m.CopyStructure(*original);
  const double flops = DecompositionFlops(*original);
  for (auto _ : state)
  {
    state.PauseTiming();
    m.CopyValues(*original);
    state.ResumeTiming();
    if (!m.Decompose())
      DecompositionFailed();
    benchmark::ClobberMemory();
  }
  CWorkerThreads::SetCount(0);
  state.counters["threads"] = threads ? threads : CWorkerThreads::Count();
  state.counters["equations"] = m.GetSize();
  state.counters["entries"] = m.GetNNZ();
  state.counters["GFLOP"] =
      benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void Substitute(benchmark::State& state, unsigned nx, unsigned ny, unsigned nz)
{
  const auto m = MakeBeam(nx, ny, nz);
  if (!m->Decompose())
    DecompositionFailed();
  const unsigned n = m->GetSize();
  CDenseMatrix b(n, 1), x;
  for (unsigned i = 0; i < n; ++i)
    b[i] = std::sin(0.001 * i);
  for (auto _ : state)
  {
    m->Solve(b, x);
    benchmark::ClobberMemory();
  }
  const double flops = 4.0 * (double(m->GetNNZ()) - n) + 2.0 * n;
  state.counters["GFLOP"] =
      benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

using Kernel = CSkyLineCholesky::Kernel;
BENCHMARK_CAPTURE(Decompose, Beam40x10x10 / OneCore, 40, 10, 10, 1, Kernel::Automatic)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Decompose, Beam40x10x10 / AllCores, 40, 10, 10, 0, Kernel::Automatic)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Substitute, Beam40x10x10, 40, 10, 10)->Unit(benchmark::kMillisecond);
// The full-size beam: 265,923 equations, about 3 GB of profile, seconds per run. Targets:
// 50 GFLOP/s on one core with AVX-512, 150 GFLOP/s on eight.
BENCHMARK_CAPTURE(Decompose, Beam200x20x20 / OneCore / Avx512, 200, 20, 20, 1, Kernel::Avx512)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Decompose, Beam200x20x20 / OneCore / Avx2, 200, 20, 20, 1, Kernel::Avx2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Decompose, Beam200x20x20 / AllCores, 200, 20, 20, 0, Kernel::Automatic)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Substitute, Beam200x20x20, 200, 20, 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
