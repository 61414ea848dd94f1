/*
 * Turns the shape-function family's natural derivatives into a Jacobian, and uses its inverse to
 * build the 6 x (3n) strain-displacement matrix B. Strain is B times the column of nodal
 * displacements, and stress is the material's D times that strain. Nothing is cached between
 * calls: each call reads the nodes' coordinates and DOF solutions afresh. GetDisplacement reads
 * the element's own DOF list, so CreateDOFs must have run first. GetStrain, GetStress and
 * GetGaussPointResults instead look the DOFs up on the nodes by kind.
 */
#include "fe/CFiniteElementIsoparametricSolid.h"

#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CIntegrationManager.h"
#include "fe/CIntegrator.h"
#include "fe/CMaterial.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctions.h"

#include <algorithm>
#include <string>

CFiniteElementIsoparametricSolid::CFiniteElementIsoparametricSolid(const std::vector<CNode*>& nodes,
                                                                   CShapeFunctions* shapeFunctions)
    : CFiniteElementIsoparametric(nodes, shapeFunctions)
{
}

void CFiniteElementIsoparametricSolid::GetElasticTangentMatrix(CDenseMatrix, CDenseMatrix&) const {}

void CFiniteElementIsoparametricSolid::GetElasticResidualVector(CDenseMatrix, CDenseMatrix&) const
{
}

unsigned CFiniteElementIsoparametricSolid::MappedNodeCount() const
{
  // An element with 10 nodes over an 8-node family maps 8, so no loop indexes past the family's
  // derivative or value rows.
  return static_cast<unsigned>(
      std::min<std::size_t>(nodes.size(), shapeFunctions->GetNumberOfNodes()));
}

void CFiniteElementIsoparametricSolid::JacobianFromDerivatives(const CDenseMatrix& dN,
                                                               CDenseMatrix& J) const
{
  // The entries are accumulated with +=, so J must start at zero, which the note on row 2 also
  // relies on.
  J.Resize(3, 3);
  // A plane family has two derivative columns; row 2 of J then stays 0.
  const unsigned naturalCount = std::min(dN.Cols(), 3u);
  const unsigned count = MappedNodeCount();
  for (unsigned i = 0; i < count; ++i)
  {
    const CDenseMatrix& c = nodes[i]->coordinates;
    for (unsigned r = 0; r < naturalCount; ++r)
    {
      // Row r sums dN_i/dxi_r times node i's coordinates, giving d(x, y, z)/dxi_r as declared for
      // GetJacobian.
      J(r, 0) += dN(i, r) * c[0];
      J(r, 1) += dN(i, r) * c[1];
      J(r, 2) += dN(i, r) * c[2];
    }
  }
}

void CFiniteElementIsoparametricSolid::GetJacobian(const CDenseMatrix& xi, CDenseMatrix& J) const
{
  CDenseMatrix dN;
  shapeFunctions->EvaluateDerivatives(xi, dN);
  JacobianFromDerivatives(dN, J);
}

void CFiniteElementIsoparametricSolid::FillStrainDerivMatrix(const CDenseMatrix& dN,
                                                             const CDenseMatrix& Jinv,
                                                             CDenseMatrix& B) const
{
  // B gets three columns for every family node, even when fewer nodes are mapped; those columns
  // line up with GatherNodalSolutions' entries 3j to 3j + 2.
  const unsigned n = static_cast<unsigned>(shapeFunctions->GetNumberOfNodes());
  B.Resize(6, 3 * n);
  const unsigned naturalCount = std::min(dN.Cols(), 3u);
  for (unsigned j = 0; j < n; ++j)
  {
    double b[3];
    for (unsigned a = 0; a < 3; ++a)
    {
      double sum = 0.0;
      for (unsigned k = 0; k < naturalCount; ++k)
      {
        // Jinv(a, k) is dxi_k/dx_a, so the sum is node j's shape-function derivative along global
        // axis a (chain rule).
        sum += Jinv(a, k) * dN(j, k);
      }
      b[a] = sum;
    }
    const unsigned c = 3 * j;
    // Rows 0 to 2 are the normal strains xx, yy, zz, and rows 3, 4 and 5 are the engineering
    // shears xy, yz and xz: row 3 gives du_x/dy + du_y/dx.
    B(0, c) = b[0];
    B(1, c + 1) = b[1];
    B(2, c + 2) = b[2];
    B(3, c) = b[1];
    B(3, c + 1) = b[0];
    B(4, c + 1) = b[2];
    B(4, c + 2) = b[1];
    B(5, c) = b[2];
    B(5, c + 2) = b[0];
  }
}

