/*
 * Builds small solid models that cannot be solved and compares the CFEException text each throws,
 * whole. The text names the failing equation with its unknown, node and position, and the missing
 * support or faulty element. Each parameterised case builds its model through its build function
 * and fills every solution with 7.0 first, so the test can check that a failed solve leaves them
 * untouched. Two further tests show that a plane element lying on a cube's face leaves the
 * solution exactly unchanged, and that the failure text is the same on 1, 2, 3 and 5 worker
 * threads.
 */
#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CNode.h"
#include "tests/support/ExactWorkerThreads.h"
#include "tests/support/HexBlock.h"
#include "tests/support/Point.h"
#include "tests/support/SolidModel.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Position = std::array<double, 3>;

// The unit cube in the 8-node family's order, as the native test cube lists it.
const std::vector<Position> Cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// The corners become nodes 0 to 7 in Cube's order. The messages' node numbers and positions rely
// on that order.
void AddCube(SolidModel& model)
{
  std::vector<CNode*> nodes;
  for (const Position& p : Cube)
    nodes.push_back(model.AddNode(p[0], p[1], p[2]));
  model.AddElement(nodes, model.Family("Lagrange3D_8"));
}

// Two quadrilaterals side by side in z = 0.
void AddPlate(SolidModel& model)
{
  // Nodes 0 to 3 form the first square. Nodes 4 and 5 at x = 2 join nodes 1 and 2 to form the
  // second, so the two share the edge x = 1.
  const Position corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  std::vector<CNode*> n;
  for (const Position& p : corners)
    n.push_back(model.AddNode(p[0], p[1], p[2]));
  model.AddElement({n[0], n[1], n[2], n[3]}, model.Family("Lagrange2D_4"));
  model.AddElement({n[1], n[4], n[5], n[2]}, model.Family("Lagrange2D_4"));
}

// The native cube's rollers: ux on x = 0, uy on y = 0, uz on z = 0, as far as `directions`
// (a mask of 1 x, 2 y, 4 z) asks.
void HoldFaces(SolidModel& model, int directions)
{
  // A direction is fixed only where the node's coordinate in it is exactly 0. The expression reads
  // as (directions >> kind) & 1, so 7 holds all three directions and 1 | 2 holds x and y only.
  for (CNode* node : model.nodes)
    for (int kind = 0; kind < 3; ++kind)
      if ((directions >> kind & 1) != 0 && node->coordinates[kind] == 0.0)
        Fix(node, kind, 0.0);
}

// nu is the Poisson ratio given to SolidModel beside 1000.0. build adds the case's nodes, elements
// and supports.
struct FailureCase
{
  const char* name;
  double nu;
  std::function<void(SolidModel&)> build;
  // What the solve throws, whole.
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
  *os << c.name;
}

class DecompositionFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(DecompositionFailureTest, SaysWhereAndWhy)
{
  const FailureCase& c = GetParam();
  SolidModel model(1000.0, c.nu);
  c.build(model);
  // Filling every unknown with 7.0 lets the loop after the catch show that a failed solve wrote no
  // solution.
  for (CDOF* dof : model.Equation().DOFs)
    dof->solution = 7.0;
  try
  {
    model.Solve();
    ADD_FAILURE() << "the model was solved";
  }
  catch (const CFEException& error)
  {
    // The comparison includes the "FE exception:" prefix, so the text must match in full.
    EXPECT_EQ(error.what(), c.message);
  }
  for (const CDOF* dof : model.Equation().DOFs)
    EXPECT_EQ(dof->solution, 7.0);
}

// Appended to both plane-family messages below, after the sentence that names the elements.
const std::string Families = "; it solves the 3-D families only: Lagrange3D_4, Lagrange3D_8, "
                             "Serendip3D_20, Serendip3D_32, Lagrange3D_27 and Lagrange3D_64";

