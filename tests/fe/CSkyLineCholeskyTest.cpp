/*
 * Tests CSkyLineCholesky's in-place factorization of a symmetric skyline matrix A into U^T U, and
 * the substitution that follows it. Each test sets the size, declares the profile element by
 * element, allocates, and writes or assembles the upper triangle inside the profile; only then
 * does it call Decompose. Decompose overwrites the stored values with U and reports the first row
 * whose pivot it rejects through GetFailedRow, or -1 on success. Small hand-built systems pin
 * exact factors and failure rows, and spring chains check how a penalty holds a freedom in place.
 * Random banded systems are compared with a dense Gaussian-elimination solve.
 */
#include "fe/CSkyLineCholesky.h"
#include "fe/CDenseMatrix.h"
#include "tests/fe/PresetTimerCholesky.h"
#include "tests/support/RandomPatchMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Dense = std::vector<std::vector<double>>;

// Loads a symmetric matrix with the full upper triangle as profile.
void LoadFull(CSkyLineMatrix& m, const Dense& a)
{
  const unsigned n = static_cast<unsigned>(a.size());
  m.SetSize(n);
  std::vector<int> all(n);
  for (unsigned i = 0; i < n; ++i)
    all[i] = static_cast<int>(i);
  // One element holding every equation makes each column's height its index plus one, so every r
  // <= c position exists for the writes below.
  m.AddElementProfile(all);
  m.Allocate();
  for (unsigned c = 0; c < n; ++c)
    for (unsigned r = 0; r <= c; ++r)
      m.At(r, c) = a[r][c];
}

// Copies v into an n x 1 column, the right-hand-side shape that Solve and Multiply take.
CDenseMatrix Vector(const std::vector<double>& v)
{
  CDenseMatrix m(static_cast<unsigned>(v.size()), 1);
  for (std::size_t i = 0; i < v.size(); ++i)
    m[i] = v[i];
  return m;
}

// Plain dense reference: Gaussian elimination with partial pivoting.
std::vector<double> DenseSolve(Dense a, std::vector<double> b)
{
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k)
  {
    // a and b are taken by value because elimination rewrites them. The pivot is the largest
    // magnitude in column k at or below row k.
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k]))
        p = i;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    for (std::size_t i = k + 1; i < n; ++i)
    {
      const double f = a[i][k] / a[k][k];
      for (std::size_t j = k; j < n; ++j)
        a[i][j] -= f * a[k][j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(n);
  // k-- > 0 counts an unsigned index down from n - 1 to 0 without wrapping past zero.
  for (std::size_t k = n; k-- > 0;)
  {
    double s = b[k];
    for (std::size_t j = k + 1; j < n; ++j)
      s -= a[k][j] * x[j];
    x[k] = s / a[k][k];
  }
  return x;
}
} // namespace

TEST(CSkyLineCholeskyTest, DecomposesAndSolvesTheTwoByTwoExample)
{
  PresetTimerCholesky m;
  // A = [[4, 2], [2, 5]] factors as U = [[2, 1], [0, 2]], since 2 * 2 = 4, 2 * 1 = 2 and 1 * 1 + 2
  // * 2 = 5. GetEntry reads U back because the factor replaces A's values. With b = (6, 7) the
  // solution is x = (1, 1).
  LoadFull(m, {{4, 2}, {2, 5}});
  m.PresetTimer();
  ASSERT_TRUE(m.Decompose());
  ExpectTimerStopped(m.GetDecompositionTimer());
  EXPECT_EQ(m.GetFailedRow(), -1);
  EXPECT_EQ(m.GetEntry(0, 0), 2.0);
  EXPECT_EQ(m.GetEntry(0, 1), 1.0);
  EXPECT_EQ(m.GetEntry(1, 1), 2.0);
  CDenseMatrix x;
  // x starts empty, and Solve returns the solution in it as a 2 x 1 column.
  ASSERT_TRUE(m.Solve(Vector({6, 7}), x));
  ASSERT_EQ(x.Rows(), 2u);
  ASSERT_EQ(x.Cols(), 1u);
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], 1.0);
}

