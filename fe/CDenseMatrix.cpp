/*
 * Keeps a dense matrix of doubles column by column in a CMatrixArena entry, whose numbers may move
 * when a later allocation is made. Copies, moves and the destructor keep each entry tied to
 * exactly one owning pointer through Release and Rebind. Reshape reuses storage that is large
 * enough, and Resize zeroes it as well. The free functions build products, differences, scalings
 * and transposes, and Invert works in place by Gauss-Jordan elimination with partial pivoting.
 */
#include "fe/CDenseMatrix.h"

#include "fe/CMatrixArena.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

CDenseMatrix::CDenseMatrix(unsigned rows, unsigned cols)
{
  Resize(rows, cols);
}

CDenseMatrix::CDenseMatrix(const CDenseMatrix& other)
{
  Reshape(other.rows, other.cols);
  // Read the source only now: the allocation may have moved its numbers.
  if (Size() > 0)
    std::memcpy(data, other.data, Size() * sizeof(double));
}

// Rebind hands the entry to this object's pointer; the source is left 0 x 0 with a null pointer,
// so its destructor has nothing of its own to release.
CDenseMatrix::CDenseMatrix(CDenseMatrix&& other) noexcept
    : rows(other.rows), cols(other.cols), data(other.data)
{
  CMatrixArena::Rebind(data, &data);
  other.rows = 0;
  other.cols = 0;
  other.data = nullptr;
}

CDenseMatrix& CDenseMatrix::operator=(const CDenseMatrix& other)
{
  if (this == &other)
    return *this;
  Reshape(other.rows, other.cols);
  if (Size() > 0)
    std::memcpy(data, other.data, Size() * sizeof(double));
  return *this;
}

CDenseMatrix& CDenseMatrix::operator=(CDenseMatrix&& other) noexcept
{
  if (this == &other)
    return *this;
  // This matrix's own entry goes first; only then does it take over the other's.
  CMatrixArena::Release(data);
  rows = other.rows;
  cols = other.cols;
  data = other.data;
  CMatrixArena::Rebind(data, &data);
  other.rows = 0;
  other.cols = 0;
  other.data = nullptr;
  return *this;
}

CDenseMatrix::~CDenseMatrix()
{
  CMatrixArena::Release(data);
}

void CDenseMatrix::Reshape(unsigned newRows, unsigned newCols)
{
  const std::uint64_t count = std::uint64_t(newRows) * newCols;
  // Taken in 64 bits, so a 65536 x 65536 request cannot wrap to 0 in unsigned arithmetic.
  if (count > CMatrixArena::MaxCount)
    throw std::length_error("CDenseMatrix: more entries than one arena entry can count");
  // A request no larger than the current Size, such as 3 x 3 becoming 2 x 2, keeps the block and
  // its old values; only Resize clears them.
  if (count > Size())
  {
    // Released first so that a compaction triggered by this request can reclaim the old entry.
    CMatrixArena::Release(data);
    data = nullptr;
    rows = 0;
    cols = 0;
    CMatrixArena::Allocate(&data, static_cast<std::size_t>(count));
  }
  rows = newRows;
  cols = newCols;
}

void CDenseMatrix::Resize(unsigned newRows, unsigned newCols)
{
  Reshape(newRows, newCols);
  if (Size() > 0)
    std::memset(data, 0, Size() * sizeof(double));
}

void CDenseMatrix::Free()
{
  CMatrixArena::Release(data);
  rows = 0;
  cols = 0;
  data = nullptr;
}

void CDenseMatrix::Fill(double x)
{
  const std::uint64_t n = Size();
  for (std::uint64_t i = 0; i < n; ++i)
    data[i] = x;
}

double CDenseMatrix::Distance(const CDenseMatrix& other) const
{
  const unsigned n = Length();
  double sum = 0.0;
  for (unsigned i = 0; i < n; ++i)
  {
    const double d = data[i] - other.data[i];
    sum += d * d;
  }
  return std::sqrt(sum);
}

double CDenseMatrix::Norm() const
{
  const unsigned n = Length();
  double sum = 0.0;
  for (unsigned i = 0; i < n; ++i)
    sum += data[i] * data[i];
  return std::sqrt(sum);
}

double CDenseMatrix::Determinant() const
{
  // Only 3 x 3 is handled, by cofactors along the first row; any other shape gives 0.0.
  if (rows != 3 || cols != 3)
    return 0.0;
  const CDenseMatrix& a = *this;
  return a(0, 0) * (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) +
         a(0, 1) * (a(1, 2) * a(2, 0) - a(2, 2) * a(1, 0)) +
         a(0, 2) * (a(2, 1) * a(1, 0) - a(1, 1) * a(2, 0));
}