// With three unknowns per node in node order, equation 17 is 3 × 5 + 2. That is uz of node 5, at
// Cube[5] = (1, 0, 1). Likewise 23 is uz of node 7, 21 is ux of node 7 and 20 is uz of node 6.
INSTANTIATE_TEST_SUITE_P(
    Models, DecompositionFailureTest,
    testing::Values(
        FailureCase{"NoSupports", 0.25, AddCube,
                    "FE exception:Matrix decomposition failed at equation 17 (uz of node 5 at 1, "
                    "0, 1): no support holds the model in x, y or z, so it can move as a rigid "
                    "body; fix ux, uy and uz on at least one node (\"ux 0\", \"uy 0\" and \"uz "
                    "0\" under a node selection of the ndof section)"},
        FailureCase{"SupportsInXAndYOnly", 0.25,
                    [](SolidModel& m)
                    {
                      AddCube(m);
                      // Only ux on x = 0 and uy on y = 0 are held, so nothing holds z.
                      HoldFaces(m, 1 | 2);
                    },
                    "FE exception:Matrix decomposition failed at equation 23 (uz of node 7 at 0, "
                    "1, 1): no support holds the model in z, so it can move along z as a rigid "
                    "body; fix uz on at least one node (\"uz 0\" under a node selection of the "
                    "ndof section)"},
        FailureCase{"SupportsInYAndZOnly", 0.25,
                    [](SolidModel& m)
                    {
                      AddCube(m);
                      // x is left free here, and the failure falls on equation 21 = 3 × 7 + 0, ux
                      // of node 7.
                      HoldFaces(m, 2 | 4);
                    },
                    "FE exception:Matrix decomposition failed at equation 21 (ux of node 7 at 0, "
                    "1, 1): no support holds the model in x, so it can move along x as a rigid "
                    "body; fix ux on at least one node (\"ux 0\" under a node selection of the "
                    "ndof section)"},
        // Every direction is held, at one node: the cube turns about it.
        FailureCase{"HeldAtOneNode", 0.25,
                    [](SolidModel& m)
                    {
                      AddCube(m);
                      // Node 0 held in x, y and z stops the cube moving but not turning about that
                      // node.
                      for (int kind = 0; kind < 3; ++kind)
                        Fix(m.nodes[0], kind, 0.0);
                    },
                    "FE exception:Matrix decomposition failed at equation 20 (uz of node 6 at 1, "
                    "1, 1): the supports hold the model in x, y and z but leave it free to turn, "
                    "or leave a part of it free to move (elements joined to the rest at one node "
                    "or along one line, or joined to nothing); hold more nodes, not all on one "
                    "line"},
        // Held as the native cube is: the material alone is at fault.
        FailureCase{
            "PoissonRatioOutOfRange", 0.6,
            [](SolidModel& m)
            {
              AddCube(m);
              // With all three roller faces held, the supports are sound, so nu = 0.6 above 0.5 is
              // the only fault. It is reported at equation 0.
              HoldFaces(m, 7);
            },
            "FE exception:Matrix decomposition failed at equation 0 (ux of node 0 at 0, "
            "0, 0): element 0 has a material out of range (nu = 0.6 is out of range (-1 < nu "
            "< 0.5))"},
        // A model built in code knows no file: the element is named, and what it lacks.
        FailureCase{"ElementWithoutMaterial", 0.25,
                    [](SolidModel& m)
                    {
                      AddCube(m);
                      // A second cube on top of the first.
                      std::vector<CNode*> upper(m.nodes.begin() + 4, m.nodes.end());
                      // The upper cube reuses nodes 4 to 7 as its bottom face and adds four nodes
                      // at z = 2, so the two elements share a face.
                      for (unsigned n = 4; n < 8; ++n)
                        upper.push_back(m.AddNode(Cube[n][0], Cube[n][1], 2));
                      // The element is counted as 1, and clearing its material makes it the one
                      // element the message says has none.
                      m.AddElement(upper, m.Family("Lagrange3D_8"))->material = nullptr;
                      HoldFaces(m, 7);
                    },
                    "FE exception:Cannot solve: element 1 has no material (1 of the 2 elements "
                    "has none); give every element a material before solving"},
        FailureCase{"PlaneElements", 0.25,
                    [](SolidModel& m)
                    {
                      AddPlate(m);
                      // Every node is at z = 0, so all are held in z. Even so, no element is of a
                      // 3-D family.
                      HoldFaces(m, 7);
                    },
                    "FE exception:Cannot solve: all its 2 elements (2 Lagrange2D_4) are of a plane "
                    "family, which carries no stiffness in an IsoparametricSolid" +
                        Families},
        // A quadrilateral beside the cube reaches two nodes the cube does not hold.
        FailureCase{"PlaneElementBesideASolid", 0.25,
                    [](SolidModel& m)
                    {
                      AddCube(m);
                      CNode* a = m.AddNode(2, 0, 0);
                      CNode* b = m.AddNode(2, 1, 0);
                      // The quadrilateral shares nodes 1 and 2 with the cube. Its new nodes a and
                      // b, numbered 8 and 9, belong to no solid, and the message names node 8 at
                      // (2, 0, 0).
                      m.AddElement({m.nodes[1], a, b, m.nodes[2]}, m.Family("Lagrange2D_4"));
                      HoldFaces(m, 7);
                    },
                    "FE exception:Cannot solve: 1 of its 2 elements (1 Lagrange2D_4) is of a "
                    "plane family, which carries no stiffness in an IsoparametricSolid, and holds "
                    "nodes that no 3-D element holds, the first node 8 (2, 0, 0) of element 1" +
                        Families}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Plane elements on a solid's face hold no node of their own and change nothing.
TEST(DecompositionFailure, PlaneElementOnASolidFaceSolves)
{
  SolidModel alone;
  AddCube(alone);
  HoldFaces(alone, 7);
  // The plain cube, pushed down at node 6, is the reference the faced model must match.
  alone.nodes[6]->FindDOF(2)->value = -0.25;
  alone.Solve();

  SolidModel faced;
  AddCube(faced);
  // Nodes 4 to 7 are the cube's top face, so the square adds no node of its own.
  faced.AddElement({faced.nodes[4], faced.nodes[5], faced.nodes[6], faced.nodes[7]},
                   faced.Family("Lagrange2D_4"));
  HoldFaces(faced, 7);
  faced.nodes[6]->FindDOF(2)->value = -0.25;
  ASSERT_NO_THROW(faced.Solve());
  // Makes sure the load really moved node 6, so the exact comparison below is not between two
  // all-zero solutions.
  ASSERT_LT(alone.nodes[6]->FindDOF(2)->solution, 0.0);
  // Every unknown must match exactly, not just nearly, so the face element must leave the solution
  // unchanged.
  for (std::size_t i = 0; i < alone.nodes.size(); ++i)
    for (int kind = 0; kind < 3; ++kind)
      EXPECT_EQ(faced.nodes[i]->FindDOF(kind)->solution, alone.nodes[i]->FindDOF(kind)->solution);
}

// The decomposition runs in column blocks over several threads; the row it reports is the first
// that fails, so the message is the same whatever the thread count. A block of 4 x 4 x 4
// hexahedra (375 equations, a dozen blocks) held in x and y only.
TEST(DecompositionFailure, MessageDoesNotDependOnTheThreads)
{
  std::vector<std::string> messages;
  for (unsigned threads : {1u, 2u, 3u, 5u})
  {
    // The forced thread count lasts for this iteration only, and the model is rebuilt for each
    // count.
    const ExactWorkerThreads exact(threads);
    SolidModel model;
    const HexBlock block(*model.Family("Lagrange3D_8"), 4, 4, 4);
    // Nodes are added in lattice order, so the indices in block.cells match positions in
    // model.nodes.
    for (const HexBlock::Lattice& p : block.lattice)
      model.AddNode(Point(p[0], p[1], p[2]));
    for (const std::vector<unsigned>& cell : block.cells)
    {
      std::vector<CNode*> nodes;
      for (unsigned n : cell)
        nodes.push_back(model.nodes[n]);
      model.AddElement(nodes, model.Family("Lagrange3D_8"));
    }
    // Held in x and y only, the block is free to move in z, so every thread count must fail.
    HoldFaces(model, 1 | 2);
    try
    {
      model.Solve();
      ADD_FAILURE() << "the block was solved on " << threads << " threads";
    }
    catch (const CFEException& error)
    {
      messages.push_back(error.what());
    }
  }
  ASSERT_EQ(messages.size(), 4u);
  // Only the first message's content is checked. The loop then requires every other thread count's
  // text to equal it.
  EXPECT_NE(messages[0].find("(uz of node "), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("no support holds the model in z"), std::string::npos) << messages[0];
  for (const std::string& message : messages)
    EXPECT_EQ(message, messages[0]);
}

} // namespace
