/*
 * Tests the linear elastostatic equation end to end. Small solid models are built over a
 * structured block of hexahedral or tetrahedral cells. The tests prescribe displacements and nodal
 * loads, solve, and compare each DOF's solution with a closed-form field, a dense inverse of one
 * element's free block, or beam theory. Build turns a HexBlock's lattice into nodes through a
 * placement callback and its cells into elements. A free DOF's value carries its load and a fixed
 * one's its prescribed displacement. Further tests cover reassembly, late loads, numbering,
 * failure messages that leave earlier solutions intact, and the printed results table.
 */
#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFE_EquationLinearElastostatic.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsLinear.h"
#include "tests/support/HexBlock.h"
#include "tests/support/Point.h"
#include "tests/support/SolidModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Nodes of the block placed by their grid point; cells are 8-node hexahedra or six
// tetrahedra each.
void Build(SolidModel& model, const HexBlock& block, bool tetrahedra,
           const std::function<CDenseMatrix(unsigned, unsigned, unsigned)>& place)
{
  // Nodes are added in lattice order, and the cell indices and block.Node lookups below rely on
  // model.nodes[n] being lattice point n.
  for (const HexBlock::Lattice& p : block.lattice)
  {
    model.AddNode(place(p[0], p[1], p[2]));
  }
  // Both families are looked up whatever the tetrahedra flag, so each model can hold either kind
  // of element.
  CShapeFunctions* hex = model.Family("Lagrange3D_8");
  CShapeFunctions* tet = model.Family("Lagrange3D_4");
  for (const std::vector<unsigned>& cell : block.cells)
  {
    if (!tetrahedra)
    {
      // The cell's node indices are passed in their stored order, which LinearBlock takes from the
      // 8-node family's node table.
      std::vector<CNode*> hexNodes;
      for (unsigned n : cell)
      {
        hexNodes.push_back(model.nodes[n]);
      }
      model.AddElement(hexNodes, hex);
      continue;
    }
    // Six tetrahedra round the diagonal from the cell's corner (0,0,0) to (1,1,1).
    const HexBlock::Lattice origin = block.lattice[cell[0]];
    auto corner = [&](const unsigned d[3]) {
      return model.nodes[block.Node({origin[0] + d[0], origin[1] + d[1], origin[2] + d[2]})];
    };
    // Each axis order is a path from (0,0,0) to (1,1,1) that raises one coordinate at a time. For
    // example {1, 0, 2} visits (0,0,0), (0,1,0), (1,1,0), (1,1,1), and those four corners make one
    // tetrahedron. The six orders give six tetrahedra that share the main diagonal and together
    // fill the cell.
    const unsigned axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : axes)
    {
      unsigned d[3] = {0, 0, 0};
      std::vector<CNode*> tetNodes{corner(d)};
      for (unsigned step = 0; step < 3; ++step)
      {
        d[order[step]] = 1;
        tetNodes.push_back(corner(d));
      }
      model.AddElement(tetNodes, tet);
    }
  }
}

// The shared block is built from the 8-node family's node table.
HexBlock LinearBlock(unsigned nx, unsigned ny, unsigned nz)
{
  // nx x ny x nz cells, so (nx+1)(ny+1)(nz+1) lattice points.
  return HexBlock(CShapeFunctionsLagrange3D_8(), nx, ny, nz);
}

// u = A x + b.
const double kGradient[3][3] = {{2e-3, -1e-3, 5e-4}, {1.5e-3, -2e-3, 1e-3}, {-5e-4, 3e-3, 1e-3}};
const double kShift[3] = {0.01, -0.005, 0.02};

// Component k of the affine field u = A x + b. Linear elements contain it exactly, so a solve with
// it on the boundary must return it everywhere.
double LinearField(const CDenseMatrix& x, unsigned k)
{
  return kShift[k] + kGradient[k][0] * x[0] + kGradient[k][1] * x[1] + kGradient[k][2] * x[2];
}

struct PatchCase
{
  const char* name;
  bool tetrahedra;
};

// Lets gtest print the case by its name in failure messages.
void PrintTo(const PatchCase& c, std::ostream* os)
{
  *os << c.name;
}

class PatchTest : public ::testing::TestWithParam<PatchCase>
{
};

