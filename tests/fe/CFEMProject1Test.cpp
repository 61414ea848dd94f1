/*
 * Tests the project object, which holds nodes, shape function families, elements, materials,
 * solvers, equations, data fields and a molecular structure. The helpers push newly allocated
 * objects straight into those containers, and the destructor test expects the project to delete
 * them. Solve needs an equation, which BuildUniaxialCube supplies with its element, material and
 * solver before it creates DOFs and sets supports. LocateAtomsInElements fills elementBoxes,
 * atomLocations in atom order, and atomMap from atom to location. The tests also cover visitor
 * dispatch and how non-finite or boundary points are placed.
 */
#include "fe/CFEMProject1.h"

#include "fe/CDOF.h"
#include "fe/CDataField.h"
#include "fe/CFEException.h"
#include "fe/CFE_EquationLinearElastostatic.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsLinear.h"
#include "fe/CSkyLineCholesky.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

CNode* AddNode(CFEMProject1& project, double x, double y, double z)
{
  project.nodes.push_back(new CNode(Point(x, y, z)));
  // Nodes are numbered by their index in project.nodes, starting at 0.
  project.nodes.back()->number = static_cast<unsigned>(project.nodes.size() - 1);
  return project.nodes.back();
}

template <typename Family> CShapeFunctions* AddFamily(CFEMProject1& project)
{
  project.shapeFunctions.push_back(new Family);
  return project.shapeFunctions.back();
}

// A unit cube of the 8-node family with its lower corner at (x0, 0, 0).
CFiniteElement* AddCube(CFEMProject1& project, CShapeFunctions* family, double x0)
{
  // The bottom face z = 0 comes first as a loop, then the top face in the same order.
  static const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  std::vector<CNode*> nodes;
  for (const auto& c : corners)
  {
    nodes.push_back(AddNode(project, x0 + c[0], c[1], c[2]));
  }
  project.elements.push_back(new CFiniteElementIsoparametricSolid(nodes, family));
  return project.elements.back();
}

CFiniteElement* AddElement(CFEMProject1& project, CShapeFunctions* family,
                           const std::vector<std::vector<double>>& corners)
{
  std::vector<CNode*> nodes;
  for (const auto& c : corners)
  {
    nodes.push_back(AddNode(project, c[0], c[1], c[2]));
  }
  project.elements.push_back(new CFiniteElementIsoparametricSolid(nodes, family));
  return project.elements.back();
}

CAtom* AddAtom(CFEMProject1& project, double x, double y, double z)
{
  // The atom type "H" is created once, on the first atom added.
  if (project.molecularStructure.types.count("H") == 0)
  {
    project.molecularStructure.types["H"] = new CAtomType;
  }
  return project.molecularStructure.AddAtom("H", Point(x, y, z));
}

// The unit cube with rollers on x = 0, y = 0 and z = 0 and 0.25 downwards on each top node:
// uniform stress -1, exact for the 8-node element.
void BuildUniaxialCube(CFEMProject1& project)
{
  CShapeFunctions* family = AddFamily<CShapeFunctionsLagrange3D_8>(project);
  CFiniteElement* element = AddCube(project, family, 0.0);
  project.materials["steel"] = new CMaterialSolidIsotropic(1000.0, 0.25);
  element->material = project.materials["steel"];
  project.solvers.push_back(new CSkyLineCholesky);
  project.equations.push_back(
      new CFE_EquationLinearElastostatic(project.nodes, &project.elements, project.solvers[0]));
  // The element's DOFs are created, then the equation is initialized, before FindDOF looks DOFs
  // up.
  element->CreateDOFs();
  project.equations[0]->Initialize();
  for (CNode* node : project.nodes)
  {
    for (int kind = 0; kind < 3; ++kind)
    {
      // A node at 0 in a direction gets a roller in that direction, so corner 0 is fixed in all
      // three.
      if (node->coordinates(kind, 0) == 0.0)
      {
        node->FindDOF(kind)->fixed = true;
      }
    }
    if (node->coordinates(2, 0) == 1.0)
    {
      // The four top nodes at 0.25 each make a total of 1 over the unit face, which is the stress
      // of -1.
      node->FindDOF(2)->value = -0.25;
    }
  }
}

TEST(CFEMProject1, SolveWithoutAnEquationSaysOnlyNativeModelsCarryOne)
{
  CFEMProject1 project;
  AddCube(project, AddFamily<CShapeFunctionsLagrange3D_8>(project), 0.0);
  CoutCapture capture;
  try
  {
    project.Solve();
    FAIL() << "no exception";
  }
  catch (const CFEException& e)
  {
    EXPECT_STREQ(e.what(), "FE exception:No equation to solve: only models read from the native "
                           "format carry an equation");
  }
  // Nothing is printed before the throw.
  EXPECT_EQ(capture.Text(), "");
}

