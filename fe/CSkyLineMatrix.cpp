#include "fe/CSkyLineMatrix.h"

#include "fe/CDenseMatrix.h"
#include "fe/CFEException.h"
#include "fe/CWorkerThreads.h"
#include "fe/SolveMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <limits>
#include <new>
#include <stdexcept>

namespace
{
template <typename T, typename A> void Release(std::vector<T, A>& v)
{
  std::vector<T, A>().swap(v);
}

typedef double Lane __attribute__((vector_size(32)));

// Sum of a[q] * e[-1 - q] for q < m: a column's entries above the diagonal against the
// unknowns above its row, which run the other way in memory.
double ReversedDot(const double* a, const double* e, std::size_t m)
{
  Lane s0 = {0, 0, 0, 0}, s1 = s0;
  std::size_t q = 0;
  for (; q + 8 <= m; q += 8)
  {
    Lane a0, a1, e0, e1;
    std::memcpy(&a0, a + q, sizeof(Lane));
    std::memcpy(&a1, a + q + 4, sizeof(Lane));
    std::memcpy(&e0, e - q - 4, sizeof(Lane));
    std::memcpy(&e1, e - q - 8, sizeof(Lane));
    s0 += a0 * __builtin_shufflevector(e0, e0, 3, 2, 1, 0);
    s1 += a1 * __builtin_shufflevector(e1, e1, 3, 2, 1, 0);
  }
  const Lane t = s0 + s1;
  double sum = (t[0] + t[1]) + (t[2] + t[3]);
  for (; q < m; ++q)
    sum += a[q] * e[-1 - static_cast<std::ptrdiff_t>(q)];
  return sum;
}

// The four doubles at p, last first.
void LoadReversed(Lane& v, const double* p)
{
  std::memcpy(&v, p, sizeof(Lane));
  v = __builtin_shufflevector(v, v, 3, 2, 1, 0);
}

// Zeroes count doubles on the worker threads, one huge page (2 MB) at a time as claimed in
// turn: the page faults and zeroing of a fresh profile run on all cores. (This machine family
// has one memory node; elsewhere the pages land near the threads that zeroed them, which the
// decomposition's blocks do not follow, since they go to whichever thread is free.)
void ZeroInParallel(double* p, std::size_t count)
{
  constexpr std::size_t Stretch = CHugePageAllocator<double>::HugePage / sizeof(double);
  const std::size_t stretches = (count + Stretch - 1) / Stretch;
  std::atomic<std::size_t> next{0};
  // At least four pages per thread: below that a thread costs more than it saves.
  CWorkerThreads::Run(CWorkerThreads::CountFor(double(count), 4.0 * Stretch),
                      [p, count, stretches, &next](unsigned)
                      {
                        for (std::size_t s = next++; s < stretches; s = next++)
                        {
                          const std::size_t begin = s * Stretch;
                          const std::size_t end = std::min(count, begin + Stretch);
                          std::memset(p + begin, 0, (end - begin) * sizeof(double));
                        }
                      });
}

template <typename T> bool ReadArray(std::istream& in, T* p, std::size_t count)
{
  in.read(reinterpret_cast<char*>(p), static_cast<std::streamsize>(count * sizeof(T)));
  return static_cast<bool>(in);
}

template <typename T> void WriteArray(std::ostream& out, const T* p, std::size_t count)
{
  out.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(count * sizeof(T)));
}

} // namespace

CSkyLineMatrix::~CSkyLineMatrix()
{
  Free();
}

bool CSkyLineMatrix::SetSize(unsigned size)
{
  Free();
  n = size;
  heights.assign(n, 0);
  penalty = 0.0;
  return true;
}

void CSkyLineMatrix::Free()
{
  Release(heights);
  Release(rowExtents);
  Release(columns);
  Release(spare);
  Release(values);
  n = 0;
  nnz = 0;
}

void CSkyLineMatrix::AddElementProfile(const std::vector<int>& equations)
{
  // Every pair (a, b) with b <= a raises column a to reach row b: the lowest equation of the
  // element decides each column's height.
  int lowest = std::numeric_limits<int>::max();
  for (int e : equations)
    if (e >= 0)
      lowest = std::min(lowest, e);
  for (int e : equations)
    if (e >= 0)
      heights[e] = std::max(heights[e], static_cast<std::uint32_t>(e - lowest + 1));
}