TEST_P(PatchTest, BoundaryHeldAtLinearFieldGivesItInside)
{
  const HexBlock block = LinearBlock(3, 3, 3);
  SolidModel model;
  // A curved map of the whole block, with the interior nodes pushed off the grid as well.
  Build(model, block, GetParam().tetrahedra,
        [&](unsigned i, unsigned j, unsigned k)
        {
          double x = i, y = j, z = k;
          // Only interior nodes are jittered, each coordinate by a sine with its own phase, so
          // neighbouring nodes move differently and the cells are irregular.
          if (!block.OnBoundary({i, j, k}))
          {
            x += 0.23 * std::sin(1.0 + 3 * i + 5 * j + 7 * k);
            y += 0.21 * std::sin(2.0 + 7 * i + 3 * j + 5 * k);
            z += 0.19 * std::sin(3.0 + 5 * i + 7 * j + 3 * k);
          }
          // The quadratic terms also bend the boundary faces, so no cell is a box.
          return Point(x + 0.05 * y * z, y + 0.04 * x * x, z - 0.03 * x * y);
        });
  for (unsigned k = 0; k <= block.nz; ++k)
  {
    for (unsigned j = 0; j <= block.ny; ++j)
    {
      for (unsigned i = 0; i <= block.nx; ++i)
      {
        CNode* node = model.nodes[block.Node({i, j, k})];
        // The loop condition skips interior nodes entirely and fixes all three components of every
        // boundary node.
        for (int kind = 0; kind < 3 && block.OnBoundary({i, j, k}); ++kind)
        {
          Fix(node, kind, LinearField(node->coordinates, kind));
        }
      }
    }
  }
  model.Solve();

  // The largest field value over all nodes makes the 1e-8 tolerance relative.
  double scale = 0.0;
  for (const CNode* node : model.nodes)
  {
    for (unsigned k = 0; k < 3; ++k)
    {
      scale = std::max(scale, std::fabs(LinearField(node->coordinates, k)));
    }
  }
  unsigned interior = 0;
  for (const CNode* node : model.nodes)
  {
    // A node counts as interior when its ux DOF is free.
    interior += node->dofs[0]->fixed ? 0 : 1;
    for (unsigned k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(node->dofs[k]->solution, LinearField(node->coordinates, k), 1e-8 * scale);
    }
  }
  EXPECT_EQ(interior, 8u);
}

// The third argument names each instance after its case, giving test names ending in Hexahedra or
// Tetrahedra.
INSTANTIATE_TEST_SUITE_P(Elements, PatchTest,
                         ::testing::Values(PatchCase{"Hexahedra", false},
                                           PatchCase{"Tetrahedra", true}),
                         [](const ::testing::TestParamInfo<PatchCase>& info)
                         { return std::string(info.param.name); });

TEST(CFE_EquationTest, BarStretchedByPrescribedEndDisplacementHasUniformExactStrain)
{
  // Uniaxial stretch of a 4 x 1 x 1 bar. The exact field u = (e x, -nu e y, -nu e z) with e = 0.01
  // / 4 = 0.0025 is linear, so every node and every strain must match to round-off.
  const double length = 4.0;
  const double delta = 0.01;
  const double nu = 0.3;
  const HexBlock block = LinearBlock(4, 1, 1);
  SolidModel model(200.0, nu);
  Build(model, block, false,
        [&](unsigned i, unsigned j, unsigned k) { return Point(i * 1.0, j * 1.0, k * 1.0); });
  // Left face held in x, right face pulled to delta; three more constraints stop the rigid
  // motions without restraining the lateral contraction.
  for (unsigned k = 0; k <= 1; ++k)
  {
    for (unsigned j = 0; j <= 1; ++j)
    {
      // Only ux is held on the end faces; uy and uz stay free there so the section can contract.
      Fix(model.nodes[block.Node({0, j, k})], 0, 0.0);
      Fix(model.nodes[block.Node({block.nx, j, k})], 0, delta);
    }
  }
  // Together with the end faces' ux, these three remove all six rigid motions. Node (0,0,0) stops
  // the y and z translations, and uz at (0,1,0) stops rotation about x. The exact field is zero at
  // each of these DOFs, so they do not disturb it.
  Fix(model.nodes[block.Node({0, 0, 0})], 1, 0.0);
  Fix(model.nodes[block.Node({0, 0, 0})], 2, 0.0);
  Fix(model.nodes[block.Node({0, 1, 0})], 2, 0.0);
  model.Solve();

  // With nu = 0.3 the lateral strain is -0.3 * 0.0025 = -0.00075.
  const double strain = delta / length;
  for (const CNode* node : model.nodes)
  {
    const CDenseMatrix& x = node->coordinates;
    const double expected[3] = {strain * x[0], -nu * strain * x[1], -nu * strain * x[2]};
    for (unsigned k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(node->dofs[k]->solution, expected[k], 1e-12);
    }
  }
  // Strain order xx, yy, zz followed by the three shear terms, which are all zero for this field.
  const double expectedStrain[6] = {strain, -nu * strain, -nu * strain, 0.0, 0.0, 0.0};
  for (const CFiniteElement* element : model.elements)
  {
    // The element centre and a point on the face zeta = 1, in natural coordinates.
    for (const CDenseMatrix& xi : {Point(0, 0, 0), Point(-0.9, 0.4, 1.0)})
    {
      CDenseMatrix e;
      element->GetStrain(xi, e);
      for (unsigned k = 0; k < 6; ++k)
      {
        EXPECT_NEAR(e[k], expectedStrain[k], 1e-12);
      }
    }
  }
}

