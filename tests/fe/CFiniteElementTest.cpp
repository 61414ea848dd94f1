/*
 * Unit tests for the isoparametric solid element, built from shape-function families whose natural
 * nodes are mapped to global positions by a placement function. The placements are a unit cube, an
 * affine map or a curved map. The tests check stiffness symmetry and rigid-body modes,
 * uniform-strain energy, forward and inverse coordinate maps, Jacobian and strain-derivative
 * values, and results of a linear displacement field. They also cover DOF creation on shared
 * nodes, plane families, error messages and the spectral matrices. NodeSet keeps the nodes alive
 * while elements are handed raw pointers to them. Several tests pass output matrices of the wrong
 * size to show that methods reshape them.
 */
#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CIntegrationManager.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "fe/CShapeFunctionsLinear.h"
#include "tests/support/Point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Nodes of one or more test elements, owned here as the project would own them.
struct NodeSet
{
  // owned keeps each node alive for the set's lifetime; nodes is the raw-pointer view, in
  // insertion order, that elements are built from.
  std::vector<std::unique_ptr<CNode>> owned;
  std::vector<CNode*> nodes;

  CNode* Add(const CDenseMatrix& x)
  {
    owned.push_back(std::make_unique<CNode>(x));
    nodes.push_back(owned.back().get());
    return nodes.back();
  }
};

using Placement = std::function<CDenseMatrix(const CDenseMatrix& natural)>;

// One node per natural node of the family, placed by the map.
NodeSet PlaceNodes(const CShapeFunctions& family, const Placement& place)
{
  NodeSet set;
  // Natural coordinates are copied into a 3-vector, so families whose nodes have fewer components
  // still give the map three.
  for (const CDenseMatrix& natural : family.nodeCoordinates)
  {
    CDenseMatrix xi(3, 1);
    for (unsigned k = 0; k < natural.Length(); ++k)
    {
      xi[k] = natural[k];
    }
    set.Add(place(xi));
  }
  return set;
}

CDenseMatrix UnitCube(const CDenseMatrix& xi)
{
  return Point((xi[0] + 1) / 2, (xi[1] + 1) / 2, (xi[2] + 1) / 2);
}

// An affine map with a non-symmetric matrix (rotation, shear, stretch) and determinant 0.846.
const double kAffine[3][3] = {{0.9, -0.5, 0.1}, {0.4, 0.8, -0.2}, {0.1, 0.3, 1.1}};

CDenseMatrix Affine(const CDenseMatrix& xi)
{
  CDenseMatrix x = Point(1.0, -2.0, 0.5);
  for (unsigned r = 0; r < 3; ++r)
  {
    for (unsigned c = 0; c < 3; ++c)
    {
      x[r] += kAffine[r][c] * xi[c];
    }
  }
  return x;
}

double AffineDeterminant()
{
  // An affine map has a constant Jacobian, so element volume is the reference volume times this
  // determinant.
  CDenseMatrix a(3, 3);
  for (unsigned r = 0; r < 3; ++r)
  {
    for (unsigned c = 0; c < 3; ++c)
    {
      a(r, c) = kAffine[r][c];
    }
  }
  return a.Determinant();
}

// The affine map bent by a smooth quadratic term: a curved, non-affine element.
CDenseMatrix Distorted(const CDenseMatrix& xi)
{
  // The bilinear and quadratic terms make the Jacobian vary over the element.
  CDenseMatrix x = Affine(xi);
  x[0] += 0.06 * xi[1] * xi[2];
  x[1] += 0.05 * xi[0] * xi[2] - 0.04 * xi[0] * xi[0];
  x[2] += 0.07 * xi[0] * xi[1];
  return x;
}

// Linear displacement field u = A x + b and the strain it gives (xx, yy, zz, xy, yz, zx).
const double kGradient[3][3] = {{1e-3, 2e-3, -1e-3}, {-3e-3, 5e-4, 4e-3}, {2e-3, 1e-3, -2e-3}};
const double kShift[3] = {0.01, -0.02, 0.03};