bool CSkyLineMatrix::Allocate()
{
  std::uint64_t total = 0;
  for (std::uint32_t h : heights)
    total += h;
  if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    throw CFEException("Skyline profile of " + std::to_string(total) +
                       " entries exceeds the 2147483647 entries a matrix file can count");
  Release(values);
  Release(spare);
  Release(columns);
  try
  {
    columns.resize(n);
    spare.assign(n, 0.0);
    values.resize(static_cast<std::size_t>(total));
  }
  catch (const std::bad_alloc&)
  {
    // The size is known before the values are asked for, so the message can say what was
    // needed; what was taken goes first.
    const unsigned size = n;
    Free();
    throw MatrixOutOfMemory("allocating", size, SkylineBytes(size, total));
  }
  nnz = static_cast<std::int32_t>(total);
  ZeroInParallel(values.data(), values.size());
  std::size_t start = 0;
  for (unsigned j = 0; j < n; ++j)
  {
    columns[j] = values.data() + start;
    start += heights[j];
  }
  ComputeRowExtents();
  return true;
}

void CSkyLineMatrix::ComputeRowExtents()
{
  // reach[f] is the last column whose stored part starts at row f; its running maximum over
  // f <= i is the last column reaching row i, found in one pass instead of a scan per row.
  std::vector<std::int64_t> reach(n, -1);
  for (unsigned j = 0; j < n; ++j)
    if (heights[j] > 0)
    {
      const unsigned first = j + 1 - heights[j];
      reach[first] = std::max<std::int64_t>(reach[first], j);
    }
  rowExtents.assign(n, 0);
  std::int64_t last = -1;
  for (unsigned i = 0; i < n; ++i)
  {
    last = std::max(last, reach[i]);
    rowExtents[i] = static_cast<std::int32_t>(last > i ? last - i + 1 : std::int64_t(n) - i);
  }
}

void CSkyLineMatrix::Zero()
{
  ZeroInParallel(values.data(), values.size());
}

void CSkyLineMatrix::AddElementMatrix(const std::vector<int>& equations, const CDenseMatrix& ke)
{
  const std::size_t m = equations.size();
  for (std::size_t i = 0; i < m; ++i)
  {
    const int c = equations[i];
    if (c < 0)
      continue;
    double* column = columns[c];
    for (std::size_t j = 0; j < m; ++j)
    {
      const int r = equations[j];
      if (r >= 0 && c >= r)
        column[c - r] += ke(static_cast<unsigned>(i), static_cast<unsigned>(j));
    }
  }
}

void CSkyLineMatrix::ComputePenalty()
{
  double largest = 0.0;
  for (unsigned j = 0; j < n; ++j)
    if (heights[j] > 0)
      largest = std::max(largest, columns[j][0]);
  penalty = 1e5 * largest;
}

void CSkyLineMatrix::FixDOF(int i)
{
  const unsigned row = static_cast<unsigned>(i);
  std::fill(columns[row] + 1, columns[row] + heights[row], 0.0);
  const std::uint64_t end = std::min<std::uint64_t>(n, std::uint64_t(row) + rowExtents[row]);
  for (std::uint64_t j = row + 1; j < end; ++j)
    if (j - row < heights[j])
      columns[j][j - row] = 0.0;
  columns[row][0] = penalty;
}

bool CSkyLineMatrix::Solve(const CDenseMatrix& rhs, CDenseMatrix& solution)
{
  solutionTimer.Start();
  const auto wallStart = std::chrono::steady_clock::now();
  if (&solution != &rhs)
  {
    solution.Resize(rhs.Rows(), rhs.Cols());
    if (rhs.Size() > 0)
      std::memcpy(solution.Data(), rhs.Data(), rhs.Size() * sizeof(double));
  }
  double* x = solution.Data();
  for (unsigned i = 0; i < n; ++i)
  {
    const double* column = columns[i];
    const std::size_t h = heights[i];
    const double s = h > 1 ? ReversedDot(column + 1, x + i, h - 1) : 0.0;
    x[i] = (x[i] - s) / column[0];
  }
  BackSubstitute(x);
  solutionTimer.Stop();
  solutionWallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return true;
}