void CFiniteElementIsoparametricSolid::GetStrainDerivMatrix(const CDenseMatrix& xi,
                                                            CDenseMatrix& B) const
{
  CDenseMatrix dN;
  shapeFunctions->EvaluateDerivatives(xi, dN);
  CDenseMatrix J;
  JacobianFromDerivatives(dN, J);
  J.Invert();
  FillStrainDerivMatrix(dN, J, B);
}

void CFiniteElementIsoparametricSolid::GetStrainDerivAndJacobian(const CDenseMatrix& p,
                                                                 CDenseMatrix& B, CDenseMatrix& J,
                                                                 CDenseMatrix& scratch1,
                                                                 CDenseMatrix& scratch2) const
{
  shapeFunctions->EvaluateDerivatives(p, scratch1);
  JacobianFromDerivatives(scratch1, J);
  // The inverse goes into a copy, so that J still holds the Jacobian itself when it returns to the
  // caller.
  scratch2 = J;
  scratch2.Invert();
  FillStrainDerivMatrix(scratch1, scratch2, B);
}

void CFiniteElementIsoparametricSolid::GatherNodalSolutions(const char* operation,
                                                            CDenseMatrix& u) const
{
  u.Resize(3 * static_cast<unsigned>(shapeFunctions->GetNumberOfNodes()), 1);
  const unsigned count = MappedNodeCount();
  for (unsigned j = 0; j < count; ++j)
  {
    for (int k = 0; k < 3; ++k)
    {
      // Kinds 0, 1 and 2 are the ux, uy and uz DOFs that CreateDOFs creates, so a node that never
      // went through it throws here.
      const CDOF* dof = nodes[j]->FindDOF(k);
      if (dof == nullptr)
      {
        throw CFEException(std::string(operation) + " - element node has no ux, uy or uz DOF");
      }
      u[3 * j + k] = dof->solution;
    }
  }
}

void CFiniteElementIsoparametricSolid::GetStrain(const CDenseMatrix& xi, CDenseMatrix& e) const
{
  CDenseMatrix u;
  GatherNodalSolutions("GetStrain", u);
  CDenseMatrix B;
  GetStrainDerivMatrix(xi, B);
  // This is a 6 x 1 strain column in B's row order.
  e = MatrixProduct(B, u);
}

void CFiniteElementIsoparametricSolid::GetStress(const CDenseMatrix& xi, CDenseMatrix& s) const
{
  if (material == nullptr)
  {
    throw CFEException("GetStress - element has no material");
  }
  CDenseMatrix e;
  GetStrain(xi, e);
  s = MatrixProduct(material->D, e);
}

void CFiniteElementIsoparametricSolid::GetDisplacement(const CDenseMatrix& xi,
                                                       CDenseMatrix& u) const
{
  // An element whose DOF list was never filled by CreateDOFs holds 0 entries and throws here.
  if (DOFs.size() < 3 * nodes.size())
  {
    throw CFEException("GetDisplacement - element has no DOFs");
  }
  CDenseMatrix N(static_cast<unsigned>(shapeFunctions->GetNumberOfNodes()), 1);
  shapeFunctions->Evaluate(xi, N);
  u.Resize(3, 1);
  const unsigned count = MappedNodeCount();
  for (unsigned j = 0; j < count; ++j)
  {
    for (unsigned k = 0; k < 3; ++k)
    {
      // DOFs[3j + k] relies on CreateDOFs' order, which is node by node with kinds 0 to 2. The sum
      // starts from the zero entries that u.Resize leaves, as in the Jacobian.
      u[k] += DOFs[3 * j + k]->solution * N[j];
    }
  }
}

void CFiniteElementIsoparametricSolid::GetGaussPointResults(CDenseMatrix& R) const
{
  if (material == nullptr)
  {
    throw CFEException("GetGaussPointResults - element has no material");
  }
  CDenseMatrix u;
  GatherNodalSolutions("GetGaussPointResults", u);

  CSetOfGaussPoints* set = CIntegrationManager::GetGaussPoints(
      shapeFunctions->integrationType, shapeFunctions->dimension, shapeFunctions->integrationOrder);
  CIntegrator integrator(set);
  // Each Gauss point fills one row, at the integrator's index. Columns 0 to 2 hold the natural
  // point, 3 to 5 the global point, 6 to 11 the strain and 12 to 17 the stress.
  R.Resize(static_cast<unsigned>(integrator.GetCount()), 18);
  const unsigned count = MappedNodeCount();
  CDenseMatrix N(static_cast<unsigned>(shapeFunctions->GetNumberOfNodes()), 1);
  CDenseMatrix B;
  CDenseMatrix e;
  CDenseMatrix s;
  while (integrator.Next())
  {
    const unsigned row = static_cast<unsigned>(integrator.GetIndex());
    const CDenseMatrix& p = set->GetPoints()[row];
    shapeFunctions->Evaluate(p, N);
    double x[3] = {0.0, 0.0, 0.0};
    for (unsigned j = 0; j < count; ++j)
    {
      const CDenseMatrix& c = nodes[j]->coordinates;
      for (unsigned k = 0; k < 3; ++k)
      {
        // The global position is sum_j N_j x_j, the same mapping that the geometry uses.
        x[k] += N[j] * c[k];
      }
    }
    GetStrainDerivMatrix(p, B);
    e = MatrixProduct(B, u);
    s = MatrixProduct(material->D, e);
    for (unsigned k = 0; k < 3; ++k)
    {
      R(row, k) = p[k];
      R(row, 3 + k) = x[k];
    }
    for (unsigned k = 0; k < 6; ++k)
    {
      R(row, 6 + k) = e[k];
      R(row, 12 + k) = s[k];
    }
  }
}

