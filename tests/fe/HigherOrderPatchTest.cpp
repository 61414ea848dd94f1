#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFiniteElement.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctions.h"
#include "fe/CShapeFunctionsFactory.h"
#include "tests/support/HexBlock.h"
#include "tests/support/Point.h"
#include "tests/support/SolidModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A block of one family as a solvable model, the nodes placed from their lattice points in cell
// units (lattice / order) and numbered with x slowest.
struct BlockModel : SolidModel
{
  using Placement = std::function<CDenseMatrix(const CDenseMatrix& cellUnits)>;

  BlockModel(const char* familyName, unsigned nx, unsigned ny, unsigned nz, const Placement& place,
             double E, double nu)
      : SolidModel(E, nu), family(Family(familyName)),
        mesh(*family, nx, ny, nz, HexBlock::Numbering::XSlowest)
  {
    for (const HexBlock::Lattice& p : mesh.lattice)
    {
      AddNode(place(
          Point(double(p[0]) / mesh.order, double(p[1]) / mesh.order, double(p[2]) / mesh.order)));
    }
    for (const std::vector<unsigned>& cell : mesh.cells)
    {
      std::vector<CNode*> cellNodes;
      for (unsigned n : cell)
      {
        cellNodes.push_back(nodes[n]);
      }
      AddElement(cellNodes, family);
    }
    Equation();
  }

  CShapeFunctions* family;
  HexBlock mesh;
};

// Share of each node of the family in the resultant of a uniform traction on the cell face where
// natural coordinate `axis` equals `side`, for a flat face of constant area scale (a box cell).
// The 4-point Gauss rule integrates every hexahedral family up to tricubic exactly.
std::vector<double> FaceLoadShares(const CShapeFunctions& family, unsigned axis, double side)
{
  const double point[4] = {-0.861136311594052575, -0.339981043584856265, 0.339981043584856265,
                           0.861136311594052575};
  const double weight[4] = {0.347854845137453857, 0.652145154862546143, 0.652145154862546143,
                            0.347854845137453857};
  const unsigned n = static_cast<unsigned>(family.GetNumberOfNodes());
  std::vector<double> shares(n, 0.0);
  CDenseMatrix xi(3, 1);
  CDenseMatrix N(n, 1);
  for (unsigned a = 0; a < 4; ++a)
  {
    for (unsigned b = 0; b < 4; ++b)
    {
      xi[axis] = side;
      xi[(axis + 1) % 3] = point[a];
      xi[(axis + 2) % 3] = point[b];
      family.Evaluate(xi, N);
      for (unsigned i = 0; i < n; ++i)
      {
        shares[i] += 0.25 * weight[a] * weight[b] * N[i];
      }
    }
  }
  return shares;
}

// u = A x + b with a non-symmetric A, so rotation as well as strain.
const double kGradient[3][3] = {{2e-3, -1e-3, 5e-4}, {1.5e-3, -2e-3, 1e-3}, {-5e-4, 3e-3, 1e-3}};
const double kShift[3] = {0.01, -0.005, 0.02};

double LinearField(const CDenseMatrix& x, unsigned k)
{
  return kShift[k] + kGradient[k][0] * x[0] + kGradient[k][1] * x[1] + kGradient[k][2] * x[2];
}

// A quadratic bend of the whole block: every higher-order family represents it exactly, so its
// cells are curved and still integrated exactly by their own Gauss rules.
CDenseMatrix Bent(const CDenseMatrix& s)
{
  return Point(s[0] + 0.05 * s[1] * s[2], s[1] + 0.04 * s[0] * s[0], s[2] - 0.03 * s[0] * s[1]);
}

// The bend with every node pushed off it by a tenth of the node spacing, the same for every cell
// that shares the node, so that edges and faces are no longer the images of straight ones.
CDenseMatrix BentAndShaken(const CDenseMatrix& s, unsigned order)
{
  CDenseMatrix x = Bent(s);
  const double a = 0.1 / order;
  x[0] += a * std::sin(1.0 + 3.1 * s[0] + 5.3 * s[1] + 7.7 * s[2]);
  x[1] += a * std::sin(2.0 + 7.3 * s[0] + 3.7 * s[1] + 5.9 * s[2]);
  x[2] += a * std::sin(3.0 + 5.1 * s[0] + 7.9 * s[1] + 3.3 * s[2]);
  return x;
}

struct PatchCase
{
  const char* family;
  unsigned cells;
  // Moving nodes off the bend makes the mapping of a cubic family fully tricubic; the nodal
  // forces of a constant stress are then beyond its 4-point rule and the patch holds only to a
  // few parts in a million. A quadratic family's 3-point rule stays exact for any node positions.
  bool shaken;
  unsigned nodes;
  unsigned interiorNodes;
};

void PrintTo(const PatchCase& c, std::ostream* os)
{
  *os << c.family;
}

class HigherOrderPatchTest : public ::testing::TestWithParam<PatchCase>
{
};

