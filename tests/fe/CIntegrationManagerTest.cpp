/*
 * Tests the Gauss quadrature data that CIntegrationManager serves, and the CNCounter and
 * CIntegrator helpers that walk it. The static Gauss–Legendre abscissa and weight table is checked
 * against closed forms, against symmetry and positivity, and for exactness up to degree 2n-1.
 * GetGaussPoints sets are checked for their tensor-product layout, weight sums, the triangle and
 * tetrahedron centroid rules, and one cached set per request, including an empty set for
 * unsupported requests. Helper functions integrate monomials over a set's points, so each
 * exactness claim becomes a numeric comparison. The cache lasts for the whole process, so tests
 * that count cache entries allow for sets an earlier test or run already made.
 */
#include "fe/CIntegrationManager.h"
#include "fe/CIntegrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Requested while static objects are still being initialised, before any manager exists: a
// table that were filled only by the constructor would leave this cached set all zeros.
const CSetOfGaussPoints* const setBeforeAnyManager = CIntegrationManager::GetGaussPoints(0, 1, 3);

// Repeated multiplication gives 1.0 for k = 0, including 0^0, so a zero exponent on an unused
// coordinate contributes a factor of 1; a negative k also yields 1.0.
double Power(double x, int k)
{
  double p = 1.0;
  for (int i = 0; i < k; ++i)
    p *= x;
  return p;
}

// Integral of x^k over [-1, 1].
double MonomialIntegral(int k)
{
  // Odd powers cancel on the symmetric interval; an even k gives 2/(k+1), e.g. k = 2 gives 2/3.
  return k % 2 ? 0.0 : 2.0 / (k + 1);
}

// Integer power for point counts; the largest count used here is 20^3 = 8000.
int IntPower(int base, int exponent)
{
  int p = 1;
  for (int i = 0; i < exponent; ++i)
    p *= base;
  return p;
}

// Weighted sum of x^a y^b z^c over the stored points, which are 3x1 column matrices whose unused
// coordinates are expected to be 0.
double IntegrateMonomial(const CSetOfGaussPoints& set, int a, int b, int c)
{
  double sum = 0.0;
  for (int k = 0; k < set.GetNumberOfPoints(); ++k)
  {
    const CDenseMatrix& p = set.GetPoints()[k];
    sum += set.GetWeights()[k] * Power(p(0, 0), a) * Power(p(1, 0), b) * Power(p(2, 0), c);
  }
  return sum;
}

void ExpectPoint(const CSetOfGaussPoints& set, int k, double x, double y, double z, double w)
{
  SCOPED_TRACE(::testing::Message() << "point " << k);
  const CDenseMatrix& p = set.GetPoints()[k];
  // Asserting the 3x1 shape first stops the test before p is indexed out of range.
  ASSERT_EQ(3u, p.Rows());
  ASSERT_EQ(1u, p.Cols());
  // An absolute tolerance of 1e-15 is used, which assumes coordinates and weights of order one.
  EXPECT_NEAR(x, p(0, 0), 1e-15);
  EXPECT_NEAR(y, p(1, 0), 1e-15);
  EXPECT_NEAR(z, p(2, 0), 1e-15);
  EXPECT_NEAR(w, set.GetWeights()[k], 1e-15);
}

void ExpectShape(const CSetOfGaussPoints& set, int type, int dimension, int order, int count)
{
  // The count the set reports must agree with the sizes of both the point and the weight vectors.
  EXPECT_EQ(type, set.GetType());
  EXPECT_EQ(dimension, set.GetDimension());
  EXPECT_EQ(order, set.GetOrder());
  EXPECT_EQ(count, set.GetNumberOfPoints());
  EXPECT_EQ(std::size_t(count), set.GetPoints().size());
  EXPECT_EQ(std::size_t(count), set.GetWeights().size());
}
} // namespace

