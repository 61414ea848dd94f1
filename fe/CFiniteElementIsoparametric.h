#pragma once

#include "fe/CFiniteElement.h"

class CSetOfGaussPoints;
class CShapeFunctions;

// An element whose geometry is interpolated by its own shape functions: what follows from the
// isoparametric mapping alone (stiffness by Gauss integration, natural-to-global mapping and its
// inverse) lives here.
class CFiniteElementIsoparametric : public CFiniteElement
{
public:
  // The node count must equal the family's; the family is shared, not owned.
  CFiniteElementIsoparametric(const std::vector<CNode*>& nodes, CShapeFunctions* shapeFunctions);

  // Integrates B^T D B |det J| over the family's Gauss point set. Throws CFEException when the
  // element has no material, and CJacobianException when a solid element's determinant vanishes
  // or changes sign at a point of the set: a mirrored element, negative everywhere, passes.
  void GetStiffnessMatrix(CDenseMatrix& K) const override;
  void GetGlobalCoords(const CDenseMatrix& xi, CDenseMatrix& x) const override;
  // Newton's method from the natural origin, at most MaxLocalCoordsSteps corrections.
  void GetLocalCoords(const CDenseMatrix& x, CDenseMatrix& xi) const override;

  // J(r, c) = d(global coordinate c) / d(natural coordinate r); 3 x 3.
  virtual void GetJacobian(const CDenseMatrix& xi, CDenseMatrix& J) const = 0;

  // Corrections of GetLocalCoords before it gives up on a point.
  static constexpr int MaxLocalCoordsSteps = 50;
  // Every coordinate of a point GetLocalCoords cannot map: far outside any reference domain,
  // and finite, since a bounding box does not reject a NaN coordinate.
  static constexpr double UnmappedCoordinate = 1e30;

  // |det J| below this share of the product of J's row lengths counts as 0: the element is
  // flat, or nearly, at the point.
  static constexpr double FoldTolerance = 1e-10;

  // Not owned; usually shared by many elements.
  CShapeFunctions* shapeFunctions;

protected:
  // Throws CJacobianException when det, J's determinant at point `index` of the set, is 0 for
  // the element's size or differs in sign from firstDet, the determinant at point 0, which
  // it records when index is 0.
  static void CheckJacobian(const CDenseMatrix& J, double det, unsigned index,
                            const CSetOfGaussPoints* set, double& firstDet);

  // B and J at the natural point p, as GetStrainDerivMatrix and GetJacobian give them; an
  // element may compute both at once in the caller's scratch matrices, so that the integration
  // loop takes no storage per point.
  virtual void GetStrainDerivAndJacobian(const CDenseMatrix& p, CDenseMatrix& B, CDenseMatrix& J,
                                         CDenseMatrix& scratch1, CDenseMatrix& scratch2) const;
};
