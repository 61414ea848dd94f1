/*
 * Checks the four linear Lagrange shape-function classes against properties every such family must
 * have, and against a table of hand-computed values. Each Family row pairs a factory with the
 * expected constructor fields and reference node coordinates. LinearFamilyTest gets a fresh object
 * from that factory in SetUp and drives it through Evaluate and EvaluateDerivatives with points
 * built by Point. The property tests cover interpolation at the nodes, partition of unity,
 * derivatives against finite differences, and how each method treats the output matrix it is
 * given. LinearValueTest then compares values and derivative columns at chosen points, some
 * outside the reference element, with exact expected numbers.
 */
#include "fe/CShapeFunctionsLinear.h"
#include "tests/support/Point.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{

// Values built from exact binary fractions come out exactly up to a few roundings.
constexpr double kTight = 1e-14;

// One row of the property suite: how to build the object and what its constructor must declare.
// integrationType and integrationOrder are compared with the object's fields exactly as given
// here. dimension also bounds how many coordinates of each node and of each test point count.
struct Family
{
  std::string label;
  // A factory rather than an instance, so each test builds and owns its own object.
  std::function<std::unique_ptr<CShapeFunctions>()> make;
  int integrationType;
  int dimension;
  int integrationOrder;
  // Node positions in node order, the order of the matching VTK cell.
  std::vector<std::vector<double>> nodes;
};

// gtest finds this overload by argument-dependent lookup and prints only the label when a
// parameter appears in a failure message, instead of a byte dump of the struct.
void PrintTo(const Family& f, std::ostream* os)
{
  *os << f.label;
}

// Adapts any default-constructible shape class to the factory signature stored in Family and
// ValueCase.
template <class T> std::unique_ptr<CShapeFunctions> Make()
{
  return std::make_unique<T>();
}