TEST(GaussLegendreTable, RulesAreSymmetricAscendingAndWeighTwo)
{
  // Orders 1 to 12 fill only their first n slots. The loops past slot n and over orders 13 to 20
  // expect exact zeros, so every slot in the 20-by-20 range must be readable.
  for (int n = 1; n <= 12; ++n)
  {
    SCOPED_TRACE(::testing::Message() << "order " << n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
      // Exact equality: mirrored entries are expected to be exact negatives and exact copies, not
      // values computed separately.
      EXPECT_EQ(-CIntegrationManager::GetAbscissa(n, n - 1 - i),
                CIntegrationManager::GetAbscissa(n, i));
      EXPECT_EQ(CIntegrationManager::GetWeight(n, n - 1 - i), CIntegrationManager::GetWeight(n, i));
      EXPECT_GT(CIntegrationManager::GetWeight(n, i), 0.0);
      if (i > 0)
      {
        EXPECT_LT(CIntegrationManager::GetAbscissa(n, i - 1),
                  CIntegrationManager::GetAbscissa(n, i));
      }
      sum += CIntegrationManager::GetWeight(n, i);
    }
    // With ascending order, a lowest abscissa above -1 keeps every node inside the interval.
    EXPECT_GT(CIntegrationManager::GetAbscissa(n, 0), -1.0);
    // The weights must sum to the length of [-1, 1], so the rule integrates the constant 1
    // exactly.
    EXPECT_NEAR(2.0, sum, 1e-14);
    for (int i = n; i < 20; ++i)
    {
      EXPECT_EQ(0.0, CIntegrationManager::GetAbscissa(n, i));
      EXPECT_EQ(0.0, CIntegrationManager::GetWeight(n, i));
    }
  }
  for (int n = 13; n <= 20; ++n)
  {
    for (int i = 0; i < 20; ++i)
    {
      EXPECT_EQ(0.0, CIntegrationManager::GetAbscissa(n, i)) << n << " " << i;
      EXPECT_EQ(0.0, CIntegrationManager::GetWeight(n, i)) << n << " " << i;
    }
  }
}

TEST(GaussLegendreTable, LowOrdersMatchClosedForms)
{
  struct Entry
  {
    int order;
    int slot;
    double abscissa;
    double weight;
  };
  // Inner square roots shared by the order-4 and order-5 closed forms. Only the negative half and
  // the middle node are listed, because the symmetry test covers the mirrored slots.
  const double s65 = std::sqrt(6.0 / 5.0);
  const double s107 = std::sqrt(10.0 / 7.0);
  const Entry cases[] = {
      {1, 0, 0.0, 2.0},
      {2, 0, -1.0 / std::sqrt(3.0), 1.0},
      {2, 1, 1.0 / std::sqrt(3.0), 1.0},
      {3, 0, -std::sqrt(3.0 / 5.0), 5.0 / 9.0},
      {3, 1, 0.0, 8.0 / 9.0},
      {3, 2, std::sqrt(3.0 / 5.0), 5.0 / 9.0},
      {4, 0, -std::sqrt(3.0 / 7.0 + 2.0 / 7.0 * s65), (18.0 - std::sqrt(30.0)) / 36.0},
      {4, 1, -std::sqrt(3.0 / 7.0 - 2.0 / 7.0 * s65), (18.0 + std::sqrt(30.0)) / 36.0},
      {5, 0, -std::sqrt(5.0 + 2.0 * s107) / 3.0, (322.0 - 13.0 * std::sqrt(70.0)) / 900.0},
      {5, 1, -std::sqrt(5.0 - 2.0 * s107) / 3.0, (322.0 + 13.0 * std::sqrt(70.0)) / 900.0},
      {5, 2, 0.0, 128.0 / 225.0},
  };
  for (const Entry& e : cases)
  {
    SCOPED_TRACE(::testing::Message() << "order " << e.order << " slot " << e.slot);
    // 2e-16 is about one rounding step for values near 1, so the table must be accurate to full
    // double precision.
    EXPECT_NEAR(e.abscissa, CIntegrationManager::GetAbscissa(e.order, e.slot), 2e-16);
    EXPECT_NEAR(e.weight, CIntegrationManager::GetWeight(e.order, e.slot), 2e-16);
  }
}

