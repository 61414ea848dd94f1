// One 8-node cube, held and loaded as the native uniaxial example is (E 1000, nu 0.25, ux, uy
// and uz held on the planes x, y and z = 0, Pz -0.25 at the four top nodes), its corners
// scaled, moved or reordered: each either solves to the displacement it should, or is refused
// for the one cause its Jacobian shows, in those words.
#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CNode.h"
#include "tests/support/SolidModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Position = std::array<double, 3>;

const std::vector<Position> UnitCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

std::vector<Position> Scaled(double factor)
{
  std::vector<Position> corners = UnitCube;
  for (Position& p : corners)
    for (double& x : p)
      x *= factor;
  return corners;
}

// The unit cube with corner `node` at `to`.
std::vector<Position> Moved(unsigned node, const Position& to)
{
  std::vector<Position> corners = UnitCube;
  corners[node] = to;
  return corners;
}

// The top face laid on the bottom one.
std::vector<Position> Flat(double factor)
{
  std::vector<Position> corners = Scaled(factor);
  for (unsigned k = 4; k < 8; ++k)
    corners[k][2] = 0.0;
  return corners;
}

// Corners 6 and 7 swapped: the top face crosses itself.
std::vector<Position> Folded(double factor)
{
  std::vector<Position> corners = Scaled(factor);
  std::swap(corners[6], corners[7]);
  return corners;
}

struct ScaleCase
{
  const char* name;
  std::vector<Position> corners;
  // The solve's text, matched whole; empty when the model solves.
  std::string error;
  // When it solves: node 6's (uy, uz), to 1e-5 of the larger.
  double uy = 0.0;
  double uz = 0.0;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
  *os << c.name;
}

class ElementScaleTest : public testing::TestWithParam<ScaleCase>
{
};

TEST_P(ElementScaleTest, SolvesOrIsRefusedForTheCauseItsJacobianShows)
{
  const ScaleCase& c = GetParam();
  SolidModel model(1000.0, 0.25);
  std::vector<CNode*> nodes;
  for (const Position& p : c.corners)
    nodes.push_back(model.AddNode(p[0], p[1], p[2]));
  model.AddElement(nodes, model.Family("Lagrange3D_8"));
  double top = 0.0;
  for (const Position& p : c.corners)
    top = std::max(top, p[2]);
  for (CNode* node : nodes)
  {
    for (int kind = 0; kind < 3; ++kind)
      if (node->coordinates[kind] == 0.0)
        Fix(node, kind, 0.0);
    if (node->coordinates[2] == top)
      node->FindDOF(2)->value = -0.25;
  }
  if (!c.error.empty())
  {
    try
    {
      model.Solve();
      ADD_FAILURE() << "the element was solved";
    }
    catch (const CFEException& error)
    {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    return;
  }
  ASSERT_NO_THROW(model.Solve());
  const double tolerance = 1e-5 * std::max(std::fabs(c.uy), std::fabs(c.uz));
  EXPECT_NEAR(nodes[6]->FindDOF(1)->solution, c.uy, tolerance);
  EXPECT_NEAR(nodes[6]->FindDOF(2)->solution, c.uz, tolerance);
}

const std::string Point0 = "integration point 0 (-0.57735, -0.57735, -0.57735)";

INSTANTIATE_TEST_SUITE_P(
    Cubes, ElementScaleTest,
    testing::Values(
        // A unit stress of -1 over E = 1000, and Poisson's widening.
        ScaleCase{"UnitCube", UnitCube, "", 2.5e-4, -1e-3},
        // A million times longer than it is wide: -1 over an area of 1e6.
        ScaleCase{"LongBox",
                  {{0, 0, 0},
                   {1e6, 0, 0},
                   {1e6, 1, 0},
                   {0, 1, 0},
                   {0, 0, 1},
                   {1e6, 0, 1},
                   {1e6, 1, 1},
                   {0, 1, 1}},
                  "",
                  2.5e-10,
                  -1e-9},
        // One top corner a million edges away: the element is skewed, its edge vectors within
        // 3e-12 of one plane, but its determinant is 5.6e3 to 7.8e4 and its condition number
        // 1.5e5 to 2.7e6. The displacements are those of an 80-bit computation of the element.
        ScaleCase{"SkewedToAMillion", Moved(6, {1e6, 1, 1}), "", 99.5598, -715.207},
        // A trillion edges away it is a needle 1e12 long and 1 thick, as a box 1e12 long is.
        ScaleCase{"SkewedToATrillion", Moved(6, {1e12, 1, 1}),
                  "FE exception:element 0 is degenerate: it is flat at its own scale at " + Point0 +
                      ": about 1.54701e+11 times longer than it is thick there (its Jacobian's "
                      "condition number), beyond 1e+10; its determinant is 5.58227e+09 and its "
                      "edge vectors' det J / (|a| |b| |c|) is 5.01415e-22 (0 in one plane, 1 at "
                      "right angles)"},
        ScaleCase{"CornerAtTheTopOfTheRange", Moved(6, {1e308, 1, 1}),
                  "FE exception:element 0 is degenerate: it is flat at its own scale at " + Point0 +
                      ": about 1.54701e+307 times longer than it is thick there (its Jacobian's "
                      "condition number), beyond 1e+10; its determinant is 5.58227e+305 and its "
                      "edge vectors' det J / (|a| |b| |c|) is 5.01415e-614 (0 in one plane, 1 at "
                      "right angles)"},
        // (0.5e-110)^3 is below the smallest normal double, and rounds to 0 in one.
        ScaleCase{"TinyCube", Scaled(1e-110),
                  "FE exception:element 0 is too small for a double: its Jacobian determinant is "
                  "1.25e-331 at " +
                      Point0 +
                      ", below the smallest normal double (2.22507e-308); scale its coordinates "
                      "up"},
        ScaleCase{"HugeCube", Scaled(1e110),
                  "FE exception:element 0 is too large for a double: its Jacobian determinant is "
                  "1.25e+329 at " +
                      Point0 +
                      ", beyond the largest double (1.79769e+308); scale its coordinates down"},
        ScaleCase{"CornerOnTheOppositeFace", Moved(6, {0, 0, 0}),
                  "FE exception:element 0 is twisted: its Jacobian determinant is -0.108253 at "
                  "integration point 7 (0.57735, 0.57735, 0.57735) but 0.108253 at " +
                      Point0},
        ScaleCase{"Flat", Flat(1.0),
                  "FE exception:element 0 is degenerate: its Jacobian determinant vanishes at " +
                      Point0},
        ScaleCase{"Folded", Folded(1.0),
                  "FE exception:element 0 is twisted: its Jacobian determinant is -0.0305021 at "
                  "integration point 6 (-0.57735, 0.57735, 0.57735) but 0.113835 at " +
                      Point0},
        // Flat and folded are so at any size, and are said before the size.
        ScaleCase{"TinyAndFolded", Folded(1e-110),
                  "FE exception:element 0 is twisted: its Jacobian determinant is -3.05021e-332 "
                  "at integration point 6 (-0.57735, 0.57735, 0.57735) but 1.13835e-331 at " +
                      Point0},
        ScaleCase{"TinyAndFlat", Flat(1e-110),
                  "FE exception:element 0 is degenerate: its Jacobian determinant vanishes at " +
                      Point0}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });
} // namespace