TEST(CFEMProject1, SolveWritesItsProgressAndTheDisplacements)
{
  CFEMProject1 project;
  BuildUniaxialCube(project);
  CoutCapture capture;
  project.Solve();
  // This is the exact progress text, with no line break after the first "OK".
  EXPECT_EQ(capture.Text(), "OK\nsolving mEquations...building...solving...");
  std::vector<double> first;
  for (CNode* node : project.nodes)
  {
    const CDenseMatrix& x = node->coordinates;
    // With E = 1000 and nu = 0.25 a stress of -1 gives a strain of -1 / 1000 in z and 0.25 / 1000
    // laterally, so the displacement is the strain times the coordinate.
    EXPECT_NEAR(node->FindDOF(0)->solution, 0.25e-3 * x(0, 0), 1e-12);
    EXPECT_NEAR(node->FindDOF(1)->solution, 0.25e-3 * x(1, 0), 1e-12);
    EXPECT_NEAR(node->FindDOF(2)->solution, -1e-3 * x(2, 0), 1e-12);
    for (CDOF* dof : node->dofs)
    {
      first.push_back(dof->solution);
    }
  }
  project.Solve();
  std::vector<double> second;
  for (CNode* node : project.nodes)
  {
    for (CDOF* dof : node->dofs)
    {
      second.push_back(dof->solution);
    }
  }
  // A second Solve must give the same solutions, not add to the previous ones.
  EXPECT_EQ(first, second);
}

TEST(CFEMProject1, SolvePassesOnAFailedDecompositionAndKeepsTheSolutions)
{
  CFEMProject1 project;
  BuildUniaxialCube(project);
  for (CNode* node : project.nodes)
  {
    for (CDOF* dof : node->dofs)
    {
      // With every DOF free nothing holds the cube, so the decomposition fails.
      dof->fixed = false;
      dof->solution = 42.0;
    }
  }
  CoutCapture capture;
  EXPECT_THROW(
      {
        try
        {
          project.Solve();
        }
        catch (const CFEException& e)
        {
          // Node 5 is the corner (1, 0, 1); equation 17 fits numbering three per node in node
          // order: 3 * 5 + 2.
          EXPECT_STREQ(e.what(), "FE exception:Matrix decomposition failed at equation 17 (uz of "
                                 "node 5 at 1, 0, 1): no support holds the model in x, y or z, so "
                                 "it can move as a rigid body; fix ux, uy and uz on at least one "
                                 "node (\"ux 0\", \"uy 0\" and \"uz 0\" under a node selection of "
                                 "the ndof section)");
          throw;
        }
      },
      CFEException);
  for (CNode* node : project.nodes)
  {
    for (CDOF* dof : node->dofs)
    {
      // The failed solve leaves the solutions set before it.
      EXPECT_EQ(dof->solution, 42.0);
    }
  }
}

// Records each project it is asked to visit.
class ProjectVisitor : public CVisitor<CFEMProject1, void>
{
public:
  void Visit(CFEMProject1& project) override { visited.push_back(&project); }
  std::vector<CFEMProject1*> visited;
};

// A visitor for another type, to which the project's Accept must not dispatch.
class NumberVisitor : public CVisitor<int, void>
{
public:
  void Visit(int&) override { ++calls; }
  int calls = 0;
};

TEST(CFEMProject1, AcceptVisitsOnlyWithAProjectVisitor)
{
  CFEMProject1 project;
  ProjectVisitor projectVisitor;
  NumberVisitor numberVisitor;
  CBaseVisitor& asBase = projectVisitor;
  // Passed as the base visitor, the project still finds the visitor for its own type.
  project.Accept(asBase);
  project.Accept(numberVisitor);
  ASSERT_EQ(projectVisitor.visited.size(), 1u);
  EXPECT_EQ(projectVisitor.visited[0], &project);
  EXPECT_EQ(numberVisitor.calls, 0);
}