double LinearField(const CDenseMatrix& x, unsigned k)
{
  return kShift[k] + kGradient[k][0] * x[0] + kGradient[k][1] * x[1] + kGradient[k][2] * x[2];
}

CDenseMatrix LinearFieldStrain()
{
  // Engineering shears add the two cross gradients; for example e[3] = 2e-3 + (-3e-3) = -1e-3.
  CDenseMatrix e(6, 1);
  e[0] = kGradient[0][0];
  e[1] = kGradient[1][1];
  e[2] = kGradient[2][2];
  e[3] = kGradient[0][1] + kGradient[1][0];
  e[4] = kGradient[1][2] + kGradient[2][1];
  e[5] = kGradient[2][0] + kGradient[0][2];
  return e;
}

void SetLinearFieldSolutions(const std::vector<CNode*>& nodes)
{
  for (CNode* node : nodes)
  {
    for (CDOF* dof : node->dofs)
    {
      // dof->kind serves as the component index, 0 to 2 for ux, uy, uz.
      dof->solution = LinearField(node->coordinates, static_cast<unsigned>(dof->kind));
    }
  }
}

double MaxAbs(const CDenseMatrix& a)
{
  double m = 0.0;
  // The largest absolute entry, which serves as the scale for relative tolerances.
  for (std::uint64_t i = 0; i < a.Size(); ++i)
  {
    m = std::max(m, std::fabs(a[i]));
  }
  return m;
}