void CDenseMatrix::Invert()
{
  // A non-square or empty matrix is left as it is.
  if (rows != cols || rows == 0)
    return;
  const unsigned n = rows;
  CDenseMatrix& a = *this;

  // The pivot rows live on the stack for the small matrices of element integration; larger
  // matrices, of any size, take a heap table.
  constexpr unsigned SmallSize = 32;
  unsigned smallPivots[SmallSize];
  std::vector<unsigned> largePivots;
  unsigned* pivotRow = smallPivots;
  if (n > SmallSize)
  {
    largePivots.resize(n);
    pivotRow = largePivots.data();
  }

  // For column l, the row at or below l with the largest magnitude becomes the pivot row and is
  // swapped into row l, so small pivots are avoided where a larger one exists.
  for (unsigned l = 0; l < n; ++l)
  {
    unsigned r = l;
    double largest = std::fabs(a(l, l));
    for (unsigned m = l + 1; m < n; ++m)
    {
      const double magnitude = std::fabs(a(m, l));
      if (magnitude > largest)
      {
        largest = magnitude;
        r = m;
      }
    }
    const double pivot = a(r, l);
    // Below 1e-20 in magnitude the matrix counts as singular and the elimination stops here.
    if (std::fabs(pivot) < 1e-20)
      return;
    pivotRow[l] = r;

    // Setting 1.0 before the swap and division leaves 1/pivot at a(l, l), the inverse's entry
    // built in the column being eliminated.
    a(r, l) = 1.0;
    for (unsigned i = 0; i < n; ++i)
    {
      std::swap(a(r, i), a(l, i));
      a(l, i) /= pivot;
    }
    for (unsigned m = 0; m < n; ++m)
    {
      if (m == l)
        continue;
      const double d = a(m, l);
      // Zeroing first turns the row update into a(m, l) = -d / pivot, again the inverse's entry in
      // place.
      a(m, l) = 0.0;
      for (unsigned k = 0; k < n; ++k)
        a(m, k) -= d * a(l, k);
    }
  }

  // Each row swap of the elimination becomes a column swap of the inverse, undone in reverse
  // order; column l starts at data + l * n.
  for (unsigned l = n; l-- > 0;)
  {
    const unsigned r = pivotRow[l];
    if (r != l)
    {
      double* columnL = data + std::uint64_t(l) * n;
      double* columnR = data + std::uint64_t(r) * n;
      for (unsigned i = 0; i < n; ++i)
        std::swap(columnL[i], columnR[i]);
    }
  }
}

CDenseMatrix MatrixProduct(const CDenseMatrix& a, const CDenseMatrix& b)
{
  // Expects a.Cols() == b.Rows(); the constructor zeroes c, so the inner loop can accumulate into
  // it.
  CDenseMatrix c(a.Rows(), b.Cols());
  const unsigned m = a.Rows();
  const unsigned inner = a.Cols();
  const unsigned n = b.Cols();
  // Fetched after c took its storage, which may have moved a's and b's numbers.
  const double* __restrict pa = a.Data();
  const double* __restrict pb = b.Data();
  double* __restrict pc = c.Data();
  // Column by column of c, adding a's columns scaled by b(k, j): every inner loop runs down
  // contiguous memory.
  for (unsigned j = 0; j < n; ++j)
  {
    double* __restrict cj = pc + std::uint64_t(j) * m;
    const double* __restrict bj = pb + std::uint64_t(j) * inner;
    for (unsigned k = 0; k < inner; ++k)
    {
      const double bkj = bj[k];
      const double* __restrict ak = pa + std::uint64_t(k) * m;
      for (unsigned i = 0; i < m; ++i)
        cj[i] += ak[i] * bkj;
    }
  }
  return c;
}

CDenseMatrix MatrixDifference(const CDenseMatrix& a, const CDenseMatrix& b)
{
  // The result takes a's shape and reads as many numbers from b, so b must be at least that large.
  CDenseMatrix c(a);
  const std::uint64_t n = c.Size();
  double* pc = c.Data();
  const double* pb = b.Data();
  for (std::uint64_t i = 0; i < n; ++i)
    pc[i] -= pb[i];
  return c;
}

CDenseMatrix MatrixScale(double x, const CDenseMatrix& a)
{
  CDenseMatrix c(a);
  const std::uint64_t n = c.Size();
  double* pc = c.Data();
  for (std::uint64_t i = 0; i < n; ++i)
    pc[i] *= x;
  return c;
}

CDenseMatrix Transpose(const CDenseMatrix& a)
{
  // Each a(i, j) is written to c(j, i), so an m x n matrix gives an n x m one.
  CDenseMatrix c(a.Cols(), a.Rows());
  const unsigned m = a.Rows();
  const unsigned n = a.Cols();
  for (unsigned j = 0; j < n; ++j)
    for (unsigned i = 0; i < m; ++i)
      c(j, i) = a(i, j);
  return c;
}