TEST(GaussLegendreTable, EachRuleIsExactUpToDegreeTwoNMinusOne)
{
  for (int n = 1; n <= 12; ++n)
  {
    // A type 0, dimension 1 set is built from the same table row, so its points give the 1D rule.
    const CSetOfGaussPoints& line = *CIntegrationManager::GetGaussPoints(0, 1, n);
    for (int k = 0; k <= 2 * n - 1; ++k)
      EXPECT_NEAR(MonomialIntegral(k), IntegrateMonomial(line, k, 0, 0), 1e-14)
          << "order " << n << " degree " << k;
    // Degree 2n is the first the rule misses, by 2^(2n+1) (n!)^4 / ((2n+1) ((2n)!)^2).
    double nFact = 1.0, twoNFact = 1.0;
    for (int i = 2; i <= n; ++i)
      nFact *= i;
    for (int i = 2; i <= 2 * n; ++i)
      twoNFact *= i;
    // For example, n = 1 gives 2^3 * 1 / (3 * 2 * 2) = 2/3: the midpoint rule returns 0 for x^2,
    // while the exact integral is 2/3.
    const double error =
        std::pow(2.0, 2 * n + 1) * std::pow(nFact, 4) / ((2 * n + 1) * twoNFact * twoNFact);
    // A relative tolerance of 1e-6, plus a tiny absolute floor for the high orders where the error
    // becomes very small.
    EXPECT_NEAR(error, MonomialIntegral(2 * n) - IntegrateMonomial(line, 2 * n, 0, 0),
                1e-6 * error + 1e-15)
        << "order " << n;
  }
}

TEST(GaussPointSet, StaticTableIsFilledBeforeAnyManagerIsBuilt)
{
  // setBeforeAnyManager is filled during static initialisation of this file, so this checks that
  // the table has values before any constructor runs.
  ASSERT_NE(nullptr, setBeforeAnyManager);
  // Getting the same pointer back shows that the cache keys on the (type, dimension, order)
  // request.
  EXPECT_EQ(setBeforeAnyManager, CIntegrationManager::FindGaussPoints(0, 1, 3));
  ExpectShape(*setBeforeAnyManager, 0, 1, 3, 3);
  // The three-point rule has nodes at -sqrt(3/5), 0 and sqrt(3/5) with weights 5/9, 8/9 and 5/9,
  // and y and z at zero.
  ExpectPoint(*setBeforeAnyManager, 0, -std::sqrt(0.6), 0.0, 0.0, 5.0 / 9.0);
  ExpectPoint(*setBeforeAnyManager, 1, 0.0, 0.0, 0.0, 8.0 / 9.0);
  ExpectPoint(*setBeforeAnyManager, 2, std::sqrt(0.6), 0.0, 0.0, 5.0 / 9.0);
}

TEST(GaussPointSet, ManagerConstructionRewritesTheSameTable)
{
  // Snapshot of all 20x20 abscissa and weight slots. Building two managers must leave every value
  // unchanged, so repeated construction must not drift.
  std::vector<double> before;
  for (int n = 1; n <= 20; ++n)
    for (int i = 0; i < 20; ++i)
    {
      before.push_back(CIntegrationManager::GetAbscissa(n, i));
      before.push_back(CIntegrationManager::GetWeight(n, i));
    }
  CIntegrationManager first;
  CIntegrationManager second;
  std::size_t k = 0;
  for (int n = 1; n <= 20; ++n)
    for (int i = 0; i < 20; ++i)
    {
      EXPECT_EQ(before[k++], CIntegrationManager::GetAbscissa(n, i));
      EXPECT_EQ(before[k++], CIntegrationManager::GetWeight(n, i));
    }
}

TEST(GaussPointSet, TensorWeightsSumToTwoPowerDimension)
{
  for (int d = 1; d <= 3; ++d)
    for (int n = 1; n <= 12; ++n)
    {
      const CSetOfGaussPoints& set = *CIntegrationManager::GetGaussPoints(0, d, n);
      // A tensor rule of order n in d directions has n^d points.
      ExpectShape(set, 0, d, n, IntPower(n, d));
      double sum = 0.0;
      for (double w : set.GetWeights())
        sum += w;
      // Product weights sum to 2^d, the volume of [-1, 1]^d.
      EXPECT_NEAR(std::pow(2.0, d), sum, 1e-13) << "dimension " << d << " order " << n;
    }
}

