/*
 * Tests a column-major dense matrix whose storage comes from CMatrixArena. The arena counters
 * GetUsed and GetLive show when storage is taken or returned, and the expected live figures fit 16
 * bytes of overhead plus 8 per double for each entry. Construction zeroes, Resize reuses storage
 * unless the entry count grows, and copies get their own storage while moves hand it over. Invert
 * is tested on good matrices, on inputs it leaves untouched and where it stops partway.
 * MatrixProduct, MatrixDifference, MatrixScale and Transpose return new matrices and leave their
 * arguments as they were.
 */
#include "fe/CDenseMatrix.h"

#include "fe/CMatrixArena.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace
{

// Builds a matrix from its rows as written on paper.
CDenseMatrix FromRows(std::initializer_list<std::initializer_list<double>> values)
{
  // The shape comes from the number of inner lists and the length of the first, so at least one
  // row is needed and no row may be longer.
  CDenseMatrix m(unsigned(values.size()), unsigned(values.begin()->size()));
  unsigned i = 0;
  for (const auto& row : values)
  {
    unsigned j = 0;
    for (double x : row)
      m(i, j++) = x;
    ++i;
  }
  return m;
}

void ExpectEntries(const CDenseMatrix& m, const CDenseMatrix& expected, double tolerance)
{
  ASSERT_EQ(m.Rows(), expected.Rows());
  ASSERT_EQ(m.Cols(), expected.Cols());
  // The loops run down each column, the order of the storage.
  for (unsigned j = 0; j < m.Cols(); ++j)
    for (unsigned i = 0; i < m.Rows(); ++i)
      EXPECT_NEAR(m(i, j), expected(i, j), tolerance) << "entry (" << i << ", " << j << ")";
}

TEST(CDenseMatrixTest, ConstructionWithAShapeZeroesEveryEntry)
{
  const struct
  {
    unsigned rows, cols;
  } shapes[] = {{1, 1}, {3, 1}, {1, 3}, {24, 24}, {0, 5}, {5, 0}};
  for (const auto& s : shapes)
  {
    // Filling and freeing a matrix of the same shape leaves nonzero values in storage the arena
    // may hand out again, so zeros afterwards show that the constructor clears them.
    CDenseMatrix dirty(s.rows, s.cols);
    dirty.Fill(9.0);
    dirty.Free();
    const CDenseMatrix m(s.rows, s.cols);
    EXPECT_EQ(m.Rows(), s.rows);
    EXPECT_EQ(m.Cols(), s.cols);
    // Size is the 64-bit product of rows and columns; a zero dimension gives 0 and no entries to
    // check.
    EXPECT_EQ(m.Size(), std::uint64_t(s.rows) * s.cols);
    for (std::uint64_t i = 0; i < m.Size(); ++i)
      ASSERT_EQ(m[i], 0.0) << s.rows << "x" << s.cols << " entry " << i;
  }
  const CDenseMatrix empty;
  EXPECT_EQ(empty.Rows(), 0u);
  EXPECT_EQ(empty.Cols(), 0u);
  EXPECT_EQ(empty.Data(), nullptr);
}

TEST(CDenseMatrixTest, EntryIsColumnMajor)
{
  CDenseMatrix m(2, 3);
  m(1, 2) = 5.0;
  m(0, 1) = 4.0;
  // Entry (i, j) lives at i + j * rows: in 2 rows (1, 2) is at 1 + 2 * 2 = 5 and (0, 1) is at 2.
  EXPECT_EQ(m.Data()[1 + 2 * 2], 5.0);
  EXPECT_EQ(m[2], 4.0);
}

TEST(CDenseMatrixTest, ResizeKeepsStorageUnlessTheCountGrows)
{
  CDenseMatrix m(3, 2);
  m.Fill(1.5);
  const double* storage = m.Data();
  const std::size_t used = CMatrixArena::GetUsed();
  const std::size_t live = CMatrixArena::GetLive();

  // A 2 x 3 shape holds the same 6 entries as 3 x 2, so storage and counters stay the same, but
  // the values are zeroed.
  m.Resize(2, 3);
  EXPECT_EQ(m.Data(), storage);
  EXPECT_EQ(CMatrixArena::GetUsed(), used);
  EXPECT_EQ(CMatrixArena::GetLive(), live);
  EXPECT_EQ(m.Rows(), 2u);
  EXPECT_EQ(m.Cols(), 3u);
  for (unsigned i = 0; i < 6; ++i)
    EXPECT_EQ(m[i], 0.0) << i;

  m.Fill(2.5);
  // Shrinking to 2 entries keeps the storage and again zeroes what is kept.
  m.Resize(1, 2);
  EXPECT_EQ(m.Data(), storage);
  EXPECT_EQ(CMatrixArena::GetLive(), live);
  EXPECT_EQ(m[0], 0.0);
  EXPECT_EQ(m[1], 0.0);

  // Growing past the current count (2, not the 6 the storage holds) takes a new entry of 16
  // doubles and releases the old one of 6.
  m.Resize(4, 4);
  EXPECT_NE(m.Data(), storage);
  // In bytes, 16 + 8 * 6 = 64 goes back to the arena and 16 + 8 * 16 = 144 is taken.
  EXPECT_EQ(CMatrixArena::GetLive(), live - (16 + 8 * 6) + (16 + 8 * 16));
  for (unsigned i = 0; i < 16; ++i)
    EXPECT_EQ(m[i], 0.0) << i;
}

TEST(CDenseMatrixTest, ShapeBeyondTheEntryCountThrowsLengthErrorAndKeepsTheMatrix)
{
  // 65537 x 65537 wraps to 131073 in 32 bits: the product must be taken in 64 bits.
  const struct
  {
    unsigned rows, cols;
  } shapes[] = {{65536, 65536},   {65537, 65537},   {46341, 46341},
                {2147483648u, 1}, {1, 2147483648u}, {UINT_MAX, UINT_MAX}};
  CDenseMatrix m = FromRows({{1, 2}, {3, 4}});
  const std::size_t live = CMatrixArena::GetLive();
  for (const auto& s : shapes)
  {
    EXPECT_THROW(m.Resize(s.rows, s.cols), std::length_error) << s.rows << "x" << s.cols;
    EXPECT_THROW(CDenseMatrix(s.rows, s.cols), std::length_error) << s.rows << "x" << s.cols;
    // A throwing Resize or constructor must take nothing from the arena.
    EXPECT_EQ(CMatrixArena::GetLive(), live);
    ExpectEntries(m, FromRows({{1, 2}, {3, 4}}), 0.0);
  }
}

TEST(CDenseMatrixTest, CopyHasItsOwnStorage)
{
  CDenseMatrix original = FromRows({{1, 2, 3}, {4, 5, 6}});
  CDenseMatrix copy(original);
  EXPECT_NE(copy.Data(), original.Data());
  copy(0, 0) = -1.0;
  original(1, 2) = -6.0;
  ExpectEntries(original, FromRows({{1, 2, 3}, {4, 5, -6}}), 0.0);
  ExpectEntries(copy, FromRows({{-1, 2, 3}, {4, 5, 6}}), 0.0);
}

TEST(CDenseMatrixTest, AssignmentTakesTheSourceShapeAndValues)
{
  const CDenseMatrix source = FromRows({{1, 2}, {3, 4}, {5, 6}});
  CDenseMatrix smaller(1, 1);
  // A 1 x 1 target is too small for 6 entries, so it needs new storage.
  smaller = source;
  ExpectEntries(smaller, source, 0.0);
  EXPECT_NE(smaller.Data(), source.Data());

  CDenseMatrix larger(5, 5);
  const double* storage = larger.Data();
  // The 25 entries of the 5 x 5 already cover 6, so the target keeps its storage, as Resize does.
  larger = source;
  EXPECT_EQ(larger.Data(), storage);
  ExpectEntries(larger, source, 0.0);
}

TEST(CDenseMatrixTest, SelfAssignmentKeepsTheValues)
{
  CDenseMatrix m = FromRows({{1, 2}, {3, 4}});
  CDenseMatrix& alias = m;
  // Copying onto itself must not release the storage before reading it; moving onto itself must
  // not leave the matrix empty.
  m = alias;
  ExpectEntries(m, FromRows({{1, 2}, {3, 4}}), 0.0);
  m = std::move(alias);
  ExpectEntries(m, FromRows({{1, 2}, {3, 4}}), 0.0);
}

TEST(CDenseMatrixTest, MoveHandsOverTheStorage)
{
  CDenseMatrix source = FromRows({{1, 2}, {3, 4}});
  const double* storage = source.Data();
  const std::size_t live = CMatrixArena::GetLive();
  CDenseMatrix moved(std::move(source));
  EXPECT_EQ(moved.Data(), storage);
  // The moved-from matrix is left empty with null data, so it has nothing to return to the arena.
  EXPECT_EQ(source.Data(), nullptr);
  EXPECT_EQ(source.Rows(), 0u);
  EXPECT_EQ(source.Cols(), 0u);

  CDenseMatrix target(3, 3);
  target = std::move(moved);
  EXPECT_EQ(target.Data(), storage);
  EXPECT_EQ(moved.Data(), nullptr);
  // The target's own 3 x 3 entry went back to the arena.
  EXPECT_EQ(CMatrixArena::GetLive(), live);
  ExpectEntries(target, FromRows({{1, 2}, {3, 4}}), 0.0);
}

TEST(CDenseMatrixTest, FreeReturnsTheStorage)
{
  CDenseMatrix m(4, 2);
  const std::size_t live = CMatrixArena::GetLive();
  m.Free();
  // A 4 x 2 entry is 8 doubles plus overhead: 16 + 64 = 80 bytes.
  EXPECT_EQ(live - CMatrixArena::GetLive(), 16u + 8 * 8);
  EXPECT_EQ(m.Rows(), 0u);
  EXPECT_EQ(m.Cols(), 0u);
  EXPECT_EQ(m.Data(), nullptr);
  // A second Free on an empty matrix returns nothing more.
  m.Free();
  EXPECT_EQ(live - CMatrixArena::GetLive(), 16u + 8 * 8);
}

TEST(CDenseMatrixTest, LengthIsTheLargerDimension)
{
  const struct
  {
    unsigned rows, cols, length;
  } cases[] = {{3, 1, 3}, {1, 4, 4}, {2, 5, 5}, {6, 6, 6}, {0, 0, 0}};
  // For a vector the larger dimension is its number of coordinates, whether it is a row or a
  // column.
  for (const auto& c : cases)
    EXPECT_EQ(CDenseMatrix(c.rows, c.cols).Length(), c.length) << c.rows << "x" << c.cols;
}

TEST(CDenseMatrixTest, FillSetsEveryEntry)
{
  CDenseMatrix m(3, 4);
  m.Fill(-2.25);
  for (unsigned i = 0; i < 12; ++i)
    EXPECT_EQ(m[i], -2.25) << i;
}

TEST(CDenseMatrixTest, NormAndDistanceOfVectors)
{
  // 9 + 16 + 144 = 169 and its root is 13; a row gives the same, so Norm covers every entry. The
  // Distance below is between (1, 2, 3) and (4, 6, 3), which differ by (3, 4, 0), giving 5.
  EXPECT_DOUBLE_EQ(FromRows({{3}, {4}, {12}}).Norm(), 13.0);
  EXPECT_DOUBLE_EQ(FromRows({{3, 4, 12}}).Norm(), 13.0);
  EXPECT_DOUBLE_EQ(FromRows({{1}, {2}, {3}}).Distance(FromRows({{4}, {6}, {3}})), 5.0);
  EXPECT_EQ(FromRows({{1}, {2}}).Distance(FromRows({{1}, {2}})), 0.0);
  EXPECT_EQ(CDenseMatrix().Norm(), 0.0);
}

TEST(CDenseMatrixTest, DeterminantOnlyOfThreeByThree)
{
  const struct
  {
    const char* name;
    CDenseMatrix m;
    double determinant;
  } cases[] = {
      {"2x2", FromRows({{1, 2}, {3, 4}}), 0.0},
      {"4x4", FromRows({{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 4}}), 0.0},
      {"identity", FromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 1.0},
      {"unimodular", FromRows({{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}), 1.0},
      {"general", FromRows({{2, -3, 1}, {2, 0, -1}, {1, 4, 5}}), 49.0},
      {"singular", FromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.m.Determinant(), c.determinant, 1e-12) << c.name;
}

TEST(CDenseMatrixTest, InvertTwoByTwoExample)
{
  CDenseMatrix m = FromRows({{2, 10}, {1, 1}});
  m.Invert();
  // The determinant is 2 - 10 = -8, so the inverse is [[1, -10], [-1, 2]] / -8.
  ExpectEntries(m, FromRows({{-1.0 / 8, 5.0 / 4}, {1.0 / 8, -1.0 / 4}}), 1e-15);
}

TEST(CDenseMatrixTest, InvertLeavesUnsuitableMatricesUnchanged)
{
  const struct
  {
    const char* name;
    CDenseMatrix m;
  } cases[] = {
      {"first column zero", FromRows({{0, 1, 2}, {0, 3, 4}, {0, 5, 6}})},
      {"first column tiny", FromRows({{1e-21, 1}, {-1e-21, 1}})},
      {"2x3", FromRows({{1, 2, 3}, {4, 5, 6}})},
      {"3x2", FromRows({{1, 2}, {3, 4}, {5, 6}})},
  };
  for (const auto& c : cases)
  {
    CDenseMatrix m(c.m);
    m.Invert();
    SCOPED_TRACE(c.name);
    ExpectEntries(m, c.m, 0.0);
  }
  CDenseMatrix empty;
  empty.Invert();
  EXPECT_EQ(empty.Rows(), 0u);
}

TEST(CDenseMatrixTest, InvertStopsWhereALaterPivotVanishes)
{
  // The first step pivots on row 1 and eliminates; the second finds a zero pivot and returns
  // without undoing the interchange.
  // With equal magnitudes the first row found is the pivot.
  const struct
  {
    const char* name;
    CDenseMatrix m;
    // The expected matrices record the storage as Invert leaves it at the stop, so a change in the
    // in-place layout of the elimination shows up here.
    CDenseMatrix reached;
  } cases[] = {
      {"larger second row", FromRows({{1, 2}, {2, 4}}), FromRows({{0.5, 2}, {-0.5, 0}})},
      {"tie", FromRows({{1, 2}, {-1, -2}}), FromRows({{1, 2}, {1, 0}})},
  };
  for (const auto& c : cases)
  {
    CDenseMatrix m(c.m);
    m.Invert();
    SCOPED_TRACE(c.name);
    ExpectEntries(m, c.reached, 1e-15);
  }
}

TEST(CDenseMatrixTest, InvertUndoesRowInterchanges)
{
  CDenseMatrix m = FromRows({{0, 2, 0}, {0, 0, 4}, {5, 0, 0}});
  m.Invert();
  // Each pivot comes from a different row, so the result is only right once the interchanges are
  // undone; the exact inverse puts 1/a at the transposed place of each entry a.
  ExpectEntries(m, FromRows({{0, 0, 0.2}, {0.5, 0, 0}, {0, 0.25, 0}}), 1e-15);
}

class CDenseMatrixInvertSizeTest : public testing::TestWithParam<unsigned>
{
};

TEST_P(CDenseMatrixInvertSizeTest, ProductWithTheInverseIsTheIdentity)
{
  const unsigned n = GetParam();
  CDenseMatrix a(n, n);
  // Row-permuted and dominated so that pivoting is exercised and the inverse is well conditioned.
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < n; ++j)
      a(i, j) = std::sin(1.0 + i * 7.0 + j * 3.0) + ((i + 1) % n == j ? 2.0 * n : 0.0);
  CDenseMatrix inverse(a);
  inverse.Invert();
  const CDenseMatrix product = MatrixProduct(a, inverse);
  double worst = 0.0;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < n; ++j)
      worst = std::max(worst, std::fabs(product(i, j) - (i == j ? 1.0 : 0.0)));
  // The bound applies to the worst entry of the product minus the identity.
  EXPECT_LT(worst, 1e-12) << n;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CDenseMatrixInvertSizeTest,
                         testing::Values(1u, 3u, 32u, 33u, 101u, 150u));

TEST(CDenseMatrixTest, ProductOfSmallMatrices)
{
  const CDenseMatrix a = FromRows({{1, 2, 3}, {4, 5, 6}});
  const CDenseMatrix b = FromRows({{7, 8}, {9, 10}, {11, 12}});
  ExpectEntries(MatrixProduct(a, b), FromRows({{58, 64}, {139, 154}}), 0.0);
  ExpectEntries(MatrixProduct(FromRows({{1}, {2}}), FromRows({{3, 4, 5}})),
                FromRows({{3, 4, 5}, {6, 8, 10}}), 0.0);
  ExpectEntries(MatrixProduct(FromRows({{1, 2, 3}}), FromRows({{4}, {5}, {6}})), FromRows({{32}}),
                0.0);
}

TEST(CDenseMatrixTest, ProductMatchesTheSumDefinitionForElementShapes)
{
  const struct
  {
    unsigned m, inner, n;
  } shapes[] = {{24, 6, 6}, {24, 6, 24}, {6, 24, 24}, {3, 3, 8}, {9, 1, 9}, {5, 7, 1}};
  for (const auto& s : shapes)
  {
    CDenseMatrix a(s.m, s.inner);
    CDenseMatrix b(s.inner, s.n);
    // Filling in storage order with cos and sin gives distinct entries, so a transposed or
    // misplaced operand would not match the triple sum below.
    for (std::uint64_t i = 0; i < a.Size(); ++i)
      a[i] = std::cos(0.3 * double(i));
    for (std::uint64_t i = 0; i < b.Size(); ++i)
      b[i] = std::sin(0.7 * double(i));
    const CDenseMatrix c = MatrixProduct(a, b);
    ASSERT_EQ(c.Rows(), s.m);
    ASSERT_EQ(c.Cols(), s.n);
    for (unsigned i = 0; i < s.m; ++i)
      for (unsigned j = 0; j < s.n; ++j)
      {
        double sum = 0.0;
        for (unsigned k = 0; k < s.inner; ++k)
          sum += a(i, k) * b(k, j);
        ASSERT_NEAR(c(i, j), sum, 1e-12) << s.m << "x" << s.inner << "x" << s.n;
      }
  }
}

TEST(CDenseMatrixTest, DifferenceScaleAndTranspose)
{
  const CDenseMatrix a = FromRows({{1, 2, 3}, {4, 5, 6}});
  const CDenseMatrix b = FromRows({{0.5, 0, -1}, {4, 1, 2}});
  ExpectEntries(MatrixDifference(a, b), FromRows({{0.5, 2, 4}, {0, 4, 4}}), 0.0);
  ExpectEntries(MatrixScale(-2.0, a), FromRows({{-2, -4, -6}, {-8, -10, -12}}), 0.0);
  ExpectEntries(Transpose(a), FromRows({{1, 4}, {2, 5}, {3, 6}}), 0.0);
  // The arguments must be unchanged after all three helpers.
  ExpectEntries(a, FromRows({{1, 2, 3}, {4, 5, 6}}), 0.0);
}

} // namespace
