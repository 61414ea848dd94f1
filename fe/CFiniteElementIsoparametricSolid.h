#pragma once

#include "fe/CFiniteElementIsoparametric.h"

// The isoparametric solid: three displacement DOFs per node (ux, uy, uz), six strain and six
// stress components. The only concrete element; any shape-function family serves.
class CFiniteElementIsoparametricSolid : public CFiniteElementIsoparametric
{
public:
  CFiniteElementIsoparametricSolid(const std::vector<CNode*>& nodes,
                                   CShapeFunctions* shapeFunctions);

  // Both return at once without effect.
  void GetElasticTangentMatrix(CDenseMatrix u, CDenseMatrix& Kt) const override;
  void GetElasticResidualVector(CDenseMatrix u, CDenseMatrix& r) const override;
  void GetStrainDerivMatrix(const CDenseMatrix& xi, CDenseMatrix& B) const override;
  void CreateDOFs() override;
  // Rows of 18 columns: natural coordinates, global coordinates, strain, stress. Throws
  // CFEException without a material or when a node lacks its displacement DOFs.
  void GetGaussPointResults(CDenseMatrix& R) const override;
  // Throws CFEException without a material; the strain's own conditions apply.
  void GetStress(const CDenseMatrix& xi, CDenseMatrix& s) const override;
  // Reads the DOF solutions from the nodes by kind; throws CFEException when a node of the
  // element lacks its ux, uy or uz DOF.
  void GetStrain(const CDenseMatrix& xi, CDenseMatrix& e) const override;
  // Reads the DOF solutions through the element's DOF list; throws CFEException when the list
  // does not hold three DOFs per node.
  void GetDisplacement(const CDenseMatrix& xi, CDenseMatrix& u) const override;
  void GetJacobian(const CDenseMatrix& xi, CDenseMatrix& J) const override;

  // Fills `tangent` (6 x 6) and replaces `pairMatrices` by six 6 x 6 matrices; the first two
  // arguments are not read. See the definition for what it evaluates.
  virtual void GetSpectralMatrices(const CDenseMatrix& xi, const CDenseMatrix& u,
                                   CDenseMatrix& tangent,
                                   std::vector<CDenseMatrix>& pairMatrices) const;

protected:
  // One derivative table (scratch1) gives both; scratch2 holds the inverse Jacobian.
  void GetStrainDerivAndJacobian(const CDenseMatrix& p, CDenseMatrix& B, CDenseMatrix& J,
                                 CDenseMatrix& scratch1, CDenseMatrix& scratch2) const override;

private:
  // The Jacobian from a table of natural derivatives, so B needs the table only once.
  void JacobianFromDerivatives(const CDenseMatrix& dN, CDenseMatrix& J) const;
  // Strain-displacement matrix from the derivative table and the inverted Jacobian.
  void FillStrainDerivMatrix(const CDenseMatrix& dN, const CDenseMatrix& Jinv,
                             CDenseMatrix& B) const;
  // u(3j + k) = solution of node j's DOF of kind k, 3 x (family node count) entries.
  void GatherNodalSolutions(const char* operation, CDenseMatrix& u) const;
  // Nodes that both the node list and the family have.
  unsigned MappedNodeCount() const;
};