// Solves U x = y in place column by column from the last: each solved unknown is removed
// from the rows above it along its stored column, four columns per sweep over those rows so
// that every unknown above is read and written once per four columns.
void CSkyLineMatrix::BackSubstitute(double* x) const
{
  std::size_t j = n;
  while (j > 0)
  {
    const std::size_t width = j >= 4 ? 4 : 1;
    const std::size_t jb = j - width;
    for (std::size_t c = j; c-- > jb;)
    {
      const double* column = columns[c];
      const double xc = x[c] / column[0];
      x[c] = xc;
      const std::size_t first = c + 1 - heights[c];
      for (std::size_t r = std::max(first, jb); r < c; ++r)
        x[r] -= column[c - r] * xc;
    }
    std::size_t common = 0;
    for (std::size_t c = jb; c < j; ++c)
      common = std::max<std::size_t>(common, c + 1 - heights[c]);
    common = std::min(common, jb);
    for (std::size_t c = jb; c < j; ++c)
    {
      const double* column = columns[c];
      const double xc = x[c];
      for (std::size_t r = c + 1 - heights[c]; r < common; ++r)
        x[r] -= column[c - r] * xc;
    }
    std::size_t r = jb;
    if (width == 4)
    {
      const double* c0 = columns[jb];
      const double* c1 = columns[jb + 1];
      const double* c2 = columns[jb + 2];
      const double* c3 = columns[jb + 3];
      const double x0 = x[jb], x1 = x[jb + 1], x2 = x[jb + 2], x3 = x[jb + 3];
      // Rows r .. r + 3 of column c sit at offsets c - r - 3 .. c - r, in reverse.
      for (; r >= common + 4; r -= 4)
      {
        const std::size_t q = r - 4;
        Lane v, u0, u1, u2, u3;
        std::memcpy(&v, x + q, sizeof(Lane));
        LoadReversed(u0, c0 + (jb - q - 3));
        LoadReversed(u1, c1 + (jb + 1 - q - 3));
        LoadReversed(u2, c2 + (jb + 2 - q - 3));
        LoadReversed(u3, c3 + (jb + 3 - q - 3));
        v -= u0 * x0 + u1 * x1 + u2 * x2 + u3 * x3;
        std::memcpy(x + q, &v, sizeof(Lane));
      }
    }
    for (std::size_t c = jb; c < j; ++c)
    {
      const double* column = columns[c];
      const double xc = x[c];
      for (std::size_t q = common; q < r; ++q)
        x[q] -= column[c - q] * xc;
    }
    j = jb;
  }
}

void CSkyLineMatrix::Multiply(const CDenseMatrix& x, CDenseMatrix& y)
{
  const double* xv = x.Data();
  double* yv = y.Data();
  for (unsigned j = 0; j < n; ++j)
  {
    const double* column = columns[j];
    const std::size_t h = heights[j];
    if (h == 0)
      continue;
    double s = column[0] * xv[j];
    const double xj = xv[j];
    for (std::size_t k = 1; k < h; ++k)
    {
      s += column[k] * xv[j - k];
      yv[j - k] += column[k] * xj;
    }
    yv[j] += s;
  }
}

void CSkyLineMatrix::AddColumnTimes(double* y, int column, double factor)
{
  const unsigned c = static_cast<unsigned>(column);
  const double* stored = columns[c];
  for (std::size_t k = 0; k < heights[c]; ++k)
    y[c - k] += factor * stored[k];
  const std::uint64_t end = std::min<std::uint64_t>(n, std::uint64_t(c) + rowExtents[c]);
  for (std::uint64_t j = c + 1; j < end; ++j)
    if (j - c < heights[j])
      y[j] += factor * columns[j][j - c];
}

// Values of another matrix combine with these only when it is a skyline matrix of this very
// profile; anything else is refused rather than read past its arrays.
void CSkyLineMatrix::RequireSameStructure(const CLargeMatrix& other) const
{
  const auto* sky = dynamic_cast<const CSkyLineMatrix*>(&other);
  if (sky == nullptr || sky->n != n || sky->heights != heights ||
      sky->values.size() != values.size())
    throw CFEException("Skyline matrices of different structure cannot be combined");
}