TEST_P(HigherOrderPatchTest, BoundaryHeldAtLinearFieldGivesItAtEveryInteriorNode)
{
  const PatchCase& c = GetParam();
  const std::unique_ptr<CShapeFunctions> family(CShapeFunctionsFactory::Create(c.family));
  const unsigned order = HexBlock::LatticeOrder(*family);
  BlockModel model(
      c.family, c.cells, c.cells, c.cells,
      [&](const CDenseMatrix& s) { return c.shaken ? BentAndShaken(s, order) : Bent(s); }, 1000.0,
      0.3);
  ASSERT_EQ(model.nodes.size(), c.nodes);

  unsigned interior = 0;
  for (unsigned n = 0; n < model.nodes.size(); ++n)
  {
    if (!model.mesh.OnBoundary(n))
    {
      ++interior;
      continue;
    }
    for (int kind = 0; kind < 3; ++kind)
    {
      Fix(model.nodes[n], kind, LinearField(model.nodes[n]->coordinates, kind));
    }
  }
  ASSERT_EQ(interior, c.interiorNodes);
  model.Solve();

  double scale = 0.0;
  for (const CNode* node : model.nodes)
  {
    for (unsigned k = 0; k < 3; ++k)
    {
      scale = std::max(scale, std::fabs(LinearField(node->coordinates, k)));
    }
  }
  for (unsigned n = 0; n < model.nodes.size(); ++n)
  {
    const CNode* node = model.nodes[n];
    for (unsigned k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(node->FindDOF(static_cast<int>(k))->solution, LinearField(node->coordinates, k),
                  1e-8 * scale)
          << "node " << n << " direction " << k;
    }
  }
  const double strain[6] = {kGradient[0][0],
                            kGradient[1][1],
                            kGradient[2][2],
                            kGradient[0][1] + kGradient[1][0],
                            kGradient[1][2] + kGradient[2][1],
                            kGradient[2][0] + kGradient[0][2]};
  const double strainScale =
      std::fabs(*std::max_element(std::begin(strain), std::end(strain),
                                  [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
  for (const CFiniteElement* element : model.elements)
  {
    CDenseMatrix e;
    element->GetStrain(Point(0.3, -0.6, 0.8), e);
    for (unsigned k = 0; k < 6; ++k)
    {
      EXPECT_NEAR(e[k], strain[k], 1e-8 * strainScale) << "strain component " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, HigherOrderPatchTest,
                         ::testing::Values(PatchCase{"Lagrange3D_8", 3, true, 64, 8},
                                           PatchCase{"Serendip3D_20", 2, true, 81, 7},
                                           PatchCase{"Lagrange3D_27", 2, true, 125, 27},
                                           PatchCase{"Serendip3D_32", 2, false, 135, 13},
                                           PatchCase{"Lagrange3D_64", 2, false, 343, 125}),
                         [](const ::testing::TestParamInfo<PatchCase>& info)
                         { return std::string(info.param.family); });

// Tip deflection of a cantilever of 10 x 1 x 1 cells (L = 10, square section h = 1, E = 1000,
// nu = 0), clamped at x = 0 and loaded at x = L by a uniform shear traction of resultant P down
// z, as a fraction of the beam value P L^3 / (3 E I).
double CantileverDeflectionRatio(const char* familyName)
{
  const double length = 10.0, h = 1.0, E = 1000.0, P = 1.0;
  BlockModel model(
      familyName, 10, 1, 1, [](const CDenseMatrix& s) { return s; }, E, 0.0);
  for (unsigned n = 0; n < model.nodes.size(); ++n)
  {
    for (int kind = 0; kind < 3 && model.mesh.lattice[n][0] == 0; ++kind)
    {
      Fix(model.nodes[n], kind, 0.0);
    }
  }
  const std::vector<unsigned>& tipCell = model.mesh.cells.back();
  const std::vector<double> shares = FaceLoadShares(*model.family, 0, 1.0);
  for (unsigned i = 0; i < tipCell.size(); ++i)
  {
    model.nodes[tipCell[i]]->FindDOF(2)->value -= P * shares[i];
  }
  model.Solve();
  CDenseMatrix u;
  model.elements.back()->GetDisplacement(Point(1.0, 0.0, 0.0), u);
  const double I = h * h * h * h / 12.0;
  return -u[2] / (P * length * length * length / (3.0 * E * I));
}

struct CantileverCase
{
  const char* family;
  double low, high;
};

void PrintTo(const CantileverCase& c, std::ostream* os)
{
  *os << c.family;
}

class HigherOrderCantileverTest : public ::testing::TestWithParam<CantileverCase>
{
};

// Measured: 0.670000 for 8 nodes, 1.004773 for 20 and 27, 1.005965 and 1.005972 for 32 and
// 64; shear adds P L / (5/6 G A), 0.6 % of the bending value, to the exact deflection.
TEST_P(HigherOrderCantileverTest, TipDeflectionRatioToBeamTheoryLiesInItsBand)
{
  const double ratio = CantileverDeflectionRatio(GetParam().family);
  EXPECT_GT(ratio, GetParam().low);
  EXPECT_LT(ratio, GetParam().high);
}

INSTANTIATE_TEST_SUITE_P(Families, HigherOrderCantileverTest,
                         ::testing::Values(CantileverCase{"Lagrange3D_8", 0.66, 0.68},
                                           CantileverCase{"Serendip3D_20", 1.0, 1.01},
                                           CantileverCase{"Lagrange3D_27", 1.0, 1.01},
                                           CantileverCase{"Serendip3D_32", 1.0, 1.01},
                                           CantileverCase{"Lagrange3D_64", 1.0, 1.01}),
                         [](const ::testing::TestParamInfo<CantileverCase>& info)
                         { return std::string(info.param.family); });

TEST(HigherOrderCantileverComparison, TwentyNodeCellsComeFarCloserToBeamTheoryThanEightNode)
{
  const double error8 = std::fabs(1.0 - CantileverDeflectionRatio("Lagrange3D_8"));
  const double error20 = std::fabs(1.0 - CantileverDeflectionRatio("Serendip3D_20"));
  EXPECT_LT(error20, 0.01);
  EXPECT_GT(error8 - error20, 0.3);
}

} // namespace