TEST(CFEMProject1, ElementBoxesSpanEachElementsNodes)
{
  CFEMProject1 project;
  CShapeFunctions* hex = AddFamily<CShapeFunctionsLagrange3D_8>(project);
  AddCube(project, hex, 0.0);
  AddCube(project, hex, 3.0);
  project.ComputeElementBoxes();
  // A second call must replace the boxes, not append two more.
  project.ComputeElementBoxes();
  ASSERT_EQ(project.elementBoxes.size(), 2u);
  // The second cube's box spans [3, 4] in x, bounds included; 2.9 and 1.01 fall outside the
  // respective boxes.
  EXPECT_TRUE(project.elementBoxes[1].Contains(Point(3.0, 0.0, 1.0)));
  EXPECT_TRUE(project.elementBoxes[1].Contains(Point(4.0, 1.0, 0.5)));
  EXPECT_FALSE(project.elementBoxes[1].Contains(Point(2.9, 0.5, 0.5)));
  EXPECT_FALSE(project.elementBoxes[0].Contains(Point(1.01, 0.5, 0.5)));
}

TEST(CFEMProject1, NothingIsLocatedWithoutAtomsOrElements)
{
  CFEMProject1 noAtoms;
  AddCube(noAtoms, AddFamily<CShapeFunctionsLagrange3D_8>(noAtoms), 0.0);
  noAtoms.LocateAtomsInElements();
  EXPECT_TRUE(noAtoms.atomLocations.empty());
  EXPECT_TRUE(noAtoms.atomMap.empty());

  CFEMProject1 noElements;
  AddAtom(noElements, 0.5, 0.5, 0.5);
  noElements.LocateAtomsInElements();
  EXPECT_TRUE(noElements.atomLocations.empty());
  EXPECT_TRUE(noElements.atomMap.empty());
}

TEST(CFEMProject1, AtomOnASharedFaceGoesToTheFirstElement)
{
  CFEMProject1 project;
  CShapeFunctions* hex = AddFamily<CShapeFunctionsLagrange3D_8>(project);
  AddCube(project, hex, 0.0);
  AddCube(project, hex, 1.0);
  // x = 1 is the face the two cubes share, and the first element must win.
  CAtom* onFace = AddAtom(project, 1.0, 0.5, 0.25);
  CAtom* inSecond = AddAtom(project, 1.5, 0.5, 0.5);
  CAtom* outside = AddAtom(project, 2.5, 0.5, 0.5);
  project.LocateAtomsInElements();
  ASSERT_EQ(project.atomLocations.size(), 2u);
  const CAtomLocation* face = project.atomMap.at(onFace);
  EXPECT_EQ(face->element, project.elements[0]);
  EXPECT_EQ(face->box, &project.elementBoxes[0]);
  EXPECT_EQ(face->atom, onFace);
  // The first cube's natural coordinates are 2x - 1 per axis, so (1, 0.5, 0.25) maps to (1, 0,
  // -0.5).
  EXPECT_NEAR(face->naturalCoordinates[0], 1.0, 1e-12);
  EXPECT_NEAR(face->naturalCoordinates[1], 0.0, 1e-12);
  EXPECT_NEAR(face->naturalCoordinates[2], -0.5, 1e-12);
  EXPECT_EQ(project.atomMap.at(inSecond)->element, project.elements[1]);
  EXPECT_EQ(project.atomLocations[1], project.atomMap.at(inSecond));
  // An atom outside every element gets no location, so only two are stored.
  EXPECT_EQ(project.atomMap.count(outside), 0u);
}