std::string ThrownText(const std::function<void()>& f)
{
  try
  {
    f();
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
  // A call that throws nothing yields this text, so the comparison shows the miss instead of
  // passing.
  return "(nothing thrown)";
}

struct Family
{
  const char* name;
  double referenceVolume;
};

void PrintTo(const Family& family, std::ostream* os)
{
  *os << family.name;
}

// The reference domain is [-1, 1]^3 of volume 8 for the hexahedral families and the unit
// tetrahedron of volume 1/6 for the 4-node one.
const Family kSolidFamilies[] = {{"Lagrange3D_8", 8.0},  {"Lagrange3D_4", 1.0 / 6.0},
                                 {"Serendip3D_20", 8.0}, {"Serendip3D_32", 8.0},
                                 {"Lagrange3D_27", 8.0}, {"Lagrange3D_64", 8.0}};

class SolidFamilyTest : public ::testing::TestWithParam<Family>
{
protected:
  // Each parameter's family is created by name and owned by the fixture for one test.
  void SetUp() override { family.reset(CShapeFunctionsFactory::Create(GetParam().name)); }

  std::unique_ptr<CShapeFunctions> family;
  CMaterialSolidIsotropic steel{210.0, 0.3};
};

TEST_P(SolidFamilyTest, StiffnessIsSymmetricAndFreeOfRigidBodyModes)
{
  NodeSet set = PlaceNodes(*family, Distorted);
  CFiniteElementIsoparametricSolid element(set.nodes, family.get());
  element.material = &steel;
  // K starts at 1 x 1, so the ASSERTs below show that GetStiffnessMatrix reshapes it to 3n x 3n.
  CDenseMatrix K(1, 1);
  element.GetStiffnessMatrix(K);
  const unsigned m = 3 * static_cast<unsigned>(set.nodes.size());
  ASSERT_EQ(K.Rows(), m);
  ASSERT_EQ(K.Cols(), m);
  const double scale = MaxAbs(K);
  ASSERT_GT(scale, 0.0);
  for (unsigned i = 0; i < m; ++i)
  {
    for (unsigned j = 0; j < i; ++j)
    {
      // Only the lower triangle is walked, against a tolerance relative to the largest entry.
      ASSERT_NEAR(K(i, j), K(j, i), 1e-12 * scale) << i << ", " << j;
    }
  }

  // Three translations and three small rotations u = theta x (x - x0).
  for (int mode = 0; mode < 6; ++mode)
  {
    CDenseMatrix u(m, 1);
    for (std::size_t j = 0; j < set.nodes.size(); ++j)
    {
      const CDenseMatrix& x = set.nodes[j]->coordinates;
      double t[3] = {0.0, 0.0, 0.0};
      if (mode < 3)
      {
        t[mode] = 1.0;
      }
      else
      {
        // The rotations turn about (1, -2, 0.5), the affine map's offset, and t = theta x d. An
        // infinitesimal rotation has zero symmetric gradient, so K u must vanish for it as for a
        // translation.
        double theta[3] = {0.0, 0.0, 0.0};
        theta[mode - 3] = 1e-3;
        const double d[3] = {x[0] - 1.0, x[1] + 2.0, x[2] - 0.5};
        t[0] = theta[1] * d[2] - theta[2] * d[1];
        t[1] = theta[2] * d[0] - theta[0] * d[2];
        t[2] = theta[0] * d[1] - theta[1] * d[0];
      }
      for (unsigned k = 0; k < 3; ++k)
      {
        u[3 * j + k] = t[k];
      }
    }
    const CDenseMatrix f = MatrixProduct(K, u);
    // The tolerance grows with the matrix order, its scale and the size of the mode.
    EXPECT_LE(MaxAbs(f), 1e-12 * m * scale * MaxAbs(u)) << "mode " << mode;
  }
}

TEST_P(SolidFamilyTest, UniformStrainEnergyIsVolumeTimesEnergyDensity)
{
  NodeSet set = PlaceNodes(*family, Affine);
  CFiniteElementIsoparametricSolid element(set.nodes, family.get());
  element.material = &steel;
  CDenseMatrix K;
  element.GetStiffnessMatrix(K);

  const unsigned m = 3 * static_cast<unsigned>(set.nodes.size());
  CDenseMatrix u(m, 1);
  for (std::size_t j = 0; j < set.nodes.size(); ++j)
  {
    for (unsigned k = 0; k < 3; ++k)
    {
      u[3 * j + k] = LinearField(set.nodes[j]->coordinates, k);
    }
  }
  // u^T K u is the integral of e^T D e over the element. The strain is constant and so is the
  // affine Jacobian, so it equals the volume times e^T D e.
  const CDenseMatrix energy = MatrixProduct(Transpose(u), MatrixProduct(K, u));
  const CDenseMatrix e = LinearFieldStrain();
  const CDenseMatrix density = MatrixProduct(Transpose(e), MatrixProduct(steel.D, e));
  const double expected = GetParam().referenceVolume * AffineDeterminant() * density[0];
  EXPECT_NEAR(energy[0], expected, 1e-10 * expected);
}

TEST_P(SolidFamilyTest, GlobalCoordsOfNaturalNodesAreNodePositions)
{
  NodeSet set = PlaceNodes(*family, Distorted);
  CFiniteElementIsoparametricSolid element(set.nodes, family.get());
  for (std::size_t j = 0; j < set.nodes.size(); ++j)
  {
    // Deliberately mis-sized; the ASSERTs show it comes back as 3 x 1.
    CDenseMatrix x(2, 7);
    element.GetGlobalCoords(family->nodeCoordinates[j], x);
    ASSERT_EQ(x.Rows(), 3u);
    ASSERT_EQ(x.Cols(), 1u);
    // Shape function j is 1 at natural node j and 0 at the others, so the map reproduces every
    // node exactly.
    EXPECT_LT(x.Distance(set.nodes[j]->coordinates), 1e-12) << "node " << j;
  }
}

TEST_P(SolidFamilyTest, LocalCoordsInvertCurvedMapping)
{
  NodeSet set = PlaceNodes(*family, Distorted);
  CFiniteElementIsoparametricSolid element(set.nodes, family.get());
  // The test treats integrationType 1 as the tetrahedral family. Its points keep coordinate sums
  // of 0.6, 0.95 and 0.75, inside the unit tetrahedron; the brick points lie inside [-1, 1]^3.
  const bool simplex = family->integrationType == 1;
  const CDenseMatrix points[] = {simplex ? Point(0.2, 0.3, 0.1) : Point(0.3, -0.6, 0.8),
                                 simplex ? Point(0.05, 0.7, 0.2) : Point(-0.9, 0.95, -0.2),
                                 simplex ? Point(0.25, 0.25, 0.25) : Point(0.0, 0.0, 0.0)};
  for (const CDenseMatrix& xi : points)
  {
    CDenseMatrix x;
    element.GetGlobalCoords(xi, x);
    CDenseMatrix found;
    element.GetLocalCoords(x, found);
    ASSERT_EQ(found.Rows(), 3u);
    // Inversion is iterative, hence the looser 1e-9.
    EXPECT_LT(found.Distance(xi), 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, SolidFamilyTest, ::testing::ValuesIn(kSolidFamilies),
                         [](const ::testing::TestParamInfo<Family>& info)
                         { return std::string(info.param.name); });

class HexahedronTest : public ::testing::Test
{
protected:
  CShapeFunctionsLagrange3D_8 hex;
  CMaterialSolidIsotropic material{13.0, 0.25};
};

TEST_F(HexahedronTest, UnitCubeJacobianIsHalfIdentity)
{
  NodeSet set = PlaceNodes(hex, UnitCube);
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  // (-a, a, -a) is one of the 2 x 2 x 2 Gauss points.
  const double a = 1 / std::sqrt(3.0);
  for (const CDenseMatrix& xi : {Point(0, 0, 0), Point(0.3, -0.7, 0.9), Point(-a, a, -a)})
  {
    CDenseMatrix J(1, 1);
    element.GetJacobian(xi, J);
    ASSERT_EQ(J.Rows(), 3u);
    ASSERT_EQ(J.Cols(), 3u);
    for (unsigned r = 0; r < 3; ++r)
    {
      for (unsigned c = 0; c < 3; ++c)
      {
        EXPECT_NEAR(J(r, c), r == c ? 0.5 : 0.0, 1e-15);
      }
    }
    EXPECT_NEAR(J.Determinant(), 0.125, 1e-15);
  }
}

TEST_F(HexahedronTest, UnitCubeStrainDerivColumnsOfNodeZero)
{
  NodeSet set = PlaceNodes(hex, UnitCube);
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  CDenseMatrix B(2, 2);
  // At the centre, dN0/dxi = -1/8 and dxi/dx = 2, giving -0.25. Columns 0 to 2 are node 0's ux,
  // uy, uz, and rows are xx, yy, zz, xy, yz, zx. The table below is indexed [column][row].
  element.GetStrainDerivMatrix(Point(0, 0, 0), B);
  ASSERT_EQ(B.Rows(), 6u);
  ASSERT_EQ(B.Cols(), 24u);
  const double expected[3][6] = {{-0.25, 0, 0, -0.25, 0, -0.25},
                                 {0, -0.25, 0, -0.25, -0.25, 0},
                                 {0, 0, -0.25, 0, -0.25, -0.25}};
  for (unsigned c = 0; c < 3; ++c)
  {
    for (unsigned r = 0; r < 6; ++r)
    {
      EXPECT_NEAR(B(r, c), expected[c][r], 1e-15) << r << ", " << c;
    }
  }
}

TEST_F(HexahedronTest, NegativeJacobianOrderGivesPermutedStiffness)
{
  NodeSet set = PlaceNodes(hex, UnitCube);
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  element.material = &material;
  std::vector<CNode*> swapped(8);
  for (unsigned j = 0; j < 8; ++j)
  {
    // Node j takes node (j + 4) % 8, which swaps the bottom and top faces and turns the element
    // inside out.
    swapped[j] = set.nodes[(j + 4) % 8];
  }
  CFiniteElementIsoparametricSolid mirrored(swapped, &hex);
  mirrored.material = &material;
  CDenseMatrix J;
  mirrored.GetJacobian(Point(0, 0, 0), J);
  ASSERT_LT(J.Determinant(), 0.0);

  CDenseMatrix K;
  CDenseMatrix Km;
  element.GetStiffnessMatrix(K);
  mirrored.GetStiffnessMatrix(Km);
  const double scale = MaxAbs(K);
  for (unsigned a = 0; a < 24; ++a)
  {
    for (unsigned b = 0; b < 24; ++b)
    {
      // Mirrored DOF a belongs to original node (a/3 + 4) % 8. For example a = 0 maps to pa = 12,
      // ux of node 4.
      const unsigned pa = 3 * ((a / 3 + 4) % 8) + a % 3;
      const unsigned pb = 3 * ((b / 3 + 4) % 8) + b % 3;
      ASSERT_NEAR(Km(a, b), K(pa, pb), 1e-13 * scale) << a << ", " << b;
    }
  }
}

TEST_F(HexahedronTest, LocalCoordsOfBoxPoint)
{
  NodeSet set = PlaceNodes(hex, [](const CDenseMatrix& xi)
                           { return Point(xi[0] + 1, xi[1] + 1, xi[2] + 1); });
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  // A 5 x 5 start shows the result is reshaped to 3 x 1. The box is [0, 2]^3, so (1.5, 0.5, 1.0)
  // minus 1 gives (0.5, -0.5, 0).
  CDenseMatrix xi(5, 5);
  element.GetLocalCoords(Point(1.5, 0.5, 1.0), xi);
  ASSERT_EQ(xi.Rows(), 3u);
  ASSERT_EQ(xi.Cols(), 1u);
  EXPECT_NEAR(xi[0], 0.5, 1e-14);
  EXPECT_NEAR(xi[1], -0.5, 1e-14);
  EXPECT_NEAR(xi[2], 0.0, 1e-14);
}

TEST_F(HexahedronTest, LocalCoordsOfRotatedElement)
{
  // A quarter turn about z with a stretch: J is far from symmetric, and a step with J^-1 in place
  // of the mapping's own inverse runs away from the point.
  NodeSet set = PlaceNodes(hex, [](const CDenseMatrix& xi)
                           { return Point(3.0 - 2.0 * xi[1], 1.0 + xi[0], xi[2]); });
  // Inverting x = 3 - 2 eta, y = 1 + xi, z = zeta at (2, 1.5, -0.25) gives eta = 0.5, xi = 0.5,
  // zeta = -0.25.
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  CDenseMatrix xi;
  element.GetLocalCoords(Point(2.0, 1.5, -0.25), xi);
  EXPECT_NEAR(xi[0], 0.5, 1e-12);
  EXPECT_NEAR(xi[1], 0.5, 1e-12);
  EXPECT_NEAR(xi[2], -0.25, 1e-12);
}

TEST_F(HexahedronTest, LocalCoordsOfUnmappablePointLieOutsideReferenceDomain)
{
  NodeSet set = PlaceNodes(hex, UnitCube);
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CDenseMatrix xi;
  // A NaN coordinate must give UnmappedCoordinate in all three components.
  element.GetLocalCoords(Point(nan, 0.5, 0.5), xi);
  for (unsigned k = 0; k < 3; ++k)
  {
    EXPECT_EQ(xi[k], CFiniteElementIsoparametric::UnmappedCoordinate);
  }
}

TEST(CFiniteElementLocalCoordsTest, CyclingIterationStopsOutsideReferenceDomain)
{
  // x = xi^3 - 2 xi along the first direction: Newton's method for x = -2 from xi = 0 runs
  // round the cycle 0, 1, 0, ... for ever.
  std::unique_ptr<CShapeFunctions> cubic(CShapeFunctionsFactory::Create("Lagrange3D_64"));
  // The cubic family is needed so the map represents xi^3 exactly.
  NodeSet set = PlaceNodes(*cubic, [](const CDenseMatrix& xi)
                           { return Point(xi[0] * xi[0] * xi[0] - 2.0 * xi[0], xi[1], xi[2]); });
  CFiniteElementIsoparametricSolid element(set.nodes, cubic.get());
  CDenseMatrix xi;
  element.GetLocalCoords(Point(-2.0, 0.0, 0.0), xi);
  ASSERT_EQ(xi.Rows(), 3u);
  for (unsigned k = 0; k < 3; ++k)
  {
    EXPECT_EQ(xi[k], CFiniteElementIsoparametric::UnmappedCoordinate);
  }
}

TEST_F(HexahedronTest, GaussPointResultsOfLinearField)
{
  NodeSet set = PlaceNodes(hex, Distorted);
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  element.material = &material;
  element.CreateDOFs();

  CDenseMatrix R(1, 1);
  // R has one row per Gauss point and 18 columns: natural coordinates, global coordinates, six
  // strains and six stresses. Before any solutions are set, the strain and stress columns must be
  // 0.
  element.GetGaussPointResults(R);
  ASSERT_EQ(R.Rows(), 8u);
  ASSERT_EQ(R.Cols(), 18u);
  const double a = 1 / std::sqrt(3.0);
  for (unsigned row = 0; row < 8; ++row)
  {
    // Row bits 0, 1 and 2 choose the sign of xi, eta and zeta, each at +-1/sqrt(3).
    const CDenseMatrix p = Point(row & 1 ? a : -a, row & 2 ? a : -a, row & 4 ? a : -a);
    for (unsigned k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(R(row, k), p[k], 1e-15);
    }
    for (unsigned k = 6; k < 18; ++k)
    {
      EXPECT_EQ(R(row, k), 0.0);
    }
  }

  SetLinearFieldSolutions(set.nodes);
  element.GetGaussPointResults(R);
  const CDenseMatrix e = LinearFieldStrain();
  const CDenseMatrix s = MatrixProduct(material.D, e);
  for (unsigned row = 0; row < 8; ++row)
  {
    // The natural coordinates come back from R, so the global columns can be checked against
    // GetGlobalCoords.
    const CDenseMatrix p = Point(R(row, 0), R(row, 1), R(row, 2));
    CDenseMatrix x;
    element.GetGlobalCoords(p, x);
    for (unsigned k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(R(row, 3 + k), x[k], 1e-14);
    }
    for (unsigned k = 0; k < 6; ++k)
    {
      // The isoparametric map reproduces a field linear in x even on the curved element, so every
      // Gauss point has the same strain and stress.
      EXPECT_NEAR(R(row, 6 + k), e[k], 1e-14);
      EXPECT_NEAR(R(row, 12 + k), s[k], 1e-12);
    }
  }
}

TEST_F(HexahedronTest, StrainStressAndDisplacementOfLinearField)
{
  NodeSet set = PlaceNodes(hex, Distorted);
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  element.material = &material;
  element.CreateDOFs();
  SetLinearFieldSolutions(set.nodes);
  const CDenseMatrix expectedStrain = LinearFieldStrain();
  const CDenseMatrix expectedStress = MatrixProduct(material.D, expectedStrain);
  for (const CDenseMatrix& xi : {Point(0, 0, 0), Point(0.7, -0.2, -0.9), Point(1, 1, -1)})
  {
    // Mis-sized on purpose. The last point (1, 1, -1) is a corner node.
    CDenseMatrix e(1, 4);
    CDenseMatrix s;
    CDenseMatrix u;
    CDenseMatrix x;
    element.GetStrain(xi, e);
    element.GetStress(xi, s);
    element.GetDisplacement(xi, u);
    element.GetGlobalCoords(xi, x);
    ASSERT_EQ(e.Rows(), 6u);
    ASSERT_EQ(s.Rows(), 6u);
    ASSERT_EQ(u.Rows(), 3u);
    for (unsigned k = 0; k < 6; ++k)
    {
      EXPECT_NEAR(e[k], expectedStrain[k], 1e-14);
      EXPECT_NEAR(s[k], expectedStress[k], 1e-12);
    }
    for (unsigned k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(u[k], LinearField(x, k), 1e-14);
    }
  }
}

TEST(CFiniteElementDOFTest, SharedNodeGetsItsDOFsOnce)
{
  CShapeFunctionsLagrange3D_4 tet;
  NodeSet set;
  for (const CDenseMatrix& x : {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1),
                                Point(1, 1, 1), Point(2, 1, 1), Point(1, 2, 1)})
  {
    set.Add(x);
  }
  CNode* shared = set.nodes[3];
  // Node 3 is shared, last in the first element and first in the second.
  CFiniteElementIsoparametricSolid first({set.nodes[0], set.nodes[1], set.nodes[2], shared}, &tet);
  CFiniteElementIsoparametricSolid second({shared, set.nodes[4], set.nodes[5], set.nodes[6]}, &tet);
  first.CreateDOFs();
  second.CreateDOFs();

  // The second CreateDOFs reuses the shared node's DOFs instead of adding more.
  ASSERT_EQ(shared->dofs.size(), 3u);
  ASSERT_EQ(first.DOFs.size(), 12u);
  ASSERT_EQ(second.DOFs.size(), 12u);
  const char* names[] = {"ux", "uy", "uz"};
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_EQ(first.DOFs[9 + k], shared->dofs[k]);
    EXPECT_EQ(second.DOFs[k], shared->dofs[k]);
    EXPECT_EQ(shared->dofs[k]->kind, k);
    EXPECT_STREQ(shared->dofs[k]->GetName(), names[k]);
  }
  for (std::size_t i = 0; i < 12; ++i)
  {
    // Element DOF i is the DOF of kind i % 3 on node i / 3.
    EXPECT_EQ(first.DOFs[i], first.nodes[i / 3]->FindDOF(static_cast<int>(i % 3)));
  }

  // A repeated call appends the same twelve pointers again, doubling DOFs without giving the node
  // new ones.
  first.CreateDOFs();
  ASSERT_EQ(first.DOFs.size(), 24u);
  for (std::size_t i = 0; i < 12; ++i)
  {
    EXPECT_EQ(first.DOFs[12 + i], first.DOFs[i]);
  }
  EXPECT_EQ(shared->dofs.size(), 3u);
}

TEST(CFiniteElementPlaneTest, PlaneFamiliesGetZeroThirdJacobianRowAndZeroStiffness)
{
  CShapeFunctionsLagrange2D_3 triangle;
  CShapeFunctionsLagrange2D_4 quad;
  CMaterialSolidIsotropic material(1.0, 0.2);
  for (CShapeFunctions* family : std::initializer_list<CShapeFunctions*>{&triangle, &quad})
  {
    NodeSet set = PlaceNodes(*family, [](const CDenseMatrix& xi)
                             { return Point(2 * xi[0] + 1, xi[1] - xi[0], 3.0); });
    CFiniteElementIsoparametricSolid element(set.nodes, family);
    element.material = &material;
    CDenseMatrix J;
    // J(r, c) is dx_c / dxi_r. From x = 2 xi + 1 and y = eta - xi this gives J(0,0) = 2, J(0,1) =
    // -1 and J(1,1) = 1, while the third row stays 0 for plane families.
    element.GetJacobian(Point(0.2, 0.3, 0.0), J);
    EXPECT_NEAR(J(0, 0), 2.0, 1e-15);
    EXPECT_NEAR(J(0, 1), -1.0, 1e-15);
    EXPECT_NEAR(J(1, 1), 1.0, 1e-15);
    for (unsigned c = 0; c < 3; ++c)
    {
      EXPECT_EQ(J(2, c), 0.0);
    }
    CDenseMatrix K;
    element.GetStiffnessMatrix(K);
    ASSERT_EQ(K.Rows(), 3 * set.nodes.size());
    EXPECT_EQ(MaxAbs(K), 0.0);
  }
}

TEST(CFiniteElementFailureTest, OperationsWithoutTheirDataThrowClearly)
{
  CShapeFunctionsLagrange3D_8 hex;
  CMaterialSolidIsotropic material(1.0, 0.3);
  NodeSet set = PlaceNodes(hex, UnitCube);
  CFiniteElementIsoparametricSolid bare(set.nodes, &hex);
  // bare has neither material nor DOFs; noDOFs has a material, but CreateDOFs is never called on
  // it.
  CFiniteElementIsoparametricSolid noDOFs(set.nodes, &hex);
  noDOFs.material = &material;
  CDenseMatrix out;
  const CDenseMatrix xi = Point(0, 0, 0);
  // Each case must throw exactly this text. GetStress without DOFs reports GetStrain's message,
  // which shows that stress is computed through strain.
  const struct
  {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[&] { bare.GetShapeMatrix(xi, out); },
       "FE exception:GetShapeMatrix - function not implemented"},
      {[&] { bare.GetStiffnessMatrix(out); },
       "FE exception:GetStiffnessMatrix - element has no material"},
      {[&] { bare.GetStress(xi, out); }, "FE exception:GetStress - element has no material"},
      {[&] { bare.GetGaussPointResults(out); },
       "FE exception:GetGaussPointResults - element has no material"},
      {[&] { noDOFs.GetStrain(xi, out); },
       "FE exception:GetStrain - element node has no ux, uy or uz DOF"},
      {[&] { noDOFs.GetStress(xi, out); },
       "FE exception:GetStrain - element node has no ux, uy or uz DOF"},
      {[&] { noDOFs.GetGaussPointResults(out); },
       "FE exception:GetGaussPointResults - element node has no ux, uy or uz DOF"},
      {[&] { noDOFs.GetDisplacement(xi, out); },
       "FE exception:GetDisplacement - element has no DOFs"},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(ThrownText(c.call), c.text);
  }
}