// elements are the profile patches, and row is the row GetFailedRow must report.
struct FailureCase
{
  const char* name;
  Dense a;
  std::vector<std::vector<int>> elements;
  std::int64_t row;
};

class CholeskyFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(CholeskyFailureTest, FailsAtTheRowWhosePivotIsNotSound)
{
  const FailureCase& c = GetParam();
  PresetTimerCholesky m;
  const unsigned n = static_cast<unsigned>(c.a.size());
  m.SetSize(n);
  for (const auto& e : c.elements)
    m.AddElementProfile(e);
  m.Allocate();
  // Writes only inside the profile: column col holds rows col + 1 - height through col.
  for (unsigned col = 0; col < n; ++col)
    for (unsigned r = col + 1 - m.GetHeights()[col]; r <= col; ++r)
      m.At(r, col) = c.a[r][col];
  m.PresetTimer();
  EXPECT_FALSE(m.Decompose());
  EXPECT_EQ(m.GetFailedRow(), c.row);
  // A failed decomposition starts its timer and leaves it running.
  ExpectTimerRunning(m.GetDecompositionTimer());
}

const double infinity = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// NegativeReducedPivot gives U(0,0) = 1 and U(0,1) = 2, so the reduced pivot is 1 - 2 * 2 = -3 at
// row 1. ZeroPivotCoupledLater fails at row 0, before column 1 would divide by it.
// PivotBelowRelativeTolerance leaves about 1e-14 against a diagonal near 1 and is rejected, while
// SmallButSoundPivotPasses keeps 1e-6 and succeeds, so the accepted relative size lies between the
// two. NaN and infinity are rejected in the row where they sit.
INSTANTIATE_TEST_SUITE_P(
    Pivots, CholeskyFailureTest,
    ::testing::Values(
        FailureCase{"NegativeReducedPivot", {{1, 2}, {2, 1}}, {{0, 1}}, 1},
        FailureCase{"ZeroPivotCoupledLater", {{0, 1}, {1, 1}}, {{0, 1}}, 0},
        // Zero pivots that no later column reaches: the substitution would divide by them.
        FailureCase{"ZeroPivotOnLastRow", {{1, 1}, {1, 1}}, {{0, 1}}, 1},
        FailureCase{"ZeroDiagonalUncoupled", {{1, 0}, {0, 0}}, {{0}, {1}}, 1},
        // Rigid-body mode of a spring triangle, scaled so the reduced pivot is rounding noise.
        FailureCase{"SingularUpToRounding",
                    {{0.2, -0.1, -0.1}, {-0.1, 0.2, -0.1}, {-0.1, -0.1, 0.2}},
                    {{0, 1, 2}},
                    2},
        FailureCase{"PivotBelowRelativeTolerance", {{1, 1}, {1, 1 + 1e-14}}, {{0, 1}}, 1},
        FailureCase{"NegativeDiagonal", {{4, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0}, {1}, {2}}, 2},
        FailureCase{"InfiniteDiagonal", {{4, 1}, {1, infinity}}, {{0, 1}}, 1},
        FailureCase{"NotANumber", {{notANumber, 1}, {1, 2}}, {{0, 1}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Equation 1 belongs to no element, so column 1 has height 0 and stores no diagonal; Decompose
// must report row 1 rather than use the neighbouring column's storage.
TEST(CSkyLineCholeskyTest, ColumnWithoutEquationFailsInsteadOfReadingItsNeighbour)
{
  CSkyLineCholesky m;
  m.SetSize(3);
  m.AddElementProfile({0});
  m.AddElementProfile({2});
  m.Allocate();
  m.At(0, 0) = 1.0;
  m.At(2, 2) = 1.0;
  EXPECT_FALSE(m.Decompose());
  EXPECT_EQ(m.GetFailedRow(), 1);
}

TEST(CSkyLineCholeskyTest, UnheldSpringChainFailsAtItsLastRow)
{
  // Free chain of springs: only the translation of the whole chain is unresisted, so every
  // leading minor but the full matrix is regular and the last pivot is rounding noise.
  const unsigned n = 200;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> stiffness(1.0, 2.0);
  // The free chain must fail exactly at row n - 1 = 199. FixDOF(0) replaces row and column 0 by
  // the penalty diagonal, which removes the translation, so the factorization finishes with failed
  // row -1. FixDOF writes the value ComputePenalty stored, so ComputePenalty has to run first.
  for (bool held : {false, true})
  {
    CSkyLineCholesky m;
    m.SetSize(n);
    for (unsigned e = 0; e + 1 < n; ++e)
      m.AddElementProfile({int(e), int(e + 1)});
    m.Allocate();
    for (unsigned e = 0; e + 1 < n; ++e)
    {
      const double k = stiffness(random);
      CDenseMatrix ke(2, 2);
      ke(0, 0) = ke(1, 1) = k;
      ke(0, 1) = ke(1, 0) = -k;
      // AddElementMatrix adds into the existing values, so each inner freedom collects stiffness
      // from both of its neighbouring springs.
      m.AddElementMatrix({int(e), int(e + 1)}, ke);
    }
    m.ComputePenalty();
    if (held)
      m.FixDOF(0);
    EXPECT_EQ(m.Decompose(), held);
    EXPECT_EQ(m.GetFailedRow(), held ? -1 : std::int64_t(n - 1));
  }
}

TEST(CSkyLineCholeskyTest, SmallButSoundPivotPasses)
{
  // A reduced pivot a million times below its diagonal is conditioning, not singularity.
  CSkyLineCholesky m;
  // The reduced pivot is (1 + 1e-6) - 1 = 1e-6. b equals A times (1, 1), so x must come back as
  // (1, 1) within a tolerance set by the conditioning.
  LoadFull(m, {{1, 1}, {1, 1 + 1e-6}});
  ASSERT_TRUE(m.Decompose());
  CDenseMatrix x;
  m.Solve(Vector({2, 2 + 1e-6}), x);
  EXPECT_NEAR(x[0], 1.0, 1e-8);
  EXPECT_NEAR(x[1], 1.0, 1e-8);
}

TEST(CSkyLineCholeskyTest, PenaltyHoldsAFixedFreedomAtItsValue)
{
  // Spring chain 0-1-2: fixing freedom 0 at 0 and loading 2 by 1 gives x = (0, 1, 2) for unit
  // springs.
  CSkyLineCholesky m;
  m.SetSize(3);
  m.AddElementProfile({0, 1});
  m.AddElementProfile({1, 2});
  m.Allocate();
  CDenseMatrix k(2, 2);
  k(0, 0) = k(1, 1) = 1;
  k(0, 1) = k(1, 0) = -1;
  m.AddElementMatrix({0, 1}, k);
  m.AddElementMatrix({1, 2}, k);
  m.ComputePenalty();
  // After assembly the diagonal is (1, 2, 1); the penalty is 1e5 times the largest diagonal entry,
  // 2e5.
  EXPECT_EQ(m.GetPenalty(), 2e5);
  m.FixDOF(0);
  ASSERT_TRUE(m.Decompose());
  CDenseMatrix x;
  // Row 0 reads penalty * x0 = 0, so x0 is exactly 0. The remaining rows give 2 x1 - x2 = 0 and
  // -x1 + x2 = 1, hence x1 = 1 and x2 = 2.
  m.Solve(Vector({0, 0, 1}), x);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_NEAR(x[1], 1.0, 1e-12);
  EXPECT_NEAR(x[2], 2.0, 1e-12);
}

// n unknowns; each random patch spans at most maxSpan consecutive equations; elements random
// patches; seed for the generator.
struct RandomCase
{
  unsigned n;
  unsigned maxSpan;
  unsigned elements;
  unsigned seed;
};

class RandomBandedSystemTest : public ::testing::TestWithParam<RandomCase>
{
};

// Random element patches within a band give ragged profiles; each patch adds a symmetric
// positive definite matrix, so the sum is positive definite.
TEST_P(RandomBandedSystemTest, MatchesDenseSolveAndFactor)
{
  const RandomCase& c = GetParam();
  std::mt19937 random(c.seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Dense a(c.n, std::vector<double>(c.n, 0.0));
  CSkyLineCholesky m;
  std::vector<std::vector<int>> patches;
  for (unsigned e = 0; e < c.elements; ++e)
  {
    // A patch starts at a random equation and always keeps it. It keeps each following equation
    // with probability 2/3 and stops at n, and the gaps make ragged heights.
    const unsigned span = 1 + random() % c.maxSpan;
    const unsigned first = random() % c.n;
    std::vector<int> eq;
    for (unsigned k = 0; k < span && first + k < c.n; ++k)
      if (k == 0 || random() % 3 != 0)
        eq.push_back(static_cast<int>(first + k));
    patches.push_back(eq);
  }
  // A one-equation patch per unknown puts every diagonal in the profile, so no height is zero, and
  // adds to each diagonal.
  for (unsigned i = 0; i < c.n; ++i)
    patches.push_back({static_cast<int>(i)});
  m.SetSize(c.n);
  for (const auto& p : patches)
    m.AddElementProfile(p);
  m.Allocate();
  for (const auto& p : patches)
  {
    const unsigned s = static_cast<unsigned>(p.size());
    // The same generator also draws the patch matrices, so a case's whole system depends only on
    // its seed. The identical ke goes into both the dense copy and the skyline.
    const CDenseMatrix ke = RandomPatchMatrix(s, s, random);
    for (unsigned i = 0; i < s; ++i)
      for (unsigned j = 0; j < s; ++j)
        a[p[i]][p[j]] += ke(i, j);
    m.AddElementMatrix(p, ke);
  }
  std::vector<double> b(c.n);
  for (double& v : b)
    v = unit(random);
  const std::vector<double> expected = DenseSolve(a, b);

  // Multiply is checked before Decompose because Decompose overwrites the values with the factor.
  // A times the dense solution must reproduce b.
  CDenseMatrix ax(c.n, 1);
  m.Multiply(Vector(expected), ax);
  for (unsigned i = 0; i < c.n; ++i)
    ASSERT_NEAR(ax[i], b[i], 1e-9) << "product row " << i;

  ASSERT_TRUE(m.Decompose());
  // U^T U reproduces A inside the profile and U is zero outside it (no fill beyond the skyline).
  for (unsigned col = 0; col < c.n; ++col)
    for (unsigned row = 0; row <= col; ++row)
    {
      double s = 0.0;
      for (unsigned r = 0; r <= row; ++r)
        s += m.GetEntry(r, row) * (r <= col ? m.GetEntry(r, col) : 0.0);
      const unsigned first = col + 1 - m.GetHeights()[col];
      if (row < first)
      {
        ASSERT_EQ(a[row][col], 0.0);
      }
      // The tolerance grows with the diagonal of column col, so larger assembled entries get
      // proportionally more room.
      ASSERT_NEAR(s, a[row][col], 1e-10 * (1.0 + std::fabs(a[col][col])))
          << "entry (" << row << ", " << col << ")";
    }
  CDenseMatrix x;
  ASSERT_TRUE(m.Solve(Vector(b), x));
  // scale is the largest |x_i| of the dense solution.
  double scale = 0.0;
  for (double v : expected)
    scale = std::max(scale, std::fabs(v));
  // Relative agreement with the dense solution, for these mildly conditioned systems.
  for (unsigned i = 0; i < c.n; ++i)
    ASSERT_NEAR(x[i], expected[i], 1e-9 * scale) << "unknown " << i;
}

// Cases run from a single equation to 300 unknowns with 400 patches; a maxSpan of up to 70 gives
// wide profiles.
INSTANTIATE_TEST_SUITE_P(Systems, RandomBandedSystemTest,
                         ::testing::Values(RandomCase{1, 1, 1, 1}, RandomCase{7, 3, 5, 2},
                                           RandomCase{40, 6, 30, 3}, RandomCase{97, 25, 60, 4},
                                           RandomCase{150, 40, 80, 5}, RandomCase{230, 70, 90, 6},
                                           RandomCase{300, 12, 400, 7}));
