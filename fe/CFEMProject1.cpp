/*
 * Holds one model's lists, finds the element and natural coordinates of each atom, and starts the
 * solve. The project owns its list entries and deletes them in its destructor. Atom location runs
 * in two stages: a cheap test against each element's global bounding box, then a mapping to
 * natural coordinates that must fall inside that element's reference domain. Solve passes control
 * to the first equation in the list, which must be assembled before it is solved.
 */
#include "fe/CFEMProject1.h"

#include "fe/CDataField.h"
#include "fe/CFEException.h"
#include "fe/CFE_Equation.h"
#include "fe/CFiniteElementIsoparametric.h"
#include "fe/CLargeMatrix.h"
#include "fe/CMaterial.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsLinear.h"

#include <cmath>
#include <iostream>

namespace
{

// Slack for points on a face of a simplex, whose natural coordinates carry rounding.
constexpr double SimplexTolerance = 1e-9;

bool IsSimplexFamily(const CFiniteElement* element)
{
  // An element that is not isoparametric has no shape-function family, so it is never treated as a
  // simplex.
  const auto* isoparametric = dynamic_cast<const CFiniteElementIsoparametric*>(element);
  if (isoparametric == nullptr)
  {
    return false;
  }
  const CShapeFunctions* family = isoparametric->shapeFunctions;
  return dynamic_cast<const CShapeFunctionsLagrange2D_3*>(family) != nullptr ||
         dynamic_cast<const CShapeFunctionsLagrange3D_4*>(family) != nullptr;
}

int FamilyDimension(const CFiniteElement* element)
{
  const auto* isoparametric = dynamic_cast<const CFiniteElementIsoparametric*>(element);
  // An element that is not isoparametric counts as 3-D.
  return isoparametric != nullptr ? isoparametric->shapeFunctions->dimension : 3;
}

// Triangles and tetrahedra have their own reference domain: the cube around them would take
// points beyond their slanted face.
bool InReferenceDomain(const CFiniteElement* element, const CBoundingBox& naturalBox,
                       const CDenseMatrix& xi)
{
  for (unsigned i = 0; i < xi.Length(); ++i)
  {
    // A NaN or an infinity in any component rejects the point before either domain test is made.
    if (!std::isfinite(xi[i]))
    {
      return false;
    }
  }
  if (!IsSimplexFamily(element))
  {
    return naturalBox.Contains(xi);
  }
  // A 2-D family checks only its first two components. Example: (0.5, 0.5, 0.1) lies inside the
  // cube, but its sum of 1.1 puts it outside a tetrahedron; (0.3, 0.3, 0.3) sums to 0.9 and lies
  // inside.
  const unsigned dimension = static_cast<unsigned>(FamilyDimension(element));
  double sum = 0.0;
  for (unsigned i = 0; i < dimension && i < xi.Length(); ++i)
  {
    if (xi[i] < -SimplexTolerance)
    {
      return false;
    }
    sum += xi[i];
  }
  return sum <= 1.0 + SimplexTolerance;
}

} // namespace

CAtomLocation::CAtomLocation(CAtom* atom, CFiniteElement* element, CBoundingBox* box,
                             const CDenseMatrix& naturalCoordinates)
    : atom(atom), box(box), element(element), naturalCoordinates(naturalCoordinates)
{
}

// box(3) is an empty 3-D box that readers extend.
CFEMProject1::CFEMProject1() : molecularStructure("atoms.dat"), box(3) {}

CFEMProject1::~CFEMProject1()
{
  DeleteAll(nodes);
  DeleteAll(elements);
  DeleteAll(solvers);
  DeleteAll(equations);
  DeleteAll(shapeFunctions);
  DeleteAll(atomLocations);
  // Materials are values in a map, which DeleteAll cannot take, so they are deleted here one by
  // one.
  for (auto& entry : materials)
  {
    delete entry.second;
  }
  DeleteAll(unnamedMaterials);
  DeleteAll(nodeData);
  DeleteAll(elementData);
}

void CFEMProject1::Accept(CBaseVisitor& visitor)
{
  // A visitor that is not a project visitor is ignored without any error.
  if (auto* projectVisitor = dynamic_cast<CVisitor<CFEMProject1, void>*>(&visitor))
  {
    projectVisitor->Visit(*this);
  }
}

void CFEMProject1::ComputeElementBoxes()
{
  // Clearing first keeps box e paired with element e.
  elementBoxes.clear();
  elementBoxes.reserve(elements.size());
  for (const CFiniteElement* element : elements)
  {
    CBoundingBox elementBox(3);
    for (const CNode* node : element->nodes)
    {
      elementBox.Extend(node->coordinates);
    }
    elementBoxes.push_back(elementBox);
  }
}

void CFEMProject1::LocateAtomsInElements()
{
  ComputeElementBoxes();
  // The cube [-1, 1]^3 is built by extending an empty box with two opposite corners.
  CBoundingBox naturalBox(3);
  CDenseMatrix corner(3, 1);
  corner.Fill(-1.0);
  naturalBox.Extend(corner);
  corner.Fill(1.0);
  naturalBox.Extend(corner);

  CDenseMatrix xi;
  for (CAtom* atom : molecularStructure.atoms)
  {
    for (std::size_t e = 0; e < elements.size(); ++e)
    {
      // This is a cheap rejection before the Newton mapping in GetLocalCoords.
      if (!elementBoxes[e].Contains(atom->position))
      {
        continue;
      }
      // One xi is reused for every element, and GetLocalCoords resizes it.
      elements[e]->GetLocalCoords(atom->position, xi);
      if (InReferenceDomain(elements[e], naturalBox, xi))
      {
        // The first element in list order wins, so an atom on a face shared by two elements goes
        // to the lower-indexed one. An atom that no element holds gets no location and no entry in
        // atomMap.
        auto* location = new CAtomLocation(atom, elements[e], &elementBoxes[e], xi);
        atomLocations.push_back(location);
        atomMap[atom] = location;
        break;
      }
    }
  }
}

void CFEMProject1::Solve()
{
  // Only the native format carries an equation; say so before any progress text.
  if (equations.empty() || equations.front() == nullptr)
  {
    // The throw comes before any progress text is written.
    throw CFEException("No equation to solve: only models read from the native format carry "
                       "an equation");
  }
  std::cout << "OK" << std::endl << "solving mEquations..." << std::flush;
  std::cout << "building..." << std::flush;
  equations.front()->Assemble();
  std::cout << "solving..." << std::flush;
  equations.front()->Solve();
}
