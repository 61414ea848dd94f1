/*
 * Checks how a CNode owns its coordinates and its DOFs. A node copies its coordinates when it is
 * built. FindDOF returns the first DOF of a kind in list order. Creating DOFs twice on one node,
 * as two elements sharing it would, reuses each DOF. Destroying the node deletes each DOF once. A
 * parameterised suite checks that each of the three DOF classes starts with its own kind, names
 * and zero state.
 */
#include "fe/CNode.h"
#include "fe/CDOF.h"
#include "tests/support/Point.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

// What an element does to each of its nodes when it creates its DOFs: reuse the node's DOF of
// each kind, create only the missing ones.
void CreateDOFsOn(CNode& node)
{
  // Kinds 0, 1 and 2 become Ux, Uy and Uz. The FindDOF check keeps at most one DOF of each kind,
  // so a second call on the same node adds nothing.
  for (int kind = 0; kind < 3; ++kind)
  {
    if (node.FindDOF(kind) != nullptr)
      continue;
    if (kind == 0)
      node.dofs.push_back(new CDOF_Ux);
    else if (kind == 1)
      node.dofs.push_back(new CDOF_Uy);
    else
      node.dofs.push_back(new CDOF_Uz);
  }
}

struct DOFKindCase
{
  std::function<CDOF*()> make;
  int kind;
  std::string name;
  std::string forceName;
};

class DOFKindTest : public ::testing::TestWithParam<DOFKindCase>
{
};

TEST_P(DOFKindTest, NewDOFHasItsKindNamesAndZeroState)
{
  const DOFKindCase& c = GetParam();
  std::unique_ptr<CDOF> dof(c.make());
  EXPECT_EQ(dof->kind, c.kind);
  EXPECT_STREQ(dof->GetName(), c.name.c_str());
  EXPECT_STREQ(dof->GetForceName(), c.forceName.c_str());
  EXPECT_EQ(dof->value, 0.0);
  EXPECT_EQ(dof->solution, 0.0);
  EXPECT_FALSE(dof->fixed);
  EXPECT_EQ(dof->equationNumber, 0);
}

// Each case makes its DOF through a lambda, so every test run gets a fresh object that the
// unique_ptr then owns and deletes.
INSTANTIATE_TEST_SUITE_P(AllKinds, DOFKindTest,
                         ::testing::Values(DOFKindCase{[] { return new CDOF_Ux; }, 0, "ux", "Px"},
                                           DOFKindCase{[] { return new CDOF_Uy; }, 1, "uy", "Py"},
                                           DOFKindCase{[] { return new CDOF_Uz; }, 2, "uz", "Pz"}));

// Counts its own destructions so that a node's clean-up can be checked DOF by DOF.
class CountedDOF : public CDOF
{
public:
  // The counter lives outside the node, so it can still be read after the node and this DOF are
  // gone.
  CountedDOF(int kind, int* destroyed) : CDOF(kind), destroyed(destroyed) {}
  ~CountedDOF() override { ++*destroyed; }
  const char* GetName() const override { return "counted"; }
  const char* GetForceName() const override { return "Counted"; }

private:
  int* destroyed;
};

TEST(CNodeTest, NodeKeepsItsOwnCopyOfTheCoordinates)
{
  CDenseMatrix p = Point(0.0, 1.5, -2.25);
  CNode node(p);
  p[1] = 99.0;
  ASSERT_EQ(node.coordinates.Rows(), 3u);
  ASSERT_EQ(node.coordinates.Cols(), 1u);
  EXPECT_EQ(node.coordinates[0], 0.0);
  EXPECT_EQ(node.coordinates[1], 1.5);
  EXPECT_EQ(node.coordinates[2], -2.25);
  EXPECT_NE(node.coordinates.Data(), p.Data());
  EXPECT_TRUE(node.dofs.empty());
  EXPECT_EQ(node.number, 0u);
}

TEST(CNodeTest, NodeWithoutDOFsFindsNoKind)
{
  CNode node(Point(1.0, 2.0, 3.0));
  for (int kind : {-1, 0, 1, 2, 3})
    EXPECT_EQ(node.FindDOF(kind), nullptr) << "kind " << kind;
}

TEST(CNodeTest, SharedNodeGetsOneDOFOfEachKind)
{
  CNode node(Point(0.0, 0.0, 0.0));
  CreateDOFsOn(node);
  // These are the pointers from the first call; after the second call each kind must still map to
  // the same object.
  CDOF* first[3] = {node.FindDOF(0), node.FindDOF(1), node.FindDOF(2)};
  CreateDOFsOn(node);

  ASSERT_EQ(node.dofs.size(), 3u);
  const char* names[3] = {"ux", "uy", "uz"};
  for (int kind = 0; kind < 3; ++kind)
  {
    CDOF* dof = node.FindDOF(kind);
    ASSERT_NE(dof, nullptr) << "kind " << kind;
    EXPECT_EQ(dof, first[kind]) << "kind " << kind;
    EXPECT_EQ(dof, node.dofs[kind]);
    EXPECT_EQ(dof->kind, kind);
    EXPECT_STREQ(dof->GetName(), names[kind]);
  }
  EXPECT_EQ(node.FindDOF(3), nullptr);
}

TEST(CNodeTest, FindDOFReturnsTheFirstOfItsKindInListOrder)
{
  CNode node(Point(0.0, 0.0, 0.0));
  // Kind 2 appears at indices 0 and 2, so FindDOF(2) must give index 0; there is no Uy, so kind 1
  // gives null. The node deletes all three when it goes.
  node.dofs = {new CDOF_Uz, new CDOF_Ux, new CDOF_Uz};
  EXPECT_EQ(node.FindDOF(2), node.dofs[0]);
  EXPECT_EQ(node.FindDOF(0), node.dofs[1]);
  EXPECT_EQ(node.FindDOF(1), nullptr);
}

TEST(CNodeTest, DestroyingANodeDeletesEachDOFExactlyOnce)
{
  // There is one counter per DOF. The inner block ends the node's life, and a count of exactly 1
  // each rules out both a leak and a double delete.
  int destroyed[3] = {0, 0, 0};
  {
    CNode node(Point(0.0, 0.0, 0.0));
    for (int kind = 0; kind < 3; ++kind)
      node.dofs.push_back(new CountedDOF(kind, &destroyed[kind]));
    EXPECT_EQ(destroyed[0] + destroyed[1] + destroyed[2], 0);
  }
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_EQ(destroyed[kind], 1) << "kind " << kind;
}

} // namespace
