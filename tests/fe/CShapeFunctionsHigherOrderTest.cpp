/*
 * Tests the four higher-order hexahedral families: 20- and 32-node serendipity and 27- and 64-node
 * Lagrange. A parameterised suite runs each family through its node layout, the one-at-own-node
 * rule, partition of unity, a finite-difference check of the derivatives, how N and dN are sized,
 * arena use and factory creation. Later tests use tables to fix each family's node order and its
 * values at chosen points. Points are 3x1 columns from Point; N is nodes x 1 and dN is nodes x 3,
 * one column per reference direction.
 */
#include "fe/CIntegrationManager.h"
#include "fe/CMatrixArena.h"
#include "fe/CShapeFunctionsFactory.h"
#include "fe/CShapeFunctionsLagrangeHex.h"
#include "fe/CShapeFunctionsSerendip3D.h"
#include "tests/support/Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace
{

// The inner node coordinate of the cubic families; the tables compare it exactly with what the
// classes store.
constexpr double T = 1.0 / 3.0;

// One row per family; gaussPoints is the size of the tensor rule for that order, 3^3 = 27 or 4^3 =
// 64.
struct Family
{
  const char* name;
  CShapeFunctions* (*create)();
  int nodes;
  int order;
  int gaussPoints;
  // Evaluate of the Lagrange families sizes N itself; the serendipity ones write into N as given.
  bool evaluateResizes;
};

const Family Families[] = {
    {"Serendip3D_20", &CreateShapeFunctions<CShapeFunctionsSerendip3D_20>, 20, 3, 27, false},
    {"Serendip3D_32", &CreateShapeFunctions<CShapeFunctionsSerendip3D_32>, 32, 4, 64, false},
    {"Lagrange3D_27", &CreateShapeFunctions<CShapeFunctionsLagrange3D_27>, 27, 3, 27, true},
    {"Lagrange3D_64", &CreateShapeFunctions<CShapeFunctionsLagrange3D_64>, 64, 4, 64, true},
};

void PrintTo(const Family& family, std::ostream* os)
{
  *os << family.name;
}

// N is sized before the call because the serendipity families write into N as given and do not
// resize it.
CDenseMatrix Values(const CShapeFunctions& sf, const CDenseMatrix& xi)
{
  CDenseMatrix n(static_cast<unsigned>(sf.GetNumberOfNodes()), 1);
  sf.Evaluate(xi, n);
  return n;
}

// dn is passed empty, relying on EvaluateDerivatives to size it; the shape test below checks that
// it does.
CDenseMatrix Derivatives(const CShapeFunctions& sf, const CDenseMatrix& xi)
{
  CDenseMatrix dn;
  sf.EvaluateDerivatives(xi, dn);
  return dn;
}

// Points inside and somewhat outside the reference cube; the families extrapolate there.
std::vector<CDenseMatrix> RandomPoints(unsigned seed, int count)
{
  // A fixed seed gives the same points on every run. The range of +-1.4 also tests points outside
  // the cube.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.4, 1.4);
  std::vector<CDenseMatrix> points;
  for (int k = 0; k < count; ++k)
    points.push_back(Point(u(rng), u(rng), u(rng)));
  return points;
}

class HigherOrderHexTest : public ::testing::TestWithParam<Family>
{
protected:
  // Each test gets a fresh object from the family's own creation function, which sf owns.
  void SetUp() override { sf.reset(GetParam().create()); }
  unsigned Count() const { return static_cast<unsigned>(GetParam().nodes); }
  std::unique_ptr<CShapeFunctions> sf;
};

TEST_P(HigherOrderHexTest, DeclaresNodeCountAndTensorGaussRule)
{
  ASSERT_EQ(sf->GetNumberOfNodes(), GetParam().nodes);
  EXPECT_EQ(sf->integrationType, 0);
  EXPECT_EQ(sf->dimension, 3);
  EXPECT_EQ(sf->integrationOrder, GetParam().order);
  for (const CDenseMatrix& c : sf->nodeCoordinates)
  {
    EXPECT_EQ(c.Rows(), 3u);
    EXPECT_EQ(c.Cols(), 1u);
  }
  // The Gauss set is looked up by the same type, dimension and order the family declares, so a
  // wrong order shows up as a wrong point count.
  const CSetOfGaussPoints* set =
      CIntegrationManager::GetGaussPoints(sf->integrationType, sf->dimension, sf->integrationOrder);
  EXPECT_EQ(set->GetNumberOfPoints(), GetParam().gaussPoints);
}

TEST_P(HigherOrderHexTest, NodesLieOnTheCubeOnceEach)
{
  std::set<std::tuple<double, double, double>> seen;
  for (const CDenseMatrix& c : sf->nodeCoordinates)
  {
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_LE(std::fabs(c[k]), 1.0);
    // A false second from insert means two nodes share exactly the same coordinates.
    EXPECT_TRUE(seen.insert({c[0], c[1], c[2]}).second)
        << "repeated node (" << c[0] << ", " << c[1] << ", " << c[2] << ")";
  }
}

TEST_P(HigherOrderHexTest, EachFunctionIsOneAtItsNodeAndZeroAtTheOthers)
{
  // The cubic families place nodes at the double nearest to 1/3, so they match only to rounding.
  const double tol = 1e-14;
  // Row j evaluates every function at node j; only N_j may be 1 there.
  for (unsigned j = 0; j < Count(); ++j)
  {
    const CDenseMatrix n = Values(*sf, sf->nodeCoordinates[j]);
    for (unsigned i = 0; i < Count(); ++i)
      EXPECT_NEAR(n[i], i == j ? 1.0 : 0.0, tol) << "N_" << i << " at node " << j;
  }
}

TEST_P(HigherOrderHexTest, ValuesSumToOneAndDerivativeColumnsToZero)
{
  for (const CDenseMatrix& p : RandomPoints(11, 40))
  {
    const CDenseMatrix n = Values(*sf, p);
    const CDenseMatrix dn = Derivatives(*sf, p);
    // The values sum to one at any point, so each derivative column, the derivative of that sum,
    // sums to zero. The tolerances allow for rounding at points up to 1.4 outside the cube.
    double sum = 0, dsum[3] = {0, 0, 0};
    for (unsigned i = 0; i < Count(); ++i)
    {
      sum += n[i];
      for (unsigned k = 0; k < 3; ++k)
        dsum[k] += dn(i, k);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_NEAR(dsum[k], 0.0, 1e-11) << "column " << k;
  }
}

TEST_P(HigherOrderHexTest, DerivativesMatchCentralDifferences)
{
  // A central difference with h = 1e-5 has a truncation error near h^2 = 1e-10 times a third
  // derivative, well inside the relative tolerance of 1e-7 used below.
  const double h = 1e-5;
  for (const CDenseMatrix& p : RandomPoints(23, 25))
  {
    const CDenseMatrix dn = Derivatives(*sf, p);
    ASSERT_EQ(dn.Rows(), Count());
    ASSERT_EQ(dn.Cols(), 3u);
    for (unsigned k = 0; k < 3; ++k)
    {
      CDenseMatrix plus = p, minus = p;
      plus[k] += h;
      minus[k] -= h;
      const CDenseMatrix np = Values(*sf, plus);
      const CDenseMatrix nm = Values(*sf, minus);
      for (unsigned i = 0; i < Count(); ++i)
      {
        const double fd = (np[i] - nm[i]) / (2 * h);
        EXPECT_NEAR(dn(i, k), fd, 1e-7 * (1 + std::fabs(fd))) << "node " << i << " dir " << k;
      }
    }
  }
}

TEST_P(HigherOrderHexTest, EvaluateDerivativesGivesNodesByThreeFromAnyShape)
{
  const CDenseMatrix p = Point(0.3, -0.7, 0.55);
  const CDenseMatrix reference = Derivatives(*sf, p);
  // The starting shapes are too small, too few rows, too many columns, transposed and far too many
  // rows. Each must end as nodes x 3 with the same values.
  const unsigned shapes[][2] = {{1, 1}, {2, 7}, {Count(), 3}, {3, Count()}, {200, 3}};
  for (const auto& shape : shapes)
  {
    CDenseMatrix dn(shape[0], shape[1]);
    // A NaN never equals the reference, so any entry the call leaves unwritten fails the check at
    // 592.
    dn.Fill(std::numeric_limits<double>::quiet_NaN());
    sf->EvaluateDerivatives(p, dn);
    ASSERT_EQ(dn.Rows(), Count());
    ASSERT_EQ(dn.Cols(), 3u);
    for (unsigned i = 0; i < Count(); ++i)
      for (unsigned k = 0; k < 3; ++k)
      {
        EXPECT_EQ(dn(i, k), reference(i, k));
        // At a generic point no derivative vanishes, so a zero would mean an unwritten entry.
        EXPECT_NE(dn(i, k), 0.0) << "node " << i << " dir " << k;
      }
  }
}

TEST_P(HigherOrderHexTest, EvaluateKeepsOrSetsTheShapeOfN)
{
  const CDenseMatrix p = Point(-0.2, 0.45, 0.8);
  const CDenseMatrix reference = Values(*sf, p);
  const double sentinel = 12345.0;

  CDenseMatrix exact(Count(), 1);
  exact.Fill(sentinel);
  sf->Evaluate(p, exact);
  ASSERT_EQ(exact.Rows(), Count());
  ASSERT_EQ(exact.Cols(), 1u);
  for (unsigned i = 0; i < Count(); ++i)
    EXPECT_EQ(exact[i], reference[i]);

  CDenseMatrix longer(Count() + 8, 1);
  longer.Fill(sentinel);
  sf->Evaluate(p, longer);
  // The Lagrange families shrink a longer N to nodes x 1 and grow a 1x1 one. The serendipity
  // families keep the given size, write the first rows and leave the extra rows at the sentinel.
  if (GetParam().evaluateResizes)
  {
    EXPECT_EQ(longer.Rows(), Count());
    EXPECT_EQ(longer.Cols(), 1u);
    CDenseMatrix tiny(1, 1);
    sf->Evaluate(p, tiny);
    ASSERT_EQ(tiny.Rows(), Count());
    for (unsigned i = 0; i < Count(); ++i)
      EXPECT_EQ(tiny[i], reference[i]);
  }
  else
  {
    ASSERT_EQ(longer.Rows(), Count() + 8);
    for (unsigned i = 0; i < Count(); ++i)
      EXPECT_EQ(longer[i], reference[i]);
    for (unsigned i = Count(); i < Count() + 8; ++i)
      EXPECT_EQ(longer[i], sentinel) << "entry " << i << " beyond the nodes was written";
  }
}

// These run at every Gauss point: with outputs already sized, no call takes arena storage.
TEST_P(HigherOrderHexTest, RepeatedEvaluationTakesNoNewStorage)
{
  CDenseMatrix n(Count(), 1), dn(Count(), 3);
  const CDenseMatrix p = Point(0.1, 0.2, -0.3);
  // Arena counters are read before the loop; after 100 calls with sized outputs both must be
  // unchanged.
  const std::size_t used = CMatrixArena::GetUsed();
  const std::size_t live = CMatrixArena::GetLive();
  for (int k = 0; k < 100; ++k)
  {
    sf->Evaluate(p, n);
    sf->EvaluateDerivatives(p, dn);
  }
  EXPECT_EQ(CMatrixArena::GetUsed(), used);
  EXPECT_EQ(CMatrixArena::GetLive(), live);
}

TEST_P(HigherOrderHexTest, FactoryCreatesAndNamesTheFamily)
{
  std::unique_ptr<CShapeFunctions> a(CShapeFunctionsFactory::Create(GetParam().name));
  std::unique_ptr<CShapeFunctions> b(CShapeFunctionsFactory::Create(GetParam().name));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a.get(), b.get());
  // The factory must make the same class as the family's own creation function.
  EXPECT_TRUE(typeid(*a) == typeid(*sf));
  EXPECT_EQ(a->GetNumberOfNodes(), GetParam().nodes);
  EXPECT_EQ(CShapeFunctionsFactory::GetName(a.get()), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Families, HigherOrderHexTest, ::testing::ValuesIn(Families),
                         [](const ::testing::TestParamInfo<Family>& info)
                         { return std::string(info.param.name); });

// Node tables. The serendipity orders are this program's own choice, the Lagrange ones are
// fixed; either way they fix what the node lists of native files mean.
struct TableCase
{
  const char* name;
  std::vector<std::vector<double>> nodes;
};

// Rows are in node index order, and the values are compared with exact equality, so the same T
// must be stored by the classes.
const TableCase Tables[] = {
    {"Serendip3D_20",
     {{-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1},  {-1, 1, -1},
      {-1, 0, -1},  {-1, -1, 0}, {1, -1, 0},  {1, 1, 0},  {-1, 1, 0}, {-1, -1, 1}, {0, -1, 1},
      {1, -1, 1},   {1, 0, 1},   {1, 1, 1},   {0, 1, 1},  {-1, 1, 1}, {-1, 0, 1}}},
    {"Serendip3D_32",
     {{-1, -1, -1}, {-T, -1, -1}, {T, -1, -1}, {1, -1, -1}, {1, -T, -1},  {1, T, -1},   {1, 1, -1},
      {T, 1, -1},   {-T, 1, -1},  {-1, 1, -1}, {-1, T, -1}, {-1, -T, -1}, {-1, -1, -T}, {1, -1, -T},
      {1, 1, -T},   {-1, 1, -T},  {-1, -1, T}, {1, -1, T},  {1, 1, T},    {-1, 1, T},   {-1, -1, 1},
      {-T, -1, 1},  {T, -1, 1},   {1, -1, 1},  {1, -T, 1},  {1, T, 1},    {1, 1, 1},    {T, 1, 1},
      {-T, 1, 1},   {-1, 1, 1},   {-1, T, 1},  {-1, -T, 1}}},
    {"Lagrange3D_27",
     {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1},  {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
      {-1, 1, 1},   {0, -1, -1}, {1, 0, -1},  {0, 1, -1},  {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
      {0, 1, 1},    {-1, 0, 1},  {-1, -1, 0}, {1, -1, 0},  {1, 1, 0},   {-1, 1, 0}, {-1, 0, 0},
      {1, 0, 0},    {0, 1, 0},   {0, -1, 0},  {0, 0, -1},  {0, 0, 1},   {0, 0, 0}}},
    {"Lagrange3D_64",
     {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1},   {-1, 1, -1}, {-1, -1, 1},  {1, -1, 1},
      {1, 1, 1},    {-1, 1, 1},  {-1, -1, -T}, {1, -1, -T}, {1, 1, -T},   {-1, 1, -T},
      {-1, -1, T},  {1, -1, T},  {1, 1, T},    {-1, 1, T},  {-T, -1, -1}, {T, -1, -1},
      {1, -T, -1},  {1, T, -1},  {T, 1, -1},   {-T, 1, -1}, {-1, T, -1},  {-1, -T, -1},
      {-T, -T, -1}, {T, -T, -1}, {T, T, -1},   {-T, T, -1}, {-T, -1, 1},  {T, -1, 1},
      {1, -T, 1},   {1, T, 1},   {T, 1, 1},    {-T, 1, 1},  {-1, T, 1},   {-1, -T, 1},
      {-T, -T, 1},  {T, -T, 1},  {T, T, 1},    {-T, T, 1},  {-T, -1, -T}, {T, -1, -T},
      {1, -T, -T},  {1, T, -T},  {T, 1, -T},   {-T, 1, -T}, {-1, T, -T},  {-1, -T, -T},
      {-T, -T, -T}, {T, -T, -T}, {T, T, -T},   {-T, T, -T}, {-T, -1, T},  {T, -1, T},
      {1, -T, T},   {1, T, T},   {T, 1, T},    {-T, 1, T},  {-1, T, T},   {-1, -T, T},
      {-T, -T, T},  {T, -T, T},  {T, T, T},    {-T, T, T}}},
};

TEST(HigherOrderHexTables, NodeCoordinatesInNodeOrder)
{
  for (const TableCase& t : Tables)
  {
    std::unique_ptr<CShapeFunctions> sf(CShapeFunctionsFactory::Create(t.name));
    ASSERT_EQ(sf->nodeCoordinates.size(), t.nodes.size()) << t.name;
    for (std::size_t i = 0; i < t.nodes.size(); ++i)
      for (unsigned k = 0; k < 3; ++k)
        EXPECT_EQ(sf->nodeCoordinates[i][k], t.nodes[i][k]) << t.name << " node " << i;
  }
}

// The serendipity node classes are fixed by index; a corner is at (+-1, +-1, +-1) and an edge
// node has exactly one coordinate inside (0 or +-1/3), the others +-1.
TEST(HigherOrderHexTables, SerendipityCornersSitAtTheirFixedIndices)
{
  // The corner indices and the inner coordinate for each serendipity family: edge midpoints sit at
  // 0 for 20 nodes, third points at 1/3 for 32.
  const struct
  {
    const char* name;
    std::vector<unsigned> corners;
    double along;
  } cases[] = {{"Serendip3D_20", {0, 2, 4, 6, 12, 14, 16, 18}, 0.0},
               {"Serendip3D_32", {0, 3, 6, 9, 20, 23, 26, 29}, T}};
  for (const auto& c : cases)
  {
    std::unique_ptr<CShapeFunctions> sf(CShapeFunctionsFactory::Create(c.name));
    const std::set<unsigned> corners(c.corners.begin(), c.corners.end());
    for (unsigned i = 0; i < sf->nodeCoordinates.size(); ++i)
    {
      int inside = 0;
      for (unsigned k = 0; k < 3; ++k)
      {
        const double v = std::fabs(sf->nodeCoordinates[i][k]);
        // Example: Serendip3D_20 node 1 at (0, -1, -1) counts one inner coordinate and is an edge
        // node, while node 0 at (-1, -1, -1) counts none and must be a corner.
        if (v == c.along)
          ++inside;
        else
          EXPECT_EQ(v, 1.0) << c.name << " node " << i;
      }
      EXPECT_EQ(inside, corners.count(i) ? 0 : 1) << c.name << " node " << i;
    }
  }
}

// Values at named points: family, point, node, value. Exact numbers are exact in doubles except
// where a coordinate is 1/3.
struct ValueCase
{
  const char* name;
  double x, y, z;
  unsigned node;
  double value;
};

// Example: for Lagrange3D_27 at (2, 0, 0), node 20 at (-1, 0, 0) takes the 1D quadratic x(x-1)/2 =
// 1 and 1 from each other direction, so 1.0. Node 21 gives x(x+1)/2 = 3, and node 26 gives 1 - x^2
// = -3.
const ValueCase NamedValues[] = {
    // Outside the cube, the same polynomials.
    {"Serendip3D_32", 2, 0, 0, 3, 51.0 / 64},
    {"Serendip3D_32", 2, 0, 0, 0, -17.0 / 64},
    {"Serendip3D_32", 2, 0, 0, 2, -189.0 / 64},
    {"Serendip3D_32", 2, 0, 0, 1, 135.0 / 64},
    {"Serendip3D_32", 2, 0, 0, 4, 27.0 / 64},
    {"Serendip3D_32", 2, 0, 0, 11, -9.0 / 64},
    {"Serendip3D_32", 2, 0, 0, 13, 27.0 / 64},
    {"Serendip3D_32", 2, 0, 0, 12, -9.0 / 64},
    {"Serendip3D_20", 2, 0, 0, 2, 0.0},
    {"Serendip3D_20", 2, 0, 0, 0, 0.5},
    {"Serendip3D_20", 2, 0, 0, 1, -0.75},
    {"Serendip3D_20", 2, 0, 0, 3, 0.75},
    {"Serendip3D_20", 2, 0, 0, 7, -0.25},
    {"Serendip3D_20", 2, 0, 0, 9, 0.75},
    {"Lagrange3D_27", 2, 0, 0, 20, 1.0},
    {"Lagrange3D_27", 2, 0, 0, 21, 3.0},
    {"Lagrange3D_27", 2, 0, 0, 26, -3.0},
    {"Lagrange3D_27", 2, 0, 0, 0, 0.0},
    {"Lagrange3D_64", 2, 0, 0, 1, 105.0 / 4096},
    {"Lagrange3D_64", 2, 0, 0, 24, -135.0 * 9 / 4096},
    // Face-centre order of the 27-node family: eta = +1 before eta = -1.
    {"Lagrange3D_27", 0, 1, 0, 22, 1.0},
    {"Lagrange3D_27", 0, 1, 0, 23, 0.0},
    {"Lagrange3D_27", 0, -1, 0, 23, 1.0},
    {"Lagrange3D_27", 0, -1, 0, 22, 0.0},
    {"Lagrange3D_64", T, T, T, 62, 1.0},
    {"Lagrange3D_64", T, T, T, 26, 0.0},
};

TEST(HigherOrderHexValues, NamedPointsGiveKnownValues)
{
  for (const ValueCase& c : NamedValues)
  {
    std::unique_ptr<CShapeFunctions> sf(CShapeFunctionsFactory::Create(c.name));
    const CDenseMatrix n = Values(*sf, Point(c.x, c.y, c.z));
    // The absolute tolerance of 1e-14 covers rounding where a point or node coordinate is 1/3.
    EXPECT_NEAR(n[c.node], c.value, 1e-14)
        << c.name << " N_" << c.node << " at (" << c.x << ", " << c.y << ", " << c.z << ")";
  }
}

TEST(HigherOrderHexValues, Lagrange27CentreIsTheCentreNodeOnly)
{
  CShapeFunctionsLagrange3D_27 sf;
  const CDenseMatrix p = Point(0, 0, 0);
  const CDenseMatrix n = Values(sf, p);
  const CDenseMatrix dn = Derivatives(sf, p);
  for (unsigned i = 0; i < 27; ++i)
  {
    EXPECT_EQ(n[i], i == 26 ? 1.0 : 0.0) << "N_" << i;
    // Only nodes 20 and 21 have a nonzero xi slope at the centre: the 1D quadratic slopes at 0 are
    // (2x-1)/2 = -0.5 and (2x+1)/2 = 0.5, and the other factors there are 1.
    EXPECT_EQ(dn(i, 0), i == 20 ? -0.5 : i == 21 ? 0.5 : 0.0) << "dN_" << i << "/dxi";
  }
}

TEST(HigherOrderHexValues, Lagrange64CentreValuesByNodeGroup)
{
  CShapeFunctionsLagrange3D_64 sf;
  const CDenseMatrix n = Values(sf, Point(0, 0, 0));
  // Each value is a product of the 1D cubic values at 0, -1/16 for nodes at +-1 and 9/16 for nodes
  // at +-1/3. For example, a corner is (-1/16)^3 = -1/4096 and an interior node is (9/16)^3 =
  // 729/4096.
  const struct
  {
    unsigned first, last;
    double value;
  } groups[] = {{0, 7, -1.0},    {8, 23, 9.0},    {24, 27, -81.0}, {28, 35, 9.0},
                {36, 47, -81.0}, {48, 51, 729.0}, {52, 59, -81.0}, {60, 63, 729.0}};
  for (const auto& g : groups)
    for (unsigned i = g.first; i <= g.last; ++i)
      EXPECT_DOUBLE_EQ(n[i], g.value / 4096) << "N_" << i;
}

TEST(HigherOrderHexValues, Serendip20CentreValuesAndSlopes)
{
  CShapeFunctionsSerendip3D_20 sf;
  const CDenseMatrix p = Point(0, 0, 0);
  const CDenseMatrix n = Values(sf, p);
  const CDenseMatrix dn = Derivatives(sf, p);
  const std::set<unsigned> corners = {0, 2, 4, 6, 12, 14, 16, 18};
  for (unsigned i = 0; i < 20; ++i)
  {
    const CDenseMatrix& c = sf.nodeCoordinates[i];
    const bool corner = corners.count(i) != 0;
    // The centre value depends only on whether the node is a corner. Each slope is a fixed factor
    // times the node's own coordinate in that direction, so its sign follows the node.
    EXPECT_EQ(n[i], corner ? -0.25 : 0.25) << "N_" << i;
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_EQ(dn(i, k), corner ? -0.125 * c[k] : 0.25 * c[k]) << "node " << i << " dir " << k;
  }
}

TEST(HigherOrderHexValues, Serendip32CentreValuesAndSlopes)
{
  CShapeFunctionsSerendip3D_32 sf;
  const CDenseMatrix p = Point(0, 0, 0);
  const CDenseMatrix n = Values(sf, p);
  const CDenseMatrix dn = Derivatives(sf, p);
  const std::set<unsigned> corners = {0, 3, 6, 9, 20, 23, 26, 29};
  for (unsigned i = 0; i < 32; ++i)
  {
    const CDenseMatrix& c = sf.nodeCoordinates[i];
    const bool corner = corners.count(i) != 0;
    EXPECT_DOUBLE_EQ(n[i], corner ? -19.0 / 64 : 9.0 / 64) << "N_" << i;
    for (unsigned k = 0; k < 3; ++k)
    {
      const bool along = std::fabs(c[k]) < 1;
      // along marks the one direction in which an edge node sits at +-1/3, which gets the larger
      // factor of 81/64.
      const double expected = corner  ? -19.0 / 64 * c[k]
                              : along ? 81.0 / 64 * c[k]
                                      : 9.0 / 64 * c[k];
      EXPECT_NEAR(dn(i, k), expected, 1e-15) << "node " << i << " dir " << k;
    }
  }
  // The corner (-1, -1, -1) and the third-point (-1/3, -1, -1) beside it.
  EXPECT_DOUBLE_EQ(dn(0, 0), 19.0 / 64);
  // Node 1 at (-1/3, -1, -1) runs along x, so 81/64 times -1/3 gives -27/64.
  EXPECT_DOUBLE_EQ(dn(1, 0), -27.0 / 64);
}

} // namespace