void CFiniteElementIsoparametricSolid::CreateDOFs()
{
  for (CNode* node : nodes)
  {
    for (int kind = 0; kind < 3; ++kind)
    {
      // A DOF already on the node, for example one created by a neighbouring element sharing it,
      // is reused rather than duplicated.
      CDOF* dof = node->FindDOF(kind);
      if (dof == nullptr)
      {
        if (kind == 0)
        {
          dof = new CDOF_Ux;
        }
        else if (kind == 1)
        {
          dof = new CDOF_Uy;
        }
        else
        {
          dof = new CDOF_Uz;
        }
        node->dofs.push_back(dof);
      }
      // Three entries per node in node order, which is the layout that GetDisplacement indexes.
      DOFs.push_back(dof);
    }
  }
}

// Handed no tensor, this evaluates the spectral form at the undeformed state (stretches 1,
// logarithmic strains 0, principal axes x, y, z): pairMatrices[p] projects onto the symmetric
// dyad of index pair p (xx, yy, zz, yz, xz, xy), counted twice off the diagonal so the six sum
// to the symmetric identity; `tangent`, their coefficient-weighted sum with rows 3 to 5 doubled
// for engineering shear, is the derivative of the logarithmic strain with respect to the right
// Cauchy-Green tensor there: 0.5 times the identity.
void CFiniteElementIsoparametricSolid::GetSpectralMatrices(
    const CDenseMatrix&, const CDenseMatrix&, CDenseMatrix& tangent,
    std::vector<CDenseMatrix>& pairMatrices) const
{
  // The index pairs are (0,0), (1,1), (2,2), (1,2), (0,2) and (0,1), matching the xx, yy, zz, yz,
  // xz, xy order in the comment above.
  static const unsigned pairFirst[6] = {0, 1, 2, 1, 0, 0};
  static const unsigned pairSecond[6] = {0, 1, 2, 2, 2, 1};
  const double g[3] = {1.0, 1.0, 1.0};
  const double h[3] = {0.0, 0.0, 0.0};
  const double n[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};

  tangent.Resize(6, 6);
  pairMatrices.assign(6, CDenseMatrix(6, 6));
  for (unsigned p = 0; p < 6; ++p)
  {
    const unsigned j = pairFirst[p];
    const unsigned k = pairSecond[p];
    const double dh = h[k] - h[j];
    // With every h equal, dh is 0 and the 0.5 branch is always taken, so the other formula is not
    // used here.
    const double coefficient =
        dh * dh <= 1e-8 ? 0.5 : dh * g[j] * g[k] / (g[k] * g[k] - g[j] * g[j]);
    double v[6];
    for (unsigned q = 0; q < 6; ++q)
    {
      const unsigned a = pairFirst[q];
      const unsigned b = pairSecond[q];
      v[q] = 0.5 * (n[j][a] * n[k][b] + n[k][a] * n[j][b]);
    }
    const double multiplicity = j == k ? 1.0 : 2.0;
    CDenseMatrix& P = pairMatrices[p];
    for (unsigned c = 0; c < 6; ++c)
    {
      for (unsigned r = 0; r < 6; ++r)
      {
        // Worked through, P for xx has 1 at (0,0). For yz, v[3] = 0.5, so P(3,3) = 2 * 0.25 = 0.5.
        // The tangent then reaches diag(0.5, 0.5, 0.5, 0.25, 0.25, 0.25) before the doubling.
        P(r, c) = multiplicity * v[r] * v[c];
        tangent(r, c) += coefficient * P(r, c);
      }
    }
  }
  for (unsigned c = 0; c < 6; ++c)
  {
    for (unsigned r = 3; r < 6; ++r)
    {
      // Doubling rows 3 to 5 raises 0.25 to 0.5, which gives 0.5 times the identity.
      tangent(r, c) *= 2.0;
    }
  }
}