std::vector<Family> Families()
{
  return {
      {"Triangle", Make<CShapeFunctionsLagrange2D_3>, 1, 2, 1, {{0, 0}, {1, 0}, {0, 1}}},
      {"Quad", Make<CShapeFunctionsLagrange2D_4>, 0, 2, 2, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
      {"Tetra",
       Make<CShapeFunctionsLagrange3D_4>,
       1,
       3,
       2,
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"Hexahedron",
       Make<CShapeFunctionsLagrange3D_8>,
       0,
       3,
       2,
       {{-1, -1, -1},
        {1, -1, -1},
        {1, 1, -1},
        {-1, 1, -1},
        {-1, -1, 1},
        {1, -1, 1},
        {1, 1, 1},
        {-1, 1, 1}}},
  };
}

// A plane family must ignore the third entry of the 3 x 1 points the elements pass.
CDenseMatrix NodePoint(const std::vector<double>& node)
{
  // With a nonzero third entry for 2D nodes, a plane family that read it would fail the node
  // checks; 3D nodes pass their own z.
  return Point(node[0], node[1], node.size() > 2 ? node[2] : 0.7);
}

class LinearFamilyTest : public ::testing::TestWithParam<Family>
{
protected:
  // SetUp runs before each test, so every TEST_P works on a new object and no state carries over
  // between tests.
  void SetUp() override { shapes = GetParam().make(); }

  int NodeCount() const { return shapes->GetNumberOfNodes(); }

  // Allocates exactly NodeCount x 1 before calling Evaluate, because Evaluate writes into the
  // matrix it is given and keeps that matrix's shape, as EvaluateKeepsShapeAndEntriesPastTheNodes
  // checks.
  CDenseMatrix Values(const CDenseMatrix& xi) const
  {
    CDenseMatrix N(NodeCount(), 1);
    shapes->Evaluate(xi, N);
    return N;
  }

  std::unique_ptr<CShapeFunctions> shapes;
};

TEST_P(LinearFamilyTest, ConstructorDeclaresRuleAndNodeTable)
{
  // Exact equality holds for the coordinates because they are small integers.
  const Family& family = GetParam();
  EXPECT_EQ(shapes->integrationType, family.integrationType);
  EXPECT_EQ(shapes->dimension, family.dimension);
  EXPECT_EQ(shapes->integrationOrder, family.integrationOrder);
  ASSERT_EQ(shapes->GetNumberOfNodes(), static_cast<int>(family.nodes.size()));
  // The loop indexes nodeCoordinates by family.nodes, so unequal sizes must stop the test before
  // it reads past the end.
  ASSERT_EQ(shapes->nodeCoordinates.size(), family.nodes.size());
  for (std::size_t i = 0; i < family.nodes.size(); ++i)
  {
    const CDenseMatrix& column = shapes->nodeCoordinates[i];
    // A 2D family stores 2-row columns, not the 3 rows of the points it evaluates.
    ASSERT_EQ(column.Rows(), static_cast<unsigned>(family.dimension)) << "node " << i;
    ASSERT_EQ(column.Cols(), 1u) << "node " << i;
    for (int k = 0; k < family.dimension; ++k)
      EXPECT_EQ(column(k, 0), family.nodes[i][k]) << "node " << i << " coordinate " << k;
  }
}

TEST_P(LinearFamilyTest, EachFunctionIsOneAtItsNodeAndZeroAtTheOthers)
{
  // N_i at node j must be 1 when i == j and 0 otherwise; kTight is enough because the node
  // coordinates are exact binary values.
  for (int j = 0; j < NodeCount(); ++j)
  {
    const CDenseMatrix N = Values(NodePoint(GetParam().nodes[j]));
    for (int i = 0; i < NodeCount(); ++i)
      EXPECT_NEAR(N[i], i == j ? 1.0 : 0.0, kTight) << "N_" << i << " at node " << j;
  }
}

TEST_P(LinearFamilyTest, ValuesSumToOneAndDerivativeColumnsToZeroAnywhere)
{
  // The fixed seed keeps the 50 sample points reproducible. The range [-1.5, 1.5] includes points
  // outside every reference element, where the sums must hold as well, and 2D families also
  // receive a drawn third coordinate that they must ignore.
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> coordinate(-1.5, 1.5);
  for (int trial = 0; trial < 50; ++trial)
  {
    const CDenseMatrix xi = Point(coordinate(random), coordinate(random), coordinate(random));
    const CDenseMatrix N = Values(xi);
    double sum = 0.0;
    for (int i = 0; i < NodeCount(); ++i)
      sum += N[i];
    EXPECT_NEAR(sum, 1.0, kTight) << "trial " << trial;

    CDenseMatrix dN;
    shapes->EvaluateDerivatives(xi, dN);
    // The values sum to the constant 1, so each derivative column (the gradient of that sum along
    // one coordinate) must sum to 0. The bounds come from dN itself and so follow whatever shape
    // EvaluateDerivatives produced.
    for (unsigned k = 0; k < dN.Cols(); ++k)
    {
      double columnSum = 0.0;
      for (unsigned i = 0; i < dN.Rows(); ++i)
        columnSum += dN(i, k);
      EXPECT_NEAR(columnSum, 0.0, kTight) << "trial " << trial << " column " << k;
    }
  }
}

TEST_P(LinearFamilyTest, DerivativesMatchCentralDifferences)
{
  // The functions are at most linear in each coordinate, so the central difference is exact
  // up to rounding of the step.
  const double h = 1e-4;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1.2, 1.2);
  for (int trial = 0; trial < 20; ++trial)
  {
    const CDenseMatrix xi = Point(coordinate(random), coordinate(random), coordinate(random));
    CDenseMatrix dN;
    shapes->EvaluateDerivatives(xi, dN);
    // Only the first dimension entries are stepped; for a 2D family the third entry of xi stays as
    // drawn.
    for (int k = 0; k < shapes->dimension; ++k)
    {
      CDenseMatrix forward = xi;
      CDenseMatrix backward = xi;
      forward[k] += h;
      backward[k] -= h;
      const CDenseMatrix Nf = Values(forward);
      const CDenseMatrix Nb = Values(backward);
      for (int i = 0; i < NodeCount(); ++i)
        EXPECT_NEAR(dN(i, k), (Nf[i] - Nb[i]) / (2.0 * h), 1e-10)
            << "dN_" << i << "/d" << k << " trial " << trial;
    }
  }
}