// One hexahedron, the face z = 0 held at 0, a load on node 6: the free DOFs must solve the
// element's own free block, computed here with a dense inverse.
TEST(CFE_EquationTest, SingleHexahedronWithFaceFixedSolvesItsFreeBlock)
{
  SolidModel model;
  // Corners 0 to 3 lie in z = 0, the face held below; the others are moved so the element is
  // irregular.
  const double corners[8][3] = {{0, 0, 0},   {1, 0, 0},     {1.1, 1, 0}, {0, 0.9, 0},
                                {0.1, 0, 1}, {1, 0.1, 1.2}, {1, 1, 1},   {0, 1, 0.9}};
  for (const auto& c : corners)
  {
    model.AddNode(c[0], c[1], c[2]);
  }
  CFiniteElement* element = model.AddElement(model.nodes, model.Family("Lagrange3D_8"));
  for (unsigned j = 0; j < 4; ++j)
  {
    for (int kind = 0; kind < 3; ++kind)
    {
      // Fixing nodes 0 to 3 fixes element DOFs 0 to 11, since element DOFs run node by node, three
      // per node.
      Fix(model.nodes[j], kind, 0.0);
    }
  }
  const double loads[3] = {0.5, -0.25, 2.0};
  for (int kind = 0; kind < 3; ++kind)
  {
    // Writing into value loads these DOFs because they are free.
    model.nodes[6]->FindDOF(kind)->value = loads[kind];
  }
  model.Solve();

  CDenseMatrix K;
  element->GetStiffnessMatrix(K);
  CDenseMatrix free(12, 12);
  for (unsigned a = 0; a < 12; ++a)
  {
    for (unsigned b = 0; b < 12; ++b)
    {
      // Rows and columns 12 to 23 belong to nodes 4 to 7, the free ones.
      free(a, b) = K(12 + a, 12 + b);
    }
  }
  free.Invert();
  CDenseMatrix f(12, 1);
  for (unsigned k = 0; k < 3; ++k)
  {
    // Node 6 is the third free node, so its loads sit at 3 * (6 - 4) = 6 to 8 of the free vector.
    f[6 + k] = loads[k];
  }
  const CDenseMatrix expected = MatrixProduct(free, f);
  // The norm of the expected displacements makes the tolerance relative.
  const double scale = expected.Norm();
  for (unsigned j = 0; j < 8; ++j)
  {
    for (unsigned k = 0; k < 3; ++k)
    {
      const double u = model.nodes[j]->dofs[k]->solution;
      if (j < 4)
      {
        // Fixed DOFs must come back exactly at their prescribed 0.
        EXPECT_EQ(u, 0.0);
      }
      else
      {
        EXPECT_NEAR(u, expected[3 * (j - 4) + k], 1e-10 * scale);
      }
    }
  }
}

