#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CJacobianException.h"
#include "fe/CNode.h"
#include "tests/support/SolidModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace
{
using Position = std::array<double, 3>;

// The unit cube's corners in the 8-node family's order, and the unit tetrahedron's.
const std::vector<Position> Cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<Position> Tetrahedron = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// A plate a thousandth of its width thick.
const std::vector<Position> ThinPlate = {{0, 0, 0},    {1, 0, 0},    {1, 1, 0},    {0, 1, 0},
                                         {0, 0, 1e-3}, {1, 0, 1e-3}, {1, 1, 1e-3}, {0, 1, 1e-3}};

std::vector<Position> Reordered(const std::vector<Position>& corners,
                                const std::vector<unsigned>& order)
{
  std::vector<Position> result;
  for (unsigned k : order)
    result.push_back(corners[k]);
  return result;
}

struct FoldCase
{
  const char* name;
  const char* family;
  std::vector<Position> corners; // in the element's node order
  // The same corners in a sound order, whose solution the element must give; empty when the
  // element is refused.
  std::vector<Position> sound;
  // What the solve throws, matched whole; empty when it solves.
  std::string error;
};

void PrintTo(const FoldCase& c, std::ostream* os)
{
  *os << c.name;
}

// Element 0 is a sound unit cube; element 1, beside it, has the case's corners. Corners on
// z = 0 are held; element 1's corner highest in z, then x, then y, whatever the node order, is
// pushed sideways and down.
struct TwoElementModel
{
  TwoElementModel(const char* family, const std::vector<Position>& corners)
  {
    std::vector<CNode*> first;
    for (const Position& p : Cube)
      first.push_back(model.AddNode(p[0], p[1], p[2]));
    model.AddElement(first, model.Family("Lagrange3D_8"));
    std::vector<CNode*> second;
    for (const Position& p : corners)
      second.push_back(model.AddNode(p[0] + 3.0, p[1], p[2]));
    model.AddElement(second, model.Family(family));
    for (CNode* node : model.nodes)
      if (node->coordinates[2] == 0.0)
        for (int kind = 0; kind < 3; ++kind)
          Fix(node, kind, 0.0);
    auto key = [](const CNode* n) {
      return std::array<double, 3>{n->coordinates[2], n->coordinates[0], n->coordinates[1]};
    };
    CNode* top = second.front();
    for (CNode* node : second)
      if (key(node) > key(top))
        top = node;
    top->FindDOF(0)->value = 0.3;
    top->FindDOF(2)->value = -1.0;
  }

  // Solutions by the position of each node, so that a reordered element compares node by node.
  std::vector<double> Solutions() const
  {
    std::vector<double> u;
    for (const CNode* node : model.nodes)
      for (const CDOF* dof : node->dofs)
        u.push_back(dof->solution);
    return u;
  }

  SolidModel model;
};

// Element 1's nodes in the case's order are the sound order's nodes, permuted: find each.
std::vector<double> ByPosition(const TwoElementModel& m, const std::vector<Position>& corners,
                               const std::vector<Position>& order)
{
  std::vector<double> u = m.Solutions();
  std::vector<double> result(u.begin(), u.begin() + 24);
  for (const Position& p : order)
    for (std::size_t k = 0; k < corners.size(); ++k)
      if (corners[k] == p)
        for (unsigned d = 0; d < 3; ++d)
          result.push_back(u[24 + 3 * k + d]);
  return result;
}

class FoldedElementTest : public testing::TestWithParam<FoldCase>
{
};

TEST_P(FoldedElementTest, IsRefusedOnlyWhereItsJacobianVanishesOrChangesSign)
{
  const FoldCase& c = GetParam();
  TwoElementModel m(c.family, c.corners);
  if (!c.error.empty())
  {
    try
    {
      m.model.Solve();
      ADD_FAILURE() << "the element was solved";
    }
    catch (const CFEException& error)
    {
      EXPECT_TRUE(std::regex_match(error.what(), std::regex(c.error))) << error.what();
    }
    return;
  }
  ASSERT_NO_THROW(m.model.Solve());
  TwoElementModel reference(c.family, c.sound);
  reference.model.Solve();
  const std::vector<double> expected = reference.Solutions();
  const std::vector<double> solved = ByPosition(m, c.corners, c.sound);
  ASSERT_EQ(solved.size(), expected.size());
  double largest = 0.0;
  for (double v : expected)
    largest = std::max(largest, std::fabs(v));
  ASSERT_GT(largest, 0.0);
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_NEAR(solved[k], expected[k], 1e-9 * largest) << "unknown " << k;
}

// A number as the message writes it, and a point of the 2 x 2 x 2 rule.
const std::string Number = "[0-9.]+(e-?[0-9]+)?";
const std::string GaussPoint = "integration point [0-7] \\((-?0.57735, ){2}-?0.57735\\)";

INSTANTIATE_TEST_SUITE_P(
    Elements, FoldedElementTest,
    testing::Values(
        FoldCase{"MirroredHexahedron", "Lagrange3D_8", Reordered(Cube, {4, 5, 6, 7, 0, 1, 2, 3}),
                 Cube, ""},
        FoldCase{"MirroredTetrahedron", "Lagrange3D_4", Reordered(Tetrahedron, {0, 2, 1, 3}),
                 Tetrahedron, ""},
        // Thin is not flat: a plate a thousandth of its width thick solves.
        FoldCase{"ThinHexahedron", "Lagrange3D_8", ThinPlate, ThinPlate, ""},
        // Nodes 6 and 7 swapped: the top face crosses itself.
        FoldCase{"TwistedHexahedron",
                 "Lagrange3D_8",
                 Reordered(Cube, {0, 1, 2, 3, 4, 5, 7, 6}),
                 {},
                 "FE exception:element 1 is twisted: its Jacobian determinant is -" + Number +
                     " at " + GaussPoint + " but " + Number +
                     " at integration point 0 \\(-0.57735, -0.57735, -0.57735\\)"},
        FoldCase{"FlatHexahedron",
                 "Lagrange3D_8",
                 {{0, 0, 0},
                  {1, 0, 0},
                  {1, 1, 0},
                  {0, 1, 0},
                  {0, 0, 0},
                  {1, 0, 0},
                  {1, 1, 0},
                  {0, 1, 0}},
                 {},
                 "FE exception:element 1 is degenerate: its Jacobian determinant vanishes at "
                 "integration point 0 \\(-0.57735, -0.57735, -0.57735\\)"},
        // Sheared nearly into the plane of its base: det J is 1e-12 of the product of J's row
        // lengths, not 0, but the element is 2e12 times wider than thick, flat at its own scale.
        FoldCase{"NearlyFlatHexahedron",
                 "Lagrange3D_8",
                 {{0, 0, 0},
                  {1, 0, 0},
                  {1, 1, 0},
                  {0, 1, 0},
                  {1, 0, 1e-12},
                  {2, 0, 1e-12},
                  {2, 1, 1e-12},
                  {1, 1, 1e-12}},
                 {},
                 "FE exception:element 1 is degenerate: it is flat at its own scale at "
                 "integration point 0 \\(-0.57735, -0.57735, -0.57735\\): about 2.44949e\\+12 "
                 "times longer than it is thick there \\(its Jacobian's condition number\\), "
                 "beyond 1e\\+10; its determinant is 1.25e-13 and its edge vectors' det J / "
                 "\\(\\|a\\| \\|b\\| \\|c\\|\\) is 1e-12 \\(0 in one plane, 1 at right "
                 "angles\\)"},
        FoldCase{"NearlyFlatTetrahedron",
                 "Lagrange3D_4",
                 {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1e-12}},
                 {},
                 "FE exception:element 1 is degenerate: it is flat at its own scale at "
                 "integration point 0 \\(0.25, 0.25, 0.25\\): about 3.4641e\\+12 times longer "
                 "than it is thick there \\(its Jacobian's condition number\\), beyond 1e\\+10; "
                 "its determinant is 1e-12 and its edge vectors' det J / \\(\\|a\\| \\|b\\| "
                 "\\|c\\|\\) is 7.07107e-13 \\(0 in one plane, 1 at right angles\\)"},
        // Corners of 1e120 and more: J's entries stay finite, its determinant does not.
        FoldCase{"OverflowingHexahedron",
                 "Lagrange3D_8",
                 {{0, 0, 1},
                  {1e120, 0, 1},
                  {1e120, 1e120, 1},
                  {0, 1e120, 1},
                  {0, 0, 1e120},
                  {1e120, 0, 1e120},
                  {1e120, 1e120, 1e120},
                  {0, 1e120, 1e120}},
                 {},
                 "FE exception:element 1 is too large for a double: its Jacobian determinant is "
                 "1.25e\\+359 at integration point 0 \\(-0.57735, -0.57735, -0.57735\\), beyond "
                 "the largest double \\(1.79769e\\+308\\); scale its coordinates down"},
        FoldCase{"FlatTetrahedron",
                 "Lagrange3D_4",
                 {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                 {},
                 "FE exception:element 1 is degenerate: its Jacobian determinant vanishes at "
                 "integration point 0 \\(" +
                     Number + ", " + Number + ", " + Number + "\\)"}),
    [](const testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

// Asked for its stiffness alone, an element says what is wrong with it; the assembly adds
// which element it is.
TEST(FoldedElementStiffnessTest, TwistedElementThrowsWithoutItsNumber)
{
  SolidModel model;
  std::vector<CNode*> nodes;
  for (const Position& p : Reordered(Cube, {0, 1, 2, 3, 4, 5, 7, 6}))
    nodes.push_back(model.AddNode(p[0], p[1], p[2]));
  CFiniteElement* element = model.AddElement(nodes, model.Family("Lagrange3D_8"));
  CDenseMatrix K;
  try
  {
    element->GetStiffnessMatrix(K);
    ADD_FAILURE() << "a stiffness was made";
  }
  catch (const CJacobianException& error)
  {
    const std::string text = error.what();
    EXPECT_EQ(text, "FE exception:GetStiffnessMatrix - element " + error.GetFault());
    EXPECT_EQ(error.GetFault().rfind("is twisted: its Jacobian determinant is -", 0), 0u)
        << error.GetFault();
  }
}
} // namespace