TEST(GaussPointSet, FirstCoordinateVariesFastestThroughAscendingAbscissae)
{
  for (int d = 1; d <= 3; ++d)
    for (int n = 1; n <= 5; ++n)
    {
      const CSetOfGaussPoints& set = *CIntegrationManager::GetGaussPoints(0, d, n);
      for (int k = 0; k < set.GetNumberOfPoints(); ++k)
      {
        const CDenseMatrix& p = set.GetPoints()[k];
        double weight = 1.0;
        for (int i = 0; i < 3; ++i)
        {
          // Point k is read as base-n digits, with x fastest: for d = 2, n = 3, k = 5, x takes
          // slot 2 and y takes slot 1. Directions beyond d must be 0 and must add nothing to the
          // weight.
          const int slot = (k / IntPower(n, i)) % n;
          const double expected = i < d ? CIntegrationManager::GetAbscissa(n, slot) : 0.0;
          EXPECT_EQ(expected, p(i, 0)) << "d " << d << " n " << n << " k " << k << " i " << i;
          if (i < d)
            weight *= CIntegrationManager::GetWeight(n, slot);
        }
        // Exact equality, so each stored weight must round the same way as this x-then-y-then-z
        // product.
        EXPECT_EQ(weight, set.GetWeights()[k]);
      }
    }
}

TEST(GaussPointSet, NamedTensorRules)
{
  const double a = 1.0 / std::sqrt(3.0);
  const double b = std::sqrt(3.0 / 5.0);

  const CSetOfGaussPoints& one = *CIntegrationManager::GetGaussPoints(0, 3, 1);
  ExpectShape(one, 0, 3, 1, 1);
  // The one-point rule in 3D puts the whole volume, 8, on the origin.
  ExpectPoint(one, 0, 0.0, 0.0, 0.0, 8.0);

  const CSetOfGaussPoints& quad = *CIntegrationManager::GetGaussPoints(0, 2, 2);
  ExpectShape(quad, 0, 2, 2, 4);
  ExpectPoint(quad, 0, -a, -a, 0.0, 1.0);
  ExpectPoint(quad, 1, a, -a, 0.0, 1.0);
  ExpectPoint(quad, 2, -a, a, 0.0, 1.0);
  ExpectPoint(quad, 3, a, a, 0.0, 1.0);

  const CSetOfGaussPoints& hex = *CIntegrationManager::GetGaussPoints(0, 3, 2);
  ExpectShape(hex, 0, 3, 2, 8);
  const double hexPoints[8][3] = {{-a, -a, -a}, {a, -a, -a}, {-a, a, -a}, {a, a, -a},
                                  {-a, -a, a},  {a, -a, a},  {-a, a, a},  {a, a, a}};
  for (int k = 0; k < 8; ++k)
    ExpectPoint(hex, k, hexPoints[k][0], hexPoints[k][1], hexPoints[k][2], 1.0);

  const CSetOfGaussPoints& hex27 = *CIntegrationManager::GetGaussPoints(0, 3, 3);
  ExpectShape(hex27, 0, 3, 3, 27);
  // Index 13 = 1 + 1*3 + 1*9 is the middle slot in every direction, and 0 and 26 are opposite
  // corners.
  ExpectPoint(hex27, 13, 0.0, 0.0, 0.0, std::pow(8.0 / 9.0, 3));
  ExpectPoint(hex27, 0, -b, -b, -b, std::pow(5.0 / 9.0, 3));
  ExpectPoint(hex27, 26, b, b, b, std::pow(5.0 / 9.0, 3));
}