TEST_P(LinearFamilyTest, DerivativesReshapeAnyPriorMatrixAndOverwriteIt)
{
  // Unequal coordinates give a generic point. The first call, into an empty matrix, sets the
  // reference shape NodeCount x dimension.
  const CDenseMatrix xi = Point(0.3, -0.6, 0.45);
  CDenseMatrix reference;
  shapes->EvaluateDerivatives(xi, reference);
  ASSERT_EQ(reference.Rows(), static_cast<unsigned>(NodeCount()));
  ASSERT_EQ(reference.Cols(), static_cast<unsigned>(shapes->dimension));

  const struct
  {
    unsigned rows;
    unsigned cols;
  } priorShapes[] = {{0, 0}, {1, 1}, {2, 7}, {12, 12}, {3, 2}, {8, 3}};
  for (const auto& prior : priorShapes)
  {
    CDenseMatrix dN(prior.rows, prior.cols);
    dN.Fill(99.0);
    shapes->EvaluateDerivatives(xi, dN);
    ASSERT_EQ(dN.Rows(), reference.Rows()) << prior.rows << " x " << prior.cols;
    ASSERT_EQ(dN.Cols(), reference.Cols()) << prior.rows << " x " << prior.cols;
    for (unsigned e = 0; e < dN.Size(); ++e)
      EXPECT_EQ(dN[e], reference[e])
          << "entry " << e << " after " << prior.rows << " x " << prior.cols;
  }
}

TEST_P(LinearFamilyTest, EvaluateKeepsShapeAndEntriesPastTheNodes)
{
  // Two extra rows are prefilled with -5. Evaluate must write only the first NodeCount entries and
  // must neither shrink nor reshape N; N[0] != -5 shows that writing did happen.
  const unsigned rows = static_cast<unsigned>(NodeCount()) + 2;
  CDenseMatrix N(rows, 1);
  N.Fill(-5.0);
  shapes->Evaluate(Point(0.1, 0.2, 0.3), N);
  EXPECT_EQ(N.Rows(), rows);
  EXPECT_EQ(N.Cols(), 1u);
  EXPECT_EQ(N[rows - 2], -5.0);
  EXPECT_EQ(N[rows - 1], -5.0);
  EXPECT_NE(N[0], -5.0);
}

// The name generator turns each label into the test-name suffix, so labels must be unique and
// contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllLinearFamilies, LinearFamilyTest, ::testing::ValuesIn(Families()),
                         [](const ::testing::TestParamInfo<Family>& info)
                         { return info.param.label; });

// One hand-computed reference point: point has two or three entries, and N has one value per node
// in node order.
struct ValueCase
{
  std::string label;
  std::function<std::unique_ptr<CShapeFunctions>()> make;
  std::vector<double> point;
  std::vector<double> N;
  // Expected derivative columns, in column order; empty when the case checks values only.
  std::vector<std::vector<double>> dN;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
  *os << c.label;
}

class LinearValueTest : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(LinearValueTest, MatchesKnownValues)
{
  const ValueCase& c = GetParam();
  const std::unique_ptr<CShapeFunctions> shapes = c.make();
  // A 2D point is padded with 0 as its third entry.
  const CDenseMatrix xi = Point(c.point[0], c.point[1], c.point.size() > 2 ? c.point[2] : 0.0);
  CDenseMatrix N(shapes->GetNumberOfNodes(), 1);
  shapes->Evaluate(xi, N);
  // Checked after Evaluate but before the loop, so a table of the wrong length cannot index N
  // beyond the node count.
  ASSERT_EQ(c.N.size(), static_cast<std::size_t>(shapes->GetNumberOfNodes()));
  for (std::size_t i = 0; i < c.N.size(); ++i)
    EXPECT_NEAR(N[i], c.N[i], kTight) << "N_" << i;

