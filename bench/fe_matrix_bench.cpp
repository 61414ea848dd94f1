#include "fe/CDenseMatrix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

// Printed above the figures: what they are to be compared with.
[[maybe_unused]] const bool Described =
    (benchmark::AddCustomContext("compare (matrices)",
                                 "BM_Arena* with BM_Heap* of the same shape (the same "
                                 "work on arena and on heap storage)"),
     true);

// The same column-major kernel as MatrixProduct, over heap vectors, so that the two
// temporaries benchmarks differ only in where the numbers live.
void HeapProduct(const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& c,
                 unsigned m, unsigned inner, unsigned n)
{
  for (unsigned j = 0; j < n; ++j)
    for (unsigned k = 0; k < inner; ++k)
    {
      const double bkj = b[k + std::uint64_t(j) * inner];
      for (unsigned i = 0; i < m; ++i)
        c[i + std::uint64_t(j) * m] += a[i + std::uint64_t(k) * m] * bkj;
    }
}

void ElementShapes(benchmark::internal::Benchmark* b)
{
  for (auto shape : {std::pair<int, int>{3, 1}, {3, 3}, {6, 6}, {24, 6}, {24, 24}})
    b->Args({shape.first, shape.second});
}

// Allocate, fill and release one matrix, as a Gauss-point temporary does.
void BM_ArenaAllocateFillRelease(benchmark::State& state)
{
  const unsigned rows = unsigned(state.range(0));
  const unsigned cols = unsigned(state.range(1));
  for (auto _ : state)
  {
    CDenseMatrix m(rows, cols);
    m.Fill(1.5);
    benchmark::DoNotOptimize(m.Data());
  }
}
BENCHMARK(BM_ArenaAllocateFillRelease)->Apply(ElementShapes);

void BM_HeapAllocateFillRelease(benchmark::State& state)
{
  const std::size_t count = std::size_t(state.range(0)) * std::size_t(state.range(1));
  for (auto _ : state)
  {
    std::vector<double> m(count);
    std::fill(m.begin(), m.end(), 1.5);
    benchmark::DoNotOptimize(m.data());
  }
}
BENCHMARK(BM_HeapAllocateFillRelease)->Apply(ElementShapes);

// Two operands (rows x cols and cols x cols), their product, all released: the pattern of
// B^T D B style products per Gauss point.
void BM_ArenaTemporariesWithProduct(benchmark::State& state)
{
  const unsigned rows = unsigned(state.range(0));
  const unsigned cols = unsigned(state.range(1));
  for (auto _ : state)
  {
    CDenseMatrix a(rows, cols);
    CDenseMatrix b(cols, cols);
    a.Fill(0.5);
    b.Fill(2.0);
    const CDenseMatrix c = MatrixProduct(a, b);
    benchmark::DoNotOptimize(c.Data());
  }
}
BENCHMARK(BM_ArenaTemporariesWithProduct)->Apply(ElementShapes);

void BM_HeapTemporariesWithProduct(benchmark::State& state)
{
  const unsigned rows = unsigned(state.range(0));
  const unsigned cols = unsigned(state.range(1));
  for (auto _ : state)
  {
    std::vector<double> a(std::size_t(rows) * cols, 0.5);
    std::vector<double> b(std::size_t(cols) * cols, 2.0);
    std::vector<double> c(std::size_t(rows) * cols);
    HeapProduct(a, b, c, rows, cols, cols);
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK(BM_HeapTemporariesWithProduct)->Apply(ElementShapes);

// MatrixProduct alone (its result's allocation included), for the element stiffness shapes.
void BM_MatrixProduct(benchmark::State& state)
{
  const unsigned m = unsigned(state.range(0));
  const unsigned inner = unsigned(state.range(1));
  const unsigned n = unsigned(state.range(2));
  CDenseMatrix a(m, inner);
  CDenseMatrix b(inner, n);
  for (std::uint64_t i = 0; i < a.Size(); ++i)
    a[i] = 1.0 + 1e-3 * double(i);
  for (std::uint64_t i = 0; i < b.Size(); ++i)
    b[i] = 2.0 - 1e-3 * double(i);
  for (auto _ : state)
  {
    const CDenseMatrix c = MatrixProduct(a, b);
    benchmark::DoNotOptimize(c.Data());
  }
  state.counters["flops"] = benchmark::Counter(2.0 * m * inner * n * double(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatrixProduct)->Args({24, 6, 6})->Args({24, 6, 24})->Args({6, 24, 24});

} // namespace
