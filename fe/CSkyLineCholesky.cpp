#include "fe/CSkyLineCholesky.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

// The decomposition runs column block by column block (left-looking). A block of PanelWidth
// consecutive columns is copied into a dense row-major panel covering the block's rows, zero
// above each column's first stored row; every earlier column is then streamed once per block
// and its entries serve all the block's columns, several earlier columns at a time, so one
// loaded panel row feeds several multiply-adds. Work stays within the profile: row i's sum
// starts at its own first stored row. The result is U of A = U^T U, as computed row by row,
// up to rounding, and pivots are checked in row order, so a failure names the same row.
namespace
{
constexpr int PanelWidth = 8;

// Four doubles where 256-bit registers exist, two (SSE2, always present on x86-64) elsewhere.
typedef double Lane4 __attribute__((vector_size(32), may_alias));
typedef double Lane2 __attribute__((vector_size(16), may_alias));

struct alignas(64) PanelRow
{
  double v[PanelWidth];
};

#define SKYLINE_INLINE inline __attribute__((always_inline))

// A scalar in every element: written out, since the compiler's implicit scalar-to-vector
// widening goes through memory for the two-element type.
// (Filled through a reference: a returned 256-bit value would be a different calling
// convention in the portable code.)
template <typename Lane> SKYLINE_INLINE void Splat(Lane& v, double s)
{
  for (std::size_t e = 0; e < sizeof(Lane) / sizeof(double); ++e)
    v[e] = s;
}

struct Factorization
{
  unsigned n;
  const std::uint32_t* heights;
  double* const* columns;
  double* panel;
  double tolerance;
  std::int64_t failedRow;
};

// acc[ii] += sum over q < len of u[ii][-q] * panel row q (rows ascending, columns stored from
// the diagonal upward, hence the descending index).
template <typename Lane, int R>
SKYLINE_INLINE void Accumulate(Lane (&acc)[R][PanelWidth * sizeof(double) / sizeof(Lane)],
                               const double* const (&u)[R], const Lane* p, std::ptrdiff_t len)
{
  constexpr int LanesPerRow = PanelWidth * sizeof(double) / sizeof(Lane);
  for (std::ptrdiff_t q = 0; q < len; ++q)
  {
    const Lane* row = p + LanesPerRow * q;
#pragma GCC unroll 8
    for (int ii = 0; ii < R; ++ii)
    {
      Lane s;
      Splat(s, u[ii][-q]);
#pragma GCC unroll 8
      for (int l = 0; l < LanesPerRow; ++l)
        acc[ii][l] += s * row[l];
    }
  }
}

// Rows i0 .. i0 + R - 1 (all above the block) of the block's columns.
template <typename Lane, int R>
SKYLINE_INLINE void SolveRows(const Factorization& f, std::size_t fJ, std::size_t i0)
{
  constexpr int LanesPerRow = PanelWidth * sizeof(double) / sizeof(Lane);
  Lane* const panel = reinterpret_cast<Lane*>(f.panel);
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
  Lane acc[R][LanesPerRow] = {};
  const Lane* p = panel;
  Accumulate<Lane, R>(acc, u, p + LanesPerRow * (common - fJ), std::ptrdiff_t(i0 - common));
  for (int ii = 0; ii < R; ++ii)
  {
    const std::size_t i = i0 + ii;
    const double* ci = f.columns[i];
    // The ragged start of a column that reaches further up than the common range.
    for (std::size_t r = lo[ii]; r < common; ++r)
    {
      Lane s;
      Splat(s, ci[i - r]);
      for (int l = 0; l < LanesPerRow; ++l)
        acc[ii][l] += s * p[LanesPerRow * (r - fJ) + l];
    }
  }
  for (int ii = 0; ii < R; ++ii)
  {
    const std::size_t i = i0 + ii;
    const double* ci = f.columns[i];
    Lane* row = panel + LanesPerRow * (i - fJ);
    Lane v[LanesPerRow];
    for (int l = 0; l < LanesPerRow; ++l)
      v[l] = row[l] - acc[ii][l];
    for (std::size_t r = std::max(lo[ii], i0); r < i; ++r)
    {
      Lane s;
      Splat(s, ci[i - r]);
      for (int l = 0; l < LanesPerRow; ++l)
        v[l] -= s * p[LanesPerRow * (r - fJ) + l];
    }
    Lane d;
    Splat(d, ci[0]);
    for (int l = 0; l < LanesPerRow; ++l)
      row[l] = v[l] / d;
  }
}

template <typename Lane> SKYLINE_INLINE bool DecomposeBlocks(Factorization& f)
{
  constexpr int LanesPerRow = PanelWidth * sizeof(double) / sizeof(Lane);
  double* pd = f.panel;
  Lane* const panel = reinterpret_cast<Lane*>(f.panel);
  for (std::size_t j0 = 0; j0 < f.n; j0 += PanelWidth)
  {
    const std::size_t j1 = std::min<std::size_t>(j0 + PanelWidth, f.n);
    const int nb = int(j1 - j0);
    std::size_t fJ = j0;
    for (std::size_t j = j0; j < j1; ++j)
      fJ = std::min<std::size_t>(fJ, j + 1 - f.heights[j]);
    const std::size_t rows = j1 - fJ;
    std::memset(pd, 0, rows * PanelWidth * sizeof(double));
    for (int jj = 0; jj < nb; ++jj)
    {
      const std::size_t j = j0 + jj;
      const double* cj = f.columns[j];
      for (std::size_t k = 0; k < f.heights[j]; ++k)
        pd[(j - k - fJ) * PanelWidth + jj] = cj[k];
    }

    std::size_t i0 = fJ;
    // As many earlier columns at once as keep the accumulators in the sixteen vector registers.
    constexpr int RowBlock = sizeof(Lane) == 32 ? 4 : 2;
    for (; i0 + RowBlock <= j0; i0 += RowBlock)
      SolveRows<Lane, RowBlock>(f, fJ, i0);
    for (; i0 < j0; ++i0)
      SolveRows<Lane, 1>(f, fJ, i0);

    // Products of the block's own columns over the rows above the block.
    Lane gram[PanelWidth][LanesPerRow] = {};
    for (std::size_t r = fJ; r < j0; ++r)
    {
      const Lane* row = panel + LanesPerRow * (r - fJ);
      for (int t = 0; t < nb; ++t)
      {
        Lane s;
        Splat(s, pd[(r - fJ) * PanelWidth + t]);
        for (int l = 0; l < LanesPerRow; ++l)
          gram[t][l] += s * row[l];
      }
    }
    const double* g = reinterpret_cast<const double*>(gram);
    bool failed = false;
    for (int t = 0; t < nb && !failed; ++t)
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
        f.failedRow = std::int64_t(i);
        failed = true;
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

    for (int jj = 0; jj < nb; ++jj)
    {
      const std::size_t j = j0 + jj;
      double* cj = f.columns[j];
      for (std::size_t k = 0; k < f.heights[j]; ++k)
        cj[k] = pd[(j - k - fJ) * PanelWidth + jj];
    }
    if (failed)
      return false;
  }
  return true;
}

bool DecomposeGeneric(Factorization& f)
{
  return DecomposeBlocks<Lane4>(f);
}

#if defined(__GNUC__) && defined(__x86_64__)
// Same code with 256-bit fused multiply-adds, chosen at run time so the build stays portable.
__attribute__((target("avx2,fma"))) bool DecomposeAvx2(Factorization& f)
{
  return DecomposeBlocks<Lane4>(f);
}

bool HasAvx2()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#endif
} // namespace

bool CSkyLineCholesky::Decompose()
{
  decompositionTimer.Start();
  failedRow = -1;
  std::size_t tallest = 0;
  for (unsigned j = 0; j < n; ++j)
    tallest = std::max<std::size_t>(tallest, heights[j]);
  std::vector<PanelRow> panel(tallest + PanelWidth);
  Factorization f{n, heights.data(), columns.data(), panel.data()->v, RelativePivotTolerance, -1};
#if defined(__GNUC__) && defined(__x86_64__)
  static const bool avx2 = HasAvx2();
  const bool ok = avx2 ? DecomposeAvx2(f) : DecomposeGeneric(f);
#else
  const bool ok = DecomposeGeneric(f);
#endif
  if (!ok)
  {
    failedRow = f.failedRow;
    return false;
  }
  decompositionTimer.Stop();
  return true;
}

void CSkyLineCholesky::Reserved(int) {}