  CDenseMatrix dN;
  shapes->EvaluateDerivatives(xi, dN);
  // Column k of dN holds the derivatives along reference coordinate k; a case with an empty dN
  // skips this part.
  for (std::size_t k = 0; k < c.dN.size(); ++k)
    for (std::size_t i = 0; i < c.dN[k].size(); ++i)
      EXPECT_NEAR(dN(i, k), c.dN[k][i], kTight) << "dN(" << i << ", " << k << ")";
}

// These are the same at every point because triangle and tetrahedron functions are affine; for
// example N_0 = 1 - xi - eta gives -1 in both triangle columns.
const std::vector<std::vector<double>> kTriangleDerivatives = {{-1, 1, 0}, {-1, 0, 1}};
const std::vector<std::vector<double>> kTetraDerivatives = {
    {-1, 1, 0, 0}, {-1, 0, 1, 0}, {-1, 0, 0, 1}};

// Worked values: TriangleInside N_0 = 1 - 0.25 - 0.25 = 0.5; TetraOutside N_0 = 1 - 1.5 + 0.25 - 2
// = -2.25; QuadOffCentre N_2 = (1 + 0.5)(1 + 0.5)/4 = 0.5625; HexahedronOutsideTheCube N_0 = (1 -
// 2)(1)(1)/8 = -0.125. Points outside the element therefore give negative values that still sum to
// 1.
INSTANTIATE_TEST_SUITE_P(
    Reference, LinearValueTest,
    ::testing::Values(ValueCase{"HexahedronCentre",
                                Make<CShapeFunctionsLagrange3D_8>,
                                {0, 0, 0},
                                {0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.125},
                                {{-0.125, 0.125, 0.125, -0.125, -0.125, 0.125, 0.125, -0.125},
                                 {-0.125, -0.125, 0.125, 0.125, -0.125, -0.125, 0.125, 0.125},
                                 {-0.125, -0.125, -0.125, -0.125, 0.125, 0.125, 0.125, 0.125}}},
                      ValueCase{"HexahedronOutsideTheCube",
                                Make<CShapeFunctionsLagrange3D_8>,
                                {2, 0, 0},
                                {-0.125, 0.375, 0.375, -0.125, -0.125, 0.375, 0.375, -0.125},
                                {{-0.125, 0.125, 0.125, -0.125, -0.125, 0.125, 0.125, -0.125},
                                 {0.125, -0.375, 0.375, -0.125, 0.125, -0.375, 0.375, -0.125},
                                 {0.125, -0.375, -0.375, 0.125, -0.125, 0.375, 0.375, -0.125}}},
                      ValueCase{"QuadOffCentre",
                                Make<CShapeFunctionsLagrange2D_4>,
                                {0.5, 0.5},
                                {0.0625, 0.1875, 0.5625, 0.1875},
                                {{-0.125, 0.125, 0.375, -0.375}, {-0.125, -0.375, 0.375, 0.125}}},
                      ValueCase{"TriangleInside",
                                Make<CShapeFunctionsLagrange2D_3>,
                                {0.25, 0.25},
                                {0.5, 0.25, 0.25},
                                kTriangleDerivatives},
                      ValueCase{"TriangleOutside",
                                Make<CShapeFunctionsLagrange2D_3>,
                                {-3, 2.5},
                                {1.5, -3, 2.5},
                                kTriangleDerivatives},
                      ValueCase{"TetraInside",
                                Make<CShapeFunctionsLagrange3D_4>,
                                {0.2, 0.3, 0.1},
                                {0.4, 0.2, 0.3, 0.1},
                                kTetraDerivatives},
                      ValueCase{"TetraOutside",
                                Make<CShapeFunctionsLagrange3D_4>,
                                {1.5, -0.25, 2},
                                {-2.25, 1.5, -0.25, 2},
                                kTetraDerivatives}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.label; });

} // namespace