TEST(CFiniteElementFailureTest, SolidTangentAndResidualDoNothing)
{
  CShapeFunctionsLagrange3D_8 hex;
  NodeSet set = PlaceNodes(hex, UnitCube);
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  // out keeps its 3 x 1 shape and values, showing that neither method writes it.
  CDenseMatrix out = Point(1, 2, 3);
  element.GetElasticTangentMatrix(CDenseMatrix(2, 2), out);
  element.GetElasticResidualVector(CDenseMatrix(2, 2), out);
  ASSERT_EQ(out.Rows(), 3u);
  ASSERT_EQ(out.Cols(), 1u);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[1], 2.0);
  EXPECT_EQ(out[2], 3.0);
}

TEST(CFiniteElementSpectralTest, UndeformedStateGivesHalfIdentityAndPairProjections)
{
  CShapeFunctionsLagrange3D_8 hex;
  NodeSet set = PlaceNodes(hex, UnitCube);
  CFiniteElementIsoparametricSolid element(set.nodes, &hex);
  CDenseMatrix tangent(2, 2);
  std::vector<CDenseMatrix> pairs(2, CDenseMatrix(3, 3));
  element.GetSpectralMatrices(CDenseMatrix(), CDenseMatrix(), tangent, pairs);
  ASSERT_EQ(tangent.Rows(), 6u);
  ASSERT_EQ(tangent.Cols(), 6u);
  ASSERT_EQ(pairs.size(), 6u);
  CDenseMatrix sum(6, 6);
  for (unsigned p = 0; p < 6; ++p)
  {
    ASSERT_EQ(pairs[p].Rows(), 6u);
    ASSERT_EQ(pairs[p].Cols(), 6u);
    for (unsigned c = 0; c < 6; ++c)
    {
      for (unsigned r = 0; r < 6; ++r)
      {
        // Pair p projects onto position p alone.
        EXPECT_EQ(pairs[p](r, c), r == p && c == p ? (p < 3 ? 1.0 : 0.5) : 0.0);
        // The sum must be diag(1, 1, 1, 0.5, 0.5, 0.5): 1 for the normal positions and 0.5 for the
        // shear ones.
        sum(r, c) += pairs[p](r, c);
      }
    }
  }
  for (unsigned c = 0; c < 6; ++c)
  {
    for (unsigned r = 0; r < 6; ++r)
    {
      EXPECT_EQ(tangent(r, c), r == c ? 0.5 : 0.0);
      EXPECT_EQ(sum(r, c), r == c ? (r < 3 ? 1.0 : 0.5) : 0.0);
    }
  }
}

} // namespace
