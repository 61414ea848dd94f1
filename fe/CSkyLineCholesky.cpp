#include "fe/CSkyLineCholesky.h"

#include "fe/CWorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

// The decomposition runs column block by column block (left-looking). A block of PanelWidth
// consecutive columns is copied into a dense row-major panel covering the block's rows, zero
// above each column's first stored row; every earlier column is then streamed once per block
// and its entries serve all the block's columns, several earlier columns at a time, so one
// loaded panel row feeds several multiply-adds. Work stays within the profile: row i's sum
// starts at its own first stored row. The result is U of A = U^T U, as computed row by row,
// up to rounding, and pivots are checked in row order, so a failure names the same row.
//
// Blocks are pipelined over the worker threads: a block reads an earlier column only once that
// column is final, and blocks finish (write back their own rows and publish their columns) in
// column order. Each entry is computed by the same operations in the same order whichever
// thread runs its block, so the result is that of one thread, bit for bit, and a failure names
// the same row and stops every later block before it publishes.
namespace
{
constexpr int PanelWidth = 32;

// Eight, four or two doubles: 512-bit, 256-bit or SSE2 (always present on x86-64) registers.
typedef double Lane8 __attribute__((vector_size(64), may_alias));
typedef double Lane4 __attribute__((vector_size(32), may_alias));
typedef double Lane2 __attribute__((vector_size(16), may_alias));

struct alignas(64) PanelRow
{
  double v[PanelWidth];
};

#define SKYLINE_INLINE inline __attribute__((always_inline))

// A scalar in every element, written as an initialiser list: element-wise stores or the
// compiler's implicit scalar-to-vector widening become masked inserts or go through memory.
// (Filled through a reference: a returned wide value would be a different calling convention
// in the portable code.)
SKYLINE_INLINE void Splat(Lane2& v, double s)
{
  v = Lane2{s, s};
}

SKYLINE_INLINE void Splat(Lane4& v, double s)
{
  v = Lane4{s, s, s, s};
}

SKYLINE_INLINE void Splat(Lane8& v, double s)
{
  v = Lane8{s, s, s, s, s, s, s, s};
}

// What every worker of one decomposition shares.
struct Factorization
{
  unsigned n = 0;
  const std::uint32_t* heights = nullptr;
  double* const* columns = nullptr;
  double tolerance = 0.0;
  std::size_t blockCount = 0;
  std::atomic<std::size_t> nextBlock{0};
  // Columns below it are final; it moves a whole block at a time, in block order.
  std::atomic<std::size_t> finalColumns{0};
  // Set by the block that failed; later blocks then leave the values alone.
  std::atomic<bool> stopped{false};
  std::int64_t failedRow = -1;
  std::mutex mutex;
  std::condition_variable changed;
};

// Waits until the columns below `column` are final; false when an earlier block failed.
// Spins a little first: the block it waits for is usually close to done.
bool WaitForColumns(Factorization& f, std::size_t column)
{
  for (int spin = 0; spin < 2000; ++spin)
  {
    if (f.finalColumns.load(std::memory_order_acquire) >= column)
      return true;
    if (f.stopped.load(std::memory_order_acquire))
      return false;
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
  }
  std::unique_lock<std::mutex> lock(f.mutex);
  f.changed.wait(lock,
                 [&f, column]
                 {
                   return f.finalColumns.load(std::memory_order_acquire) >= column ||
                          f.stopped.load(std::memory_order_acquire);
                 });
  return f.finalColumns.load(std::memory_order_acquire) >= column;
}

void Publish(Factorization& f, std::size_t column, bool failed)
{
  {
    std::lock_guard<std::mutex> lock(f.mutex);
    if (failed)
      f.stopped.store(true, std::memory_order_release);
    else
      f.finalColumns.store(column, std::memory_order_release);
  }
  f.changed.notify_all();
}

// One block's panel: rows fJ .. j1 - 1 of columns j0 .. j1 - 1.
struct Block
{
  const Factorization* f;
  double* panel;
  std::size_t fJ;
  std::size_t j0;
};

// Copies rows [rowBegin, rowEnd) of the block's columns, as far as they are stored, into the
// panel (toPanel) or back. The panel is walked a few rows at a time, which stay in the
// first-level cache, so that each column is read or written in runs rather than one entry per
// panel row.
void CopyRows(const Factorization& f, double* pd, std::size_t fJ, std::size_t j0, int nb,
              std::size_t rowBegin, std::size_t rowEnd, bool toPanel)
{
  constexpr std::size_t Rows = 16;
  for (std::size_t r0 = rowBegin; r0 < rowEnd; r0 += Rows)
  {
    const std::size_t r1 = std::min(r0 + Rows, rowEnd);
    for (int jj = 0; jj < nb; ++jj)
    {
      const std::size_t j = j0 + jj;
      // Rows first .. j of column j are stored; entry j - r is row r.
      const std::size_t first = j + 1 - f.heights[j];
      const std::size_t begin = std::max(r0, first);
      const std::size_t end = std::min(r1, j + 1);
      double* cj = f.columns[j];
      double* p = pd + jj;
      if (toPanel)
        for (std::size_t r = begin; r < end; ++r)
          p[(r - fJ) * PanelWidth] = cj[j - r];
      else
        for (std::size_t r = begin; r < end; ++r)
          cj[j - r] = p[(r - fJ) * PanelWidth];
    }
  }
}

// Rows i0 .. i0 + R - 1 (all above the block) of the block's columns, C lanes of the panel row
// at a time.
template <typename Lane, int R, int C> SKYLINE_INLINE void SolveRows(const Block& b, std::size_t i0)
{
  constexpr int LanesPerRow = PanelWidth * sizeof(double) / sizeof(Lane);
  static_assert(LanesPerRow % C == 0, "tiles cover the panel row");
  const Factorization& f = *b.f;
  const std::size_t fJ = b.fJ;
  Lane* const panel = reinterpret_cast<Lane*>(b.panel);
  std::size_t lo[R];
  std::size_t common = 0;
  const double* u[R];
  for (int ii = 0; ii < R; ++ii)
  {
    const std::size_t i = i0 + ii;
    lo[ii] = std::max<std::size_t>(i + 1 - f.heights[i], fJ);
    common = std::max(common, lo[ii]);
  }
  common = std::min(common, i0);
  for (int ii = 0; ii < R; ++ii)
    u[ii] = f.columns[i0 + ii] + (i0 + ii - common);
  const std::ptrdiff_t len = std::ptrdiff_t(i0 - common);
  for (int c0 = 0; c0 < LanesPerRow; c0 += C)
  {
    const Lane* p = panel + c0;
    Lane acc[R][C] = {};
    // acc[ii] += sum over q < len of u[ii][-q] * panel row common + q (rows ascending, columns
    // stored from the diagonal upward, hence the descending index).
    const Lane* row = p + LanesPerRow * (common - fJ);
    for (std::ptrdiff_t q = 0; q < len; ++q, row += LanesPerRow)
    {
#pragma GCC unroll 8
      for (int ii = 0; ii < R; ++ii)
      {
        Lane s;
        Splat(s, u[ii][-q]);
#pragma GCC unroll 8
        for (int l = 0; l < C; ++l)
          acc[ii][l] += s * row[l];
      }
    }
    for (int ii = 0; ii < R; ++ii)
    {
      const std::size_t i = i0 + ii;
      const double* ci = f.columns[i];
      // The ragged start of a column that reaches further up than the common range.
      for (std::size_t r = lo[ii]; r < common; ++r)
      {
        Lane s;
        Splat(s, ci[i - r]);
        for (int l = 0; l < C; ++l)
          acc[ii][l] += s * p[LanesPerRow * (r - fJ) + l];
      }
    }
    for (int ii = 0; ii < R; ++ii)
    {
      const std::size_t i = i0 + ii;
      const double* ci = f.columns[i];
      Lane* target = panel + LanesPerRow * (i - fJ) + c0;
      Lane v[C];
      for (int l = 0; l < C; ++l)
        v[l] = target[l] - acc[ii][l];
      for (std::size_t r = std::max(lo[ii], i0); r < i; ++r)
      {
        Lane s;
        Splat(s, ci[i - r]);
        for (int l = 0; l < C; ++l)
          v[l] -= s * p[LanesPerRow * (r - fJ) + l];
      }
      Lane d;
      Splat(d, ci[0]);
      for (int l = 0; l < C; ++l)
        target[l] = v[l] / d;
    }
  }
}

// gram[t] += panel(r, t) * panel row r for rows r of [begin, end), in increasing r, for the
// block's own columns t < nb: the products of the block's columns over the rows above it.
template <typename Lane>
SKYLINE_INLINE void AddToGram(Lane (*gram)[PanelWidth * sizeof(double) / sizeof(Lane)],
                              const Block& b, int nb, std::size_t begin, std::size_t end)
{
  constexpr int LanesPerRow = PanelWidth * sizeof(double) / sizeof(Lane);
  const Lane* const panel = reinterpret_cast<const Lane*>(b.panel);
  for (std::size_t r = begin; r < end; ++r)
  {
    const Lane* row = panel + LanesPerRow * (r - b.fJ);
    const double* pr = b.panel + (r - b.fJ) * PanelWidth;
    for (int t = 0; t < nb; ++t)
    {
      Lane s;
      Splat(s, pr[t]);
      for (int l = 0; l < LanesPerRow; ++l)
        gram[t][l] += s * row[l];
    }
  }
}

// Decomposes block after block, as claimed from the shared counter, until none is left or one
// has failed. R earlier columns at a time, C lanes per tile: as many as keep the accumulators
// in the vector registers.
template <typename Lane, int R, int C> SKYLINE_INLINE void Work(Factorization& f, double* pd)
{
  constexpr int LanesPerRow = PanelWidth * sizeof(double) / sizeof(Lane);
  for (;;)
  {
    const std::size_t blockIndex = f.nextBlock.fetch_add(1, std::memory_order_relaxed);
    if (blockIndex >= f.blockCount || f.stopped.load(std::memory_order_acquire))
      return;
    const std::size_t j0 = blockIndex * PanelWidth;
    const std::size_t j1 = std::min<std::size_t>(j0 + PanelWidth, f.n);
    const int nb = int(j1 - j0);
    std::size_t fJ = j0;
    for (std::size_t j = j0; j < j1; ++j)
      fJ = std::min<std::size_t>(fJ, j + 1 - f.heights[j]);
    const std::size_t rows = j1 - fJ;
    std::memset(pd, 0, rows * PanelWidth * sizeof(double));
    CopyRows(f, pd, fJ, j0, nb, fJ, j1, true);
    const Block b{&f, pd, fJ, j0};

    Lane gram[PanelWidth][LanesPerRow] = {};
    std::size_t final = f.finalColumns.load(std::memory_order_acquire);
    // Rows above `written` are back in the columns: rows of the panel above the block are final
    // once solved, and are written back while the thread would otherwise wait.
    std::size_t written = fJ;
    std::size_t i0 = fJ;
    for (; i0 + R <= j0; i0 += R)
    {
      if (i0 + R > final)
      {
        CopyRows(f, pd, fJ, j0, nb, written, i0, false);
        written = i0;
        if (!WaitForColumns(f, i0 + R))
          return;
        final = f.finalColumns.load(std::memory_order_acquire);
      }
      SolveRows<Lane, R, C>(b, i0);
      AddToGram<Lane>(gram, b, nb, i0, i0 + R);
    }
    for (; i0 < j0; ++i0)
    {
      if (i0 + 1 > final)
      {
        CopyRows(f, pd, fJ, j0, nb, written, i0, false);
        written = i0;
        if (!WaitForColumns(f, i0 + 1))
          return;
        final = f.finalColumns.load(std::memory_order_acquire);
      }
      SolveRows<Lane, 1, C>(b, i0);
      AddToGram<Lane>(gram, b, nb, i0, i0 + 1);
    }

    const double* g = reinterpret_cast<const double*>(gram);
    std::int64_t failedRow = -1;
    for (int t = 0; t < nb; ++t)
    {
      const std::size_t i = j0 + t;
      double* row = pd + (i - fJ) * PanelWidth;
      const double original = row[t];
      double d = original - g[t * PanelWidth + t];
      for (std::size_t r = j0; r < i; ++r)
      {
        const double v = pd[(r - fJ) * PanelWidth + t];
        d -= v * v;
      }
      if (!(d > f.tolerance * original) || !std::isfinite(d))
      {
        failedRow = std::int64_t(i);
        break;
      }
      const double diagonal = std::sqrt(d);
      row[t] = diagonal;
      for (int jj = t + 1; jj < nb; ++jj)
      {
        double v = row[jj] - g[t * PanelWidth + jj];
        for (std::size_t r = j0; r < i; ++r)
          v -= pd[(r - fJ) * PanelWidth + t] * pd[(r - fJ) * PanelWidth + jj];
        row[jj] = v / diagonal;
      }
    }

    // Blocks finish in order: the block's own rows are written once every earlier block has
    // succeeded. (After a failure, later blocks may have written some solved rows above them.)
    CopyRows(f, pd, fJ, j0, nb, written, j0, false);
    if (!WaitForColumns(f, j0))
      return;
    CopyRows(f, pd, fJ, j0, nb, j0, j0 + nb, false);
    if (failedRow >= 0)
      f.failedRow = failedRow;
    Publish(f, j1, failedRow >= 0);
    if (failedRow >= 0)
      return;
  }
}

void WorkPortable(Factorization& f, double* panel)
{
  Work<Lane2, 3, 4>(f, panel);
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same code with wider registers and fused multiply-adds, chosen at run time so that the
// build runs on any x86-64 processor.
__attribute__((target("avx2,fma"))) void WorkAvx2(Factorization& f, double* panel)
{
  Work<Lane4, 6, 2>(f, panel);
}

__attribute__((target("avx512f,fma"))) void WorkAvx512(Factorization& f, double* panel)
{
  Work<Lane8, 6, 4>(f, panel);
}
#endif

CSkyLineCholesky::Kernel Widest()
{
  if (CSkyLineCholesky::Supports(CSkyLineCholesky::Kernel::Avx512))
    return CSkyLineCholesky::Kernel::Avx512;
  if (CSkyLineCholesky::Supports(CSkyLineCholesky::Kernel::Avx2))
    return CSkyLineCholesky::Kernel::Avx2;
  return CSkyLineCholesky::Kernel::Portable;
}
} // namespace

bool CSkyLineCholesky::Supports(Kernel k)
{
#if defined(__GNUC__) && defined(__x86_64__)
  __builtin_cpu_init();
  const bool fma = __builtin_cpu_supports("fma");
  switch (k)
  {
  case Kernel::Avx512:
    return fma && __builtin_cpu_supports("avx512f");
  case Kernel::Avx2:
    return fma && __builtin_cpu_supports("avx2");
  default:
    return true;
  }
#else
  return k == Kernel::Automatic || k == Kernel::Portable;
#endif
}

bool CSkyLineCholesky::Decompose()
{
  decompositionTimer.Start();
  const auto wallStart = std::chrono::steady_clock::now();
  failedRow = -1;
  static const Kernel widest = Widest();
  kernelUsed = kernel != Kernel::Automatic && Supports(kernel) ? kernel : widest;
  std::size_t tallest = 0;
  for (unsigned j = 0; j < n; ++j)
    tallest = std::max<std::size_t>(tallest, heights[j]);

  Factorization f;
  f.n = n;
  f.heights = heights.data();
  f.columns = columns.data();
  f.tolerance = RelativePivotTolerance;
  f.blockCount = (std::size_t(n) + PanelWidth - 1) / PanelWidth;
  // A thread per 256 K stored entries at most (a few milliseconds of work), and never more
  // threads than blocks.
  const unsigned threads = unsigned(std::min<std::size_t>(
      CWorkerThreads::CountFor(double(nnz), 262144.0), std::max<std::size_t>(1, f.blockCount)));
  // Panels are taken here rather than by the workers: a worker that allocates gets an
  // allocator arena of its own, which stays with the process.
  const std::size_t panelRows = tallest + PanelWidth;
  std::vector<PanelRow> panels(panelRows * threads);
  const Kernel used = kernelUsed;
  auto work = [&f, &panels, panelRows, used](unsigned worker)
  {
    double* pd = panels[worker * panelRows].v;
#if defined(__GNUC__) && defined(__x86_64__)
    if (used == Kernel::Avx512)
      return WorkAvx512(f, pd);
    if (used == Kernel::Avx2)
      return WorkAvx2(f, pd);
#endif
    WorkPortable(f, pd);
  };
  threadsUsed = CWorkerThreads::Run(threads, work);
  if (f.stopped.load())
  {
    failedRow = f.failedRow;
    return false;
  }
  decompositionTimer.Stop();
  decompositionWallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return true;
}

void CSkyLineCholesky::Reserved(int) {}