TEST(GaussPointSet, TensorRulesIntegratePolynomialsOfTheExactDegree)
{
  for (int d = 2; d <= 3; ++d)
    for (int n = 1; n <= 4; ++n)
    {
      const CSetOfGaussPoints& set = *CIntegrationManager::GetGaussPoints(0, d, n);
      // In 2D the z exponent stays 0, and z is expected to be 0 at every point.
      const int maxC = d == 3 ? 2 * n - 1 : 0;
      for (int a = 0; a <= 2 * n - 1; ++a)
        for (int b = 0; b <= 2 * n - 1; ++b)
          for (int c = 0; c <= maxC; ++c)
          {
            const double exact =
                MonomialIntegral(a) * MonomialIntegral(b) * (d == 3 ? MonomialIntegral(c) : 1.0);
            EXPECT_NEAR(exact, IntegrateMonomial(set, a, b, c), 1e-13)
                << "d " << d << " n " << n << " x^" << a << " y^" << b << " z^" << c;
          }
      // One degree more in any direction is no longer exact.
      EXPECT_GT(std::fabs(MonomialIntegral(2 * n) * std::pow(2.0, d - 1) -
                          IntegrateMonomial(set, 0, 2 * n, 0)),
                1e-3);
    }
}

TEST(GaussPointSet, OrdersBeyondTheTableGivePointsAtTheOriginWithoutWeight)
{
  for (int d = 1; d <= 3; ++d)
    for (int n = 13; n <= 20; ++n)
    {
      // Orders 13 to 20 read zero table rows. The set still holds n^d points, but every point sits
      // at the origin with weight 0.
      const CSetOfGaussPoints& set = *CIntegrationManager::GetGaussPoints(0, d, n);
      ExpectShape(set, 0, d, n, IntPower(n, d));
      for (int k = 0; k < set.GetNumberOfPoints(); ++k)
      {
        const CDenseMatrix& p = set.GetPoints()[k];
        ASSERT_TRUE(p(0, 0) == 0.0 && p(1, 0) == 0.0 && p(2, 0) == 0.0)
            << d << " " << n << " " << k;
        ASSERT_EQ(0.0, set.GetWeights()[k]);
      }
    }
}

TEST(GaussPointSet, TriangleRequestsGetTheCentroidRule)
{
  // Type 1 requests in 2D, plus the 1D request, all receive the same one-point rule, recorded as
  // dimension 2, order 1, no matter which order was asked for.
  const int requests[][2] = {{2, 1}, {2, 2}, {2, 3}, {1, 1}};
  for (const auto& r : requests)
  {
    SCOPED_TRACE(::testing::Message() << "dimension " << r[0] << " order " << r[1]);
    const CSetOfGaussPoints& set = *CIntegrationManager::GetGaussPoints(1, r[0], r[1]);
    ExpectShape(set, 1, 2, 1, 1);
    ExpectPoint(set, 0, 1.0 / 3.0, 1.0 / 3.0, 0.0, 0.5);
    // Area 1/2 and first moments 1/6 of the triangle (0,0), (1,0), (0,1).
    EXPECT_NEAR(0.5, IntegrateMonomial(set, 0, 0, 0), 1e-15);
    EXPECT_NEAR(1.0 / 6.0, IntegrateMonomial(set, 1, 0, 0), 1e-15);
    EXPECT_NEAR(1.0 / 6.0, IntegrateMonomial(set, 0, 1, 0), 1e-15);
  }
}

TEST(GaussPointSet, TetrahedronRequestGetsTheTetrahedronCentroidRule)
{
  // A type 1 request in 3D at order 2 receives the centroid rule at (1/4, 1/4, 1/4) with weight
  // 1/6, recorded as order 1.
  CSetOfGaussPoints* set = CIntegrationManager::GetGaussPoints(1, 3, 2);
  ExpectShape(*set, 1, 3, 1, 1);
  ExpectPoint(*set, 0, 0.25, 0.25, 0.25, 1.0 / 6.0);
  EXPECT_EQ(set, CIntegrationManager::FindGaussPoints(1, 3, 2));
  EXPECT_EQ(set, CIntegrationManager::GetGaussPoints(1, 3, 2));
  // Cached under its request, not under the order it records.
  EXPECT_NE(set, CIntegrationManager::FindGaussPoints(1, 3, 1));
  // Volume 1/6 and first moments 1/24 of the reference tetrahedron.
  EXPECT_NEAR(1.0 / 6.0, IntegrateMonomial(*set, 0, 0, 0), 1e-15);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(1.0 / 24.0, IntegrateMonomial(*set, i == 0, i == 1, i == 2), 1e-15);
}