TEST(CFEMProject1, AtomWithANonFiniteCoordinateIsNeverInside)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CFEMProject1 project;
  AddCube(project, AddFamily<CShapeFunctionsLagrange3D_8>(project), 0.0);
  AddElement(project, AddFamily<CShapeFunctionsLagrange3D_4>(project),
             {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // Boxes pass NaN coordinates, as the bounding box tests show, so rejecting these atoms falls to
  // each element's own inside test, for both the cube and the tetrahedron.
  AddAtom(project, nan, 0.5, 0.5);
  AddAtom(project, 0.5, nan, nan);
  AddAtom(project, inf, 0.5, 0.5);
  project.LocateAtomsInElements();
  EXPECT_TRUE(project.atomLocations.empty());
  EXPECT_TRUE(project.atomMap.empty());
}

struct SimplexCase
{
  const char* name;
  double x, y, z;
  bool inside;
};

class TetrahedronDomain : public testing::TestWithParam<SimplexCase>
{
};

// Points inside the tetrahedron's box; the cube [-1, 1]^3 would take all of them.
TEST_P(TetrahedronDomain, AcceptsOnlyPointsOfTheTetrahedron)
{
  const SimplexCase& c = GetParam();
  CFEMProject1 project;
  AddElement(project, AddFamily<CShapeFunctionsLagrange3D_4>(project),
             {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}});
  CAtom* atom = AddAtom(project, c.x, c.y, c.z);
  project.LocateAtomsInElements();
  ASSERT_EQ(project.atomMap.count(atom), c.inside ? 1u : 0u);
  if (c.inside)
  {
    const CDenseMatrix& xi = project.atomMap.at(atom)->naturalCoordinates;
    // The vertices lie at 0 and 2 on each axis, so the natural coordinates are the physical ones
    // halved.
    EXPECT_NEAR(xi[0], c.x / 2, 1e-12);
    EXPECT_NEAR(xi[1], c.y / 2, 1e-12);
    EXPECT_NEAR(xi[2], c.z / 2, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Points, TetrahedronDomain,
    testing::Values(SimplexCase{"Interior", 0.2, 0.4, 0.6, true},
                    SimplexCase{"Vertex", 0, 0, 0, true}, SimplexCase{"FarVertex", 0, 0, 2, true},
                    SimplexCase{"SlantedFace", 2.0 / 3, 2.0 / 3, 2.0 / 3, true},
                    SimplexCase{"Edge", 1, 1, 0, true},
                    SimplexCase{"BeyondSlantedFace", 1.2, 1.2, 0.2, false},
                    SimplexCase{"JustBeyondSlantedFace", 0.7, 0.7, 0.61, false},
                    SimplexCase{"OppositeCorner", 2, 2, 2, false}),
    [](const testing::TestParamInfo<SimplexCase>& info) { return std::string(info.param.name); });

class TriangleDomain : public testing::TestWithParam<SimplexCase>
{
};

TEST_P(TriangleDomain, AcceptsOnlyPointsOfTheTriangle)
{
  const SimplexCase& c = GetParam();
  CFEMProject1 project;
  AddElement(project, AddFamily<CShapeFunctionsLagrange2D_3>(project),
             {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  CAtom* atom = AddAtom(project, c.x, c.y, c.z);
  project.LocateAtomsInElements();
  // The hypotenuse is x + y = 1: 0.5 + 0.5 lies on it and 0.6 + 0.6 lies beyond it, as does
  // FarCorner, although it is inside the triangle's box.
  EXPECT_EQ(project.atomMap.count(atom), c.inside ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Points, TriangleDomain,
                         testing::Values(SimplexCase{"Interior", 0.2, 0.3, 0, true},
                                         SimplexCase{"OnHypotenuse", 0.5, 0.5, 0, true},
                                         SimplexCase{"BeyondHypotenuse", 0.6, 0.6, 0, false},
                                         SimplexCase{"FarCorner", 0.9, 0.9, 0, false}),
                         [](const testing::TestParamInfo<SimplexCase>& info)
                         { return std::string(info.param.name); });

// Counts the destructors of Counted objects; each test that reads it resets it first.
int destroyed = 0;

template <class Base> class Counted : public Base
{
public:
  using Base::Base;
  // The override shows that Base's destructor is virtual, so deleting through a base pointer
  // reaches this one.
  ~Counted() override { ++destroyed; }
};

TEST(CFEMProject1, DestructorDeletesEveryOwnedObject)
{
  destroyed = 0;
  auto* project = new CFEMProject1;
  project->shapeFunctions.push_back(new Counted<CShapeFunctionsLagrange3D_8>);
  project->shapeFunctions.push_back(new Counted<CShapeFunctionsLagrange3D_4>);
  std::vector<CNode*> nodes;
  for (int i = 0; i < 8; ++i)
  {
    nodes.push_back(AddNode(*project, i & 1, (i >> 1) & 1, (i >> 2) & 1));
  }
  nodes[0]->dofs.push_back(new Counted<CDOF_Ux>);
  project->elements.push_back(
      new Counted<CFiniteElementIsoparametricSolid>(nodes, project->shapeFunctions[0]));
  project->materials["used"] = new Counted<CMaterialSolidIsotropic>(1.0, 0.0);
  project->materials["unused"] = new Counted<CMaterialSolidIsotropic>(2.0, 0.0);
  project->solvers.push_back(new Counted<CSkyLineCholesky>);
  project->equations.push_back(new Counted<CFE_EquationLinearElastostatic>(
      project->nodes, &project->elements, project->solvers[0]));
  project->nodeData.push_back(new CDataField(8, 1));
  project->elementData.push_back(new CDataField(1, 3));
  AddAtom(*project, 0.5, 0.5, 0.5);
  project->LocateAtomsInElements();
  ASSERT_EQ(project->atomLocations.size(), 1u);
  EXPECT_EQ(destroyed, 0);
  delete project;
  // Eight counted objects: two families, one DOF, one element, two materials including the unused
  // one, one solver and one equation.
  EXPECT_EQ(destroyed, 8);
}

} // namespace