void CSkyLineMatrix::CopyValues(const CLargeMatrix& other)
{
  RequireSameStructure(other);
  const auto& sky = static_cast<const CSkyLineMatrix&>(other);
  std::copy(sky.values.begin(), sky.values.end(), values.begin());
}

void CSkyLineMatrix::CopyValues(const CLargeMatrix* other)
{
  CopyValues(*other);
}

void CSkyLineMatrix::AddScaled(double factor, const CLargeMatrix& other)
{
  RequireSameStructure(other);
  const auto& sky = static_cast<const CSkyLineMatrix&>(other);
  for (std::size_t k = 0; k < values.size(); ++k)
    values[k] += factor * sky.values[k];
}

void CSkyLineMatrix::AddScaled(double factor, const CLargeMatrix* other)
{
  AddScaled(factor, *other);
}

void CSkyLineMatrix::CopyStructure(const CLargeMatrix& other)
{
  const auto* sky = dynamic_cast<const CSkyLineMatrix*>(&other);
  if (sky == nullptr)
    throw CFEException("Only a skyline matrix structure can be copied");
  std::vector<std::uint32_t> profile = sky->heights;
  SetSize(sky->n);
  heights = std::move(profile);
  Allocate();
}

double CSkyLineMatrix::GetEntry(unsigned r, unsigned c) const
{
  if (r > c)
    std::swap(r, c);
  return c - r < heights[c] ? columns[c][c - r] : 0.0;
}

void CSkyLineMatrix::Save(const std::string& fileName)
{
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  const std::int32_t size = static_cast<std::int32_t>(n);
  const std::vector<double> noSpare(spare.empty() ? n : 0, 0.0);
  WriteArray(out, &size, 1);
  WriteArray(out, &nnz, 1);
  WriteArray(out, heights.data(), heights.size());
  WriteArray(out, &penalty, 1);
  WriteArray(out, spare.empty() ? noSpare.data() : spare.data(), n);
  WriteArray(out, values.data(), values.size());
}

void CSkyLineMatrix::Load(const std::string& fileName)
{
  Free();
  auto fail = [&](const char* what)
  {
    Free();
    throw std::runtime_error("Skyline matrix file \"" + fileName + "\" " + what);
  };
  std::ifstream in(fileName, std::ios::binary | std::ios::ate);
  if (!in)
    fail("cannot be opened");
  const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);
  std::int32_t size = 0;
  std::int32_t count = 0;
  if (fileSize < 8 || !ReadArray(in, &size, 1) || !ReadArray(in, &count, 1))
    fail("is too short");
  if (size < 0 || count < 0)
    fail("is inconsistent: negative size");
  // The size is checked against the file before any array of that size is taken.
  const std::uint64_t expected = 16 + 12 * std::uint64_t(size) + 8 * std::uint64_t(count);
  if (fileSize < expected)
    fail("is too short");
  if (fileSize > expected)
    fail("is inconsistent: longer than its sizes say");
  n = static_cast<unsigned>(size);
  heights.assign(n, 0);
  if (!ReadArray(in, heights.data(), n))
    fail("is too short");
  std::uint64_t total = 0;
  for (unsigned j = 0; j < n; ++j)
  {
    if (heights[j] > std::uint64_t(j) + 1)
      fail("is inconsistent: a column reaches above row 0");
    total += heights[j];
  }
  if (total != static_cast<std::uint64_t>(count))
    fail("is inconsistent: the heights do not sum to the entry count");
  Allocate();
  double storedPenalty = 0.0;
  if (!ReadArray(in, &storedPenalty, 1) || !ReadArray(in, spare.data(), n) ||
      !ReadArray(in, values.data(), values.size()))
    fail("is too short");
  penalty = storedPenalty;
}

void CSkyLineMatrix::DumpText()
{
  std::ofstream out("k.txt", std::ios::app);
  out << n << '\n';
  out << std::scientific << std::left << std::setprecision(12);
  for (unsigned j = 0; j < n; ++j)
  {
    out << heights[j] << '\n';
    for (std::size_t k = 0; k < heights[j]; ++k)
      out << std::setw(18) << columns[j][k] << '\n';
  }
}

void CSkyLineMatrix::Reserved(int) {}