TEST(CFE_EquationTest, AssemblingAgainGivesTheSameSolutionAndLateLoadsCount)
{
  SolidModel model;
  const HexBlock block = LinearBlock(2, 1, 1);
  Build(model, block, false,
        [](unsigned i, unsigned j, unsigned k) { return Point(i * 1.0, j * 1.0, k * 1.0); });
  for (unsigned k = 0; k <= 1; ++k)
  {
    for (unsigned j = 0; j <= 1; ++j)
    {
      for (int kind = 0; kind < 3; ++kind)
      {
        Fix(model.nodes[block.Node({0, j, k})], kind, 0.0);
      }
    }
  }
  // The far top corner is loaded downwards in z while the x = 0 face is clamped.
  CDOF* loaded = model.nodes[block.Node({2, 1, 1})]->FindDOF(2);
  loaded->value = -1.0;
  model.Solve();
  const double first = loaded->solution;
  // ASSERT stops the test if the deflection is not downwards, since the checks below compare
  // against it.
  ASSERT_LT(first, 0.0);
  model.Solve();
  // A second Solve must give the identical value, not merely a close one.
  EXPECT_EQ(loaded->solution, first);

  // A load added after assembly doubles the one load; the system is linear.
  CFE_EquationLinearElastostatic& equation = model.Equation();
  equation.Assemble();
  equation.AddLoad(loaded->equationNumber, -1.0);
  equation.Solve();
  // Twice the load must give twice the displacement.
  EXPECT_NEAR(loaded->solution, 2.0 * first, 1e-12 * std::fabs(first));
  EXPECT_EQ(equation.rhs[loaded->equationNumber], -2.0);
}

TEST(CFE_EquationTest, SetFixedDOFPrescribesItsValue)
{
  SolidModel model;
  const HexBlock block = LinearBlock(1, 1, 1);
  Build(model, block, false,
        [](unsigned i, unsigned j, unsigned k) { return Point(i * 1.0, j * 1.0, k * 1.0); });
  CFE_EquationLinearElastostatic& equation = model.Equation();
  // SetFixedDOF(i, v) indexes equation.DOFs, 8 nodes x 3 = 24 here; i = 5 gets 0.001 * 5 = 0.005.
  for (int i = 0; i < 24; ++i)
  {
    equation.SetFixedDOF(i, 0.001 * i);
  }
  EXPECT_TRUE(equation.DOFs[5]->fixed);
  EXPECT_EQ(equation.DOFs[5]->value, 0.005);
  model.Solve();
  for (int i = 0; i < 24; ++i)
  {
    // All DOFs are fixed, so the solve has nothing free and must return the prescribed values.
    EXPECT_NEAR(equation.DOFs[i]->solution, 0.001 * i, 1e-15);
  }
}