TEST(GaussPointSet, CacheHoldsOneSetPerDistinctRequest)
{
  struct Request
  {
    int type, dimension, order;
  };
  // Requests no family makes; the cache lives as long as the process, so a repeated run of
  // this test finds them cached already and checks only what it can.
  const Request requests[] = {{1, 2, 7}, {1, 2, 8}, {1, 1, 7}, {2, 2, 7}};
  // Records what was already cached at the start, so the later absence checks skip entries an
  // earlier run made.
  bool cachedBefore[std::size(requests)];
  for (std::size_t i = 0; i < std::size(requests); ++i)
    cachedBefore[i] = CIntegrationManager::FindGaussPoints(requests[i].type, requests[i].dimension,
                                                           requests[i].order) != nullptr;

  std::vector<CSetOfGaussPoints*> made;
  for (std::size_t i = 0; i < std::size(requests); ++i)
  {
    const Request& r = requests[i];
    CSetOfGaussPoints* set = CIntegrationManager::GetGaussPoints(r.type, r.dimension, r.order);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(set, CIntegrationManager::GetGaussPoints(r.type, r.dimension, r.order));
    EXPECT_EQ(set, CIntegrationManager::FindGaussPoints(r.type, r.dimension, r.order));
    for (CSetOfGaussPoints* earlier : made)
      EXPECT_NE(earlier, set);
    // Building request i must not also fill the cache entry of any later request.
    for (std::size_t j = i + 1; j < std::size(requests); ++j)
    {
      if (cachedBefore[j])
        continue;
      EXPECT_EQ(nullptr, CIntegrationManager::FindGaussPoints(
                             requests[j].type, requests[j].dimension, requests[j].order))
          << "request " << i << " also cached request " << j;
    }
    made.push_back(set);
  }
}

TEST(GaussPointSet, UnsupportedRequestsGiveAnEmptyCachedSet)
{
  struct Request
  {
    int type, dimension, order;
  };
  // Unknown types, dimensions 0 and 4, order 0, order 21 (past the table's 20 rows) and a negative
  // order. Each one still records the request but holds no points.
  const Request requests[] = {{2, 2, 2}, {-1, 3, 2}, {0, 0, 2},  {0, 4, 2},
                              {1, 4, 1}, {0, 2, 0},  {0, 3, 21}, {1, 2, -1}};
  for (const Request& r : requests)
  {
    SCOPED_TRACE(::testing::Message() << r.type << " " << r.dimension << " " << r.order);
    CSetOfGaussPoints* set = CIntegrationManager::GetGaussPoints(r.type, r.dimension, r.order);
    ASSERT_NE(nullptr, set);
    ExpectShape(*set, r.type, r.dimension, r.order, 0);
    EXPECT_EQ(set, CIntegrationManager::GetGaussPoints(r.type, r.dimension, r.order));
    CIntegrator it(set);
    // With zero points, Next fails on its first call.
    EXPECT_FALSE(it.Next());
  }
}

