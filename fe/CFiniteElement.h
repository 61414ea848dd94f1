#pragma once

#include "fe/CDenseMatrix.h"

#include <vector>

class CDOF;
class CMaterial;
class CNode;

// An element of a mesh: its nodes, its material and its degrees of freedom, and the operations
// of linear elasticity that every element offers. Natural points and results are CDenseMatrix
// columns; every output argument is resized by the operation.
class CFiniteElement
{
public:
  explicit CFiniteElement(const std::vector<CNode*>& nodes);
  CFiniteElement(const CFiniteElement&) = delete;
  CFiniteElement& operator=(const CFiniteElement&) = delete;
  // Releases the two lists, not what they point to.
  virtual ~CFiniteElement();

  // No element class implements these four; they throw CFEException.
  virtual void GetShapeMatrix(const CDenseMatrix& xi, CDenseMatrix& N) const;
  virtual void GetStiffnessMatrix(CDenseMatrix& K) const = 0;
  virtual void GetElasticTangentMatrix(CDenseMatrix u, CDenseMatrix& Kt) const;
  virtual void GetElasticResidualVector(CDenseMatrix u, CDenseMatrix& r) const;
  // B, 6 x 3n, maps the local DOFs (3j + k for node j, kind k) to xx, yy, zz, xy, yz, zx strain.
  virtual void GetStrainDerivMatrix(const CDenseMatrix& xi, CDenseMatrix& B) const;
  // Gives every node its ux, uy and uz DOF unless it has them, and appends them to the DOF list.
  virtual void CreateDOFs() = 0;
  // One row per integration point: natural coordinates, global coordinates, strain, stress.
  virtual void GetGaussPointResults(CDenseMatrix& R) const = 0;
  virtual void GetStress(const CDenseMatrix& xi, CDenseMatrix& s) const = 0;
  virtual void GetStrain(const CDenseMatrix& xi, CDenseMatrix& e) const = 0;
  // The natural coordinates of the global point x; a point that cannot be mapped comes back
  // outside the reference domain.
  virtual void GetLocalCoords(const CDenseMatrix& x, CDenseMatrix& xi) const = 0;
  virtual void GetGlobalCoords(const CDenseMatrix& xi, CDenseMatrix& x) const = 0;
  virtual void GetDisplacement(const CDenseMatrix& xi, CDenseMatrix& u) const = 0;

  // Not owned; null until a reader assigns one.
  CMaterial* material = nullptr;
  // Not owned; in the node order of the element's family.
  std::vector<CNode*> nodes;
  // Not owned (the nodes own them); for each node in order its ux, uy and uz DOF.
  std::vector<CDOF*> DOFs;
};
