#pragma once

#include "fe/CFiniteElement.h"

#include <string>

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
  // element has no material, and CJacobianException when a solid element is flat at its own
  // scale or folds at a point of the set, or when its determinant leaves a double's normal
  // range: a mirrored element, negative everywhere, passes.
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

  // A Jacobian whose condition number exceeds this is flat at its own scale: the element is
  // ten billion times longer than it is thick at the point (a cube with a corner pulled a
  // million edges away is at most 3e6 and solves; sheared into its base plane to 1e-12, 2e12).
  static constexpr double FlatCondition = 1e10;

  // Not owned; usually shared by many elements.
  CShapeFunctions* shapeFunctions;

protected:
  // What CheckJacobian carries from one integration point to the next.
  struct JacobianWatch
  {
    // The sign of det J at point 0, against which the later points are read.
    bool firstNegative = false;
    long double firstDeterminant = 0.0L;
    // The first point's "too large" or "too small" fault, thrown after the last point, since a
    // flat or folded element is that at every scale and is told first.
    std::string sizeFault;
  };
  // Throws CJacobianException when J, the Jacobian at point `index` of the set, is flat at the
  // element's own scale or differs in the sign of its determinant from point 0's; records in
  // `watch` a determinant beyond a double's normal range.
  static void CheckJacobian(const CDenseMatrix& J, unsigned index, const CSetOfGaussPoints* set,
                            JacobianWatch& watch);

  // B and J at the natural point p, as GetStrainDerivMatrix and GetJacobian give them; an
  // element may compute both at once in the caller's scratch matrices, so that the integration
  // loop takes no storage per point.
  virtual void GetStrainDerivAndJacobian(const CDenseMatrix& p, CDenseMatrix& B, CDenseMatrix& J,
                                         CDenseMatrix& scratch1, CDenseMatrix& scratch2) const;
};