TEST(CFE_EquationTest, FailedSolveThrowsAndKeepsSolutions)
{
  struct Case
  {
    const char* name;
    double E;
    // On every free DOF of the top face; the bottom face is held when the load is not 0.
    double load;
    const char* message;
  };
  // Messages are compared character for character. In the second case, 1.34615 equals E (1 - nu) /
  // ((1 + nu)(1 - 2 nu)) = 0.7 / 0.52 for E = 1 and nu = 0.3.
  const Case cases[] = {
      {"negative modulus", -1.0, 0.0,
       "FE exception:Matrix decomposition failed at equation 0 (ux of node 0 at 0, 0, 0): element "
       "0 has a material out of range (E = -1 is out of range (E > 0))"},
      {"load that overflows", 1.0, 1e308,
       "FE exception:Solution is not finite: the displacements overflow a double, the loads "
       "being too large for the stiffness: the largest load, Px = 1e+308, bears on the "
       "material, whose elasticity matrix has entries of at most 1.34615; scale the loads down "
       "or the moduli up"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    SolidModel model(c.E, 0.3);
    const HexBlock block = LinearBlock(1, 1, 1);
    Build(model, block, false,
          [](unsigned i, unsigned j, unsigned k) { return Point(i * 1.0, j * 1.0, k * 1.0); });
    CFE_EquationLinearElastostatic& equation = model.Equation();
    for (CDOF* dof : equation.DOFs)
    {
      // 7.0 is a sentinel that shows whether a failed Solve wrote any solution.
      dof->solution = 7.0;
    }
    // The negative-modulus case leaves every DOF free and unloaded.
    if (c.load != 0.0)
    {
      for (unsigned j = 0; j < 4; ++j)
      {
        for (int kind = 0; kind < 3; ++kind)
        {
          Fix(model.nodes[j], kind, 0.0);
          // Nodes 4 to 7 form the top face and get 1e308 in each direction.
          model.nodes[j + 4]->FindDOF(kind)->value = c.load;
        }
      }
    }
    // Assemble is called outside the try, so the case fails outright if assembly itself throws.
    equation.Assemble();
    try
    {
      equation.Solve();
      // Reached only when Solve returns normally.
      ADD_FAILURE() << "no exception";
    }
    catch (const std::exception& e)
    {
      EXPECT_STREQ(e.what(), c.message);
    }
    for (const CDOF* dof : equation.DOFs)
    {
      EXPECT_EQ(dof->solution, 7.0);
    }
    std::ostringstream table;
    equation.PrintResults(table);
    // The printed table must show the kept 7.0 values, with no non-finite numbers from the failed
    // attempt.
    EXPECT_EQ(table.str().find("nan"), std::string::npos);
    EXPECT_EQ(table.str().find("inf"), std::string::npos);
  }
}

TEST(CFE_EquationTest, EquationWithoutDOFsSolvesNothing)
{
  SolidModel model;
  // A bare node has no DOFs, so the equation numbers nothing and the matrix stays empty.
  model.AddNode(0, 0, 0);
  CFE_EquationLinearElastostatic& equation = model.Equation();
  EXPECT_TRUE(equation.DOFs.empty());
  equation.Assemble();
  EXPECT_NO_THROW(equation.Solve());
  EXPECT_EQ(model.matrix.GetSize(), 0u);
}

TEST(CFE_EquationTest, NumberingFollowsNodesAndSkipsNodesWithoutDOFs)
{
  SolidModel model;
  CNode* first = model.AddNode(0, 0, 0);
  model.AddNode(1, 0, 0);
  CNode* third = model.AddNode(2, 0, 0);
  for (CNode* node : {first, third})
  {
    // DOFs are attached by hand to the first and third nodes only. The -5 stands in for a stale
    // number that numbering must overwrite.
    node->dofs = {new CDOF_Ux, new CDOF_Uy, new CDOF_Uz};
    for (CDOF* dof : node->dofs)
    {
      dof->equationNumber = -5;
    }
  }
  CFE_EquationLinearElastostatic& equation = model.Equation();
  ASSERT_EQ(equation.DOFs.size(), 6u);
  for (int i = 0; i < 6; ++i)
  {
    CNode* owner = i < 3 ? first : third;
    EXPECT_EQ(equation.DOFs[i], owner->dofs[i % 3]);
    // Numbers 0 to 5 follow node order, and the middle node without DOFs takes none.
    EXPECT_EQ(equation.DOFs[i]->equationNumber, i);
  }
  EXPECT_EQ(model.matrix.GetSize(), 6u);
}

std::string Blanks(std::size_t n)
{
  return std::string(n, ' ');
}

// Header text; the column titles are right-aligned in fields of 10 and 20 characters, the widths
// the row cases below use.
const std::string kTableHead = "\n *** L I N E A R   E L A S T O S T A T I C   R E S U L T S ***\n"
                               "\n *** NODAL DISPLACEMENTS ***\n" +
                               Blanks(4) + "Number" + Blanks(18) + "ux" + Blanks(18) + "uy" +
                               Blanks(18) + "uz\n";

TEST(CFE_EquationTest, PrintResultsWritesTheDisplacementTable)
{
  struct Case
  {
    const char* name;
    std::vector<std::vector<double>> solutions;
    int precision;
    std::string rows;
  };
  // Each row has a node number right-aligned in 10 characters and values in 20, so "-2.5" gets 16
  // blanks. Precision -1 leaves the stream default, which prints 1e-07. A missing DOF leaves 20
  // blanks, so a node with only ux gets 40 trailing blanks and an empty node 60.
  const Case cases[] = {
      {"two full nodes",
       {{1.0, -2.5, 0.125}, {1e-7, 3.0, 0.0}},
       -1,
       Blanks(9) + "0" + Blanks(19) + "1" + Blanks(16) + "-2.5" + Blanks(15) + "0.125\n" +
           Blanks(9) + "1" + Blanks(15) + "1e-07" + Blanks(19) + "3" + Blanks(19) + "0\n"},
      {"stream precision",
       {{3.14159265, 2.0 / 3.0, 100.0}},
       3,
       Blanks(9) + "0" + Blanks(16) + "3.14" + Blanks(15) + "0.667" + Blanks(17) + "100\n"},
      {"short nodes leave blank fields",
       {{0.5}, {}},
       -1,
       Blanks(9) + "0" + Blanks(17) + "0.5" + Blanks(40) + "\n" + Blanks(9) + "1" + Blanks(60) +
           "\n"},
  };
  for (const Case& c : cases)
  {
    SolidModel model;
    for (const std::vector<double>& values : c.solutions)
    {
      CNode* node = model.AddNode(0, 0, 0);
      for (std::size_t k = 0; k < values.size(); ++k)
      {
        // The DOF type is picked by position so DOF k lands in column k.
        CDOF* dof = k == 0   ? static_cast<CDOF*>(new CDOF_Ux)
                    : k == 1 ? static_cast<CDOF*>(new CDOF_Uy)
                             : new CDOF_Uz;
        dof->solution = values[k];
        node->dofs.push_back(dof);
      }
    }
    // The equation is built directly on the model's parts, not through model.Equation().
    CFE_EquationLinearElastostatic equation(model.nodes, &model.elements, &model.matrix);
    std::ostringstream out;
    if (c.precision > 0)
    {
      // The caller's stream precision must carry through to the values, as 3 gives 3.14 and 0.667.
      out << std::setprecision(c.precision);
    }
    equation.PrintResults(out);
    EXPECT_EQ(out.str(), kTableHead + c.rows) << c.name;
  }
}

// Tip deflection of a clamped cantilever, L = 10, square section h = 1, E = 1000, nu = 0, tip
// load P = 1 spread over the tip face, against P L^3 / (3 E I) = 4. Fully integrated hexahedra
// are too stiff in bending; meshes of 10 x 1 x 1, 20 x 2 x 2 and 40 x 4 x 4 cells must give
// ratios to beam theory within the bands below (computed: 0.670, 0.893, 0.975), each mesh
// cutting the shortfall 1 - ratio by at least 2.5 times.
TEST(CFE_EquationTest, CantileverTipDeflectionConvergesToBeamTheory)
{
  const double length = 10.0;
  const double load = 1.0;
  const double E = 1000.0;
  // P L^3 / (3 E I) with I = h^4 / 12 = 1/12 gives 1000 / 250 = 4.
  const double beam = load * length * length * length / (3.0 * E * (1.0 / 12.0));
  struct Mesh
  {
    unsigned nx, nyz;
    double low, high;
  };
  const Mesh meshes[] = {{10, 1, 0.65, 0.69}, {20, 2, 0.88, 0.91}, {40, 4, 0.965, 0.99}};
  double previous = 0.0;
  for (const Mesh& mesh : meshes)
  {
    SolidModel model(E, 0.0);
    const HexBlock block = LinearBlock(mesh.nx, mesh.nyz, mesh.nyz);
    const double step = 1.0 / mesh.nyz;
    Build(model, block, false,
          [&](unsigned i, unsigned j, unsigned k)
          { return Point(i * length / mesh.nx, j * step, k * step); });
    for (unsigned k = 0; k <= mesh.nyz; ++k)
    {
      for (unsigned j = 0; j <= mesh.nyz; ++j)
      {
        for (int kind = 0; kind < 3; ++kind)
        {
          Fix(model.nodes[block.Node({0, j, k})], kind, 0.0);
        }
      }
    }
    // Consistent loads of a uniform traction on the tip face's bilinear cells.
    const double cellLoad = -load / (mesh.nyz * mesh.nyz) / 4.0;
    for (unsigned k = 0; k < mesh.nyz; ++k)
    {
      for (unsigned j = 0; j < mesh.nyz; ++j)
      {
        for (unsigned c = 0; c < 4; ++c)
        {
          // c & 1 and c >> 1 step through the cell's four corners (0,0), (1,0), (0,1), (1,1) in j
          // and k.
          CNode* node = model.nodes[block.Node({mesh.nx, j + (c & 1), k + (c >> 1)})];
          node->FindDOF(2)->value += cellLoad;
        }
      }
    }
    model.Solve();
    double tip = 0.0;
    for (unsigned k = 0; k <= mesh.nyz; ++k)
    {
      for (unsigned j = 0; j <= mesh.nyz; ++j)
      {
        tip += model.nodes[block.Node({mesh.nx, j, k})]->FindDOF(2)->solution;
      }
    }
    // The mean deflection over the (nyz + 1)^2 tip nodes, divided by the beam value.
    const double ratio = -tip / ((mesh.nyz + 1) * (mesh.nyz + 1)) / beam;
    EXPECT_GT(ratio, mesh.low) << mesh.nx << " cells";
    EXPECT_LT(ratio, mesh.high) << mesh.nx << " cells";
    // Since previous starts at 0, the first mesh must have 1 - ratio < 0.4.
    EXPECT_LT(1.0 - ratio, (1.0 - previous) / 2.5) << mesh.nx << " cells";
    previous = ratio;
  }
}

} // namespace