TEST(NCounter, EnumeratesCombinationsWithDigitZeroFastest)
{
  CNCounter counter(2, 3);
  EXPECT_EQ(9, counter.GetNumberOfCombinations());
  counter.Reset();
  // After Reset the index is -1, so the first Next moves it to 0.
  EXPECT_EQ(-1, counter.GetIndex());
  // Digit 0 counts fastest, like the point order in the tensor sets.
  const int expected[9][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1},
                              {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (int k = 0; k < 9; ++k)
  {
    ASSERT_TRUE(counter.Next()) << k;
    EXPECT_EQ(k, counter.GetIndex());
    EXPECT_EQ(expected[k][0], counter.GetDigit(0)) << k;
    EXPECT_EQ(expected[k][1], counter.GetDigit(1)) << k;
  }
  // After the last combination, Next returns false, the index equals the count, and the digits
  // wrap back to zero.
  EXPECT_FALSE(counter.Next());
  EXPECT_EQ(9, counter.GetIndex());
  EXPECT_EQ((std::vector<int>{0, 0}), counter.GetDigits());

  counter.Reset();
  ASSERT_TRUE(counter.Next());
  EXPECT_EQ(0, counter.GetIndex());
  EXPECT_EQ((std::vector<int>{0, 0}), counter.GetDigits());
}

TEST(NCounter, CountsBaseToTheNumberOfDigits)
{
  struct Case
  {
    int digits, base, combinations;
  };
  // The number of combinations is base^digits, and every one is visited by exactly one successful
  // Next call.
  const Case cases[] = {{1, 1, 1}, {1, 4, 4}, {3, 2, 8}, {3, 4, 64}, {2, 5, 25}};
  for (const Case& c : cases)
  {
    CNCounter counter(c.digits, c.base);
    EXPECT_EQ(c.combinations, counter.GetNumberOfCombinations());
    counter.Reset();
    int calls = 0;
    while (counter.Next())
      ++calls;
    EXPECT_EQ(c.combinations, calls) << c.digits << " digits, base " << c.base;
  }
  // Zero digits still gives one combination, the empty one.
  EXPECT_EQ(1, CNCounter(0, 7).GetNumberOfCombinations());
}

TEST(Integrator, StepsThroughEverySetPointInOrder)
{
  struct Request
  {
    int type, dimension, order;
  };
  const Request requests[] = {{0, 3, 2}, {0, 3, 3}, {0, 2, 2}, {1, 2, 1}, {1, 3, 2}, {0, 1, 4}};
  for (const Request& r : requests)
  {
    SCOPED_TRACE(::testing::Message() << r.type << " " << r.dimension << " " << r.order);
    CSetOfGaussPoints* set = CIntegrationManager::GetGaussPoints(r.type, r.dimension, r.order);
    CIntegrator it(set);
    // Same convention as CNCounter: the index is -1 until the first Next.
    EXPECT_EQ(-1, it.GetIndex());
    EXPECT_EQ(set->GetNumberOfPoints(), it.GetCount());
    int trues = 0;
    while (it.Next())
    {
      EXPECT_EQ(trues, it.GetIndex());
      // GetPoint returns a copy, which is compared coordinate by coordinate with the set's own
      // point.
      const CDenseMatrix p = it.GetPoint();
      ASSERT_EQ(3u, p.Rows());
      for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(set->GetPoints()[trues](i, 0), p(i, 0));
      EXPECT_EQ(set->GetWeights()[trues], it.GetWeight());
      ++trues;
    }
    EXPECT_EQ(set->GetNumberOfPoints(), trues);

    // The counting loop an element may use instead visits the same points.
    CIntegrator counted(set);
    int visited = 0;
    // Driving the index directly with SetIndex and GetCount visits the same weights as the loop
    // that uses Next.
    for (counted.SetIndex(0); counted.GetIndex() < counted.GetCount();
         counted.SetIndex(counted.GetIndex() + 1))
    {
      EXPECT_EQ(set->GetWeights()[visited], counted.GetWeight());
      ++visited;
    }
    EXPECT_EQ(trues, visited);
  }
}

TEST(Integrator, PointIsACopyThatLeavesTheSetIntact)
{
  CSetOfGaussPoints* set = CIntegrationManager::GetGaussPoints(0, 3, 2);
  CIntegrator it(set);
  ASSERT_TRUE(it.Next());
  CDenseMatrix p = it.GetPoint();
  // Writing to the copy must affect neither the stored set nor later GetPoint calls.
  p(0, 0) = 42.0;
  EXPECT_NEAR(-1.0 / std::sqrt(3.0), set->GetPoints()[0](0, 0), 1e-15);
  EXPECT_NEAR(-1.0 / std::sqrt(3.0), it.GetPoint()(0, 0), 1e-15);
}
