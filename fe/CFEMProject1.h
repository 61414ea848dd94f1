#pragma once

#include "fe/CBoundingBox.h"
#include "fe/CDenseMatrix.h"
#include "fe/CIntegrationManager.h"
#include "fe/CMolecularStructure.h"
#include "fe/LargestCoordinate.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class CAtom;
class CDataField;
class CFE_Equation;
class CFiniteElement;
class CLargeMatrix;
class CMaterial;
class CNode;
class CShapeFunctions;

// Root of the visitors a project accepts.
class CBaseVisitor
{
public:
  virtual ~CBaseVisitor() = default;
};

template <class T, typename R = void> class CVisitor : public CBaseVisitor
{
public:
  virtual R Visit(T& visited) = 0;
};

template <typename R = void> class CBaseVisitable
{
public:
  virtual ~CBaseVisitable() = default;
  virtual R Accept(CBaseVisitor& visitor) = 0;
};

// Where an atom of the project sits: the element that holds it and its natural coordinates.
class CAtomLocation
{
public:
  CAtomLocation(CAtom* atom, CFiniteElement* element, CBoundingBox* box,
                const CDenseMatrix& naturalCoordinates);
  CAtomLocation(const CAtomLocation&) = delete;
  CAtomLocation& operator=(const CAtomLocation&) = delete;

  CAtom* atom;
  // The element's entry in the project's element-box list.
  CBoundingBox* box;
  CFiniteElement* element;
  // 3 x 1, owned.
  CDenseMatrix naturalCoordinates;
};

// Everything one model file describes. The project owns every object its lists point to;
// readers, solver, scene and tree reach the lists directly.
class CFEMProject1 : public CBaseVisitable<void>
{
public:
  // Builds the molecular structure from "atoms.dat" in the working directory.
  CFEMProject1();
  CFEMProject1(const CFEMProject1&) = delete;
  CFEMProject1& operator=(const CFEMProject1&) = delete;
  ~CFEMProject1() override;

  void Accept(CBaseVisitor& visitor) override;

  // One 3-D box per element over its nodes, in element order.
  void ComputeElementBoxes();
  // Rebuilds the element boxes, then gives each atom the first element (in element order)
  // whose reference domain holds its natural coordinates.
  void LocateAtomsInElements();
  // Assembles and solves the first equation; progress text goes to standard output.
  // Throws CFEException when the project has no equation.
  void Solve();

  CMolecularStructure molecularStructure;
  CIntegrationManager integrationManager;
  std::string title;
  CBoundingBox box;
  std::vector<CShapeFunctions*> shapeFunctions;
  std::vector<CNode*> nodes;
  std::vector<CFiniteElement*> elements;
  std::map<std::string, CMaterial*> materials;
  // Materials the elements point to that have no entry in the named table (neutral files); owned.
  std::vector<CMaterial*> unnamedMaterials;
  std::vector<CLargeMatrix*> solvers;
  std::vector<CFE_Equation*> equations;
  std::vector<CBoundingBox> elementBoxes;
  std::vector<CAtomLocation*> atomLocations;
  // Values shared with atomLocations.
  std::map<CAtom*, CAtomLocation*> atomMap;
  std::vector<CDataField*> nodeData;
  std::vector<CDataField*> elementData;
  // Where the reader met the node coordinate of largest magnitude.
  LargestCoordinate largestCoordinate;
};

// Deletes every non-null entry in index order; the entries themselves are left as they are.
template <typename T> void DeleteAll(const std::vector<T*>& owned)
{
  for (std::size_t i = 0; i < owned.size(); ++i)
  {
    delete owned[i];
  }
}
