#include "fe/CFiniteElementIsoparametric.h"

#include "fe/CFEException.h"
#include "fe/CIntegrationManager.h"
#include "fe/CIntegrator.h"
#include "fe/CJacobianException.h"
#include "fe/CMaterial.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctions.h"
#include "fe/JacobianMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

CFiniteElementIsoparametric::CFiniteElementIsoparametric(const std::vector<CNode*>& nodes,
                                                         CShapeFunctions* shapeFunctions)
    : CFiniteElement(nodes), shapeFunctions(shapeFunctions)
{
}

void CFiniteElementIsoparametric::GetStiffnessMatrix(CDenseMatrix& K) const
{
  if (material == nullptr)
  {
    throw CFEException("GetStiffnessMatrix - element has no material");
  }
  const CDenseMatrix origin(3, 1);
  CDenseMatrix B;
  GetStrainDerivMatrix(origin, B);
  const unsigned m = B.Cols();
  K.Resize(m, m);

  CSetOfGaussPoints* set = CIntegrationManager::GetGaussPoints(
      shapeFunctions->integrationType, shapeFunctions->dimension, shapeFunctions->integrationOrder);
  const CDenseMatrix& D = material->D;
  const unsigned rows = B.Rows();
  const unsigned strideD = D.Rows();
  CDenseMatrix J;
  CDenseMatrix scratch1;
  CDenseMatrix scratch2;
  // (B^T D)^T, so that both factors of K's entries are read down contiguous columns; the sums
  // are those of Transpose(B) D, then times B, without the per-point temporaries.
  CDenseMatrix BtDt(rows, m);
  // A plane family's determinant is 0 by construction and its stiffness stays zero; only a
  // solid family's mapping can fold.
  const bool solid = shapeFunctions->dimension == 3;
  JacobianWatch watch;
  CIntegrator integrator(set);
  while (integrator.Next())
  {
    const CDenseMatrix& p = set->GetPoints()[integrator.GetIndex()];
    GetStrainDerivAndJacobian(p, B, J, scratch1, scratch2);
    const double det = J.Determinant();
    if (solid)
      CheckJacobian(J, static_cast<unsigned>(integrator.GetIndex()), set, watch);
    const double f = std::fabs(det) * integrator.GetWeight();
    const double* b = B.Data();
    const double* d = D.Data();
    double* bd = BtDt.Data();
    for (unsigned i = 0; i < m; ++i)
    {
      for (unsigned l = 0; l < rows; ++l)
      {
        double sum = 0.0;
        for (unsigned k = 0; k < rows; ++k)
        {
          sum += b[k + i * rows] * d[k + l * strideD];
        }
        bd[l + i * rows] = sum;
      }
    }
    double* k = K.Data();
    for (unsigned j = 0; j < m; ++j)
    {
      const double* bj = b + j * rows;
      for (unsigned i = 0; i < m; ++i)
      {
        const double* bdi = bd + i * rows;
        double sum = 0.0;
        for (unsigned l = 0; l < rows; ++l)
        {
          sum += bdi[l] * bj[l];
        }
        k[i + std::size_t(j) * m] += f * sum;
      }
    }
  }
  if (!watch.sizeFault.empty())
    throw CJacobianException(watch.sizeFault);
}

namespace
{
std::string PointText(const CSetOfGaussPoints* set, unsigned index)
{
  const CDenseMatrix& p = set->GetPoints()[index];
  std::ostringstream text;
  text << "integration point " << index << " (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
  return text.str();
}
} // namespace

// Four refusals, each of one cause. Flat (the determinant is 0, or the element is more than
// FlatCondition times longer than thick at the point) and folded (the determinant changes sign)
// are so at any scale and are told first. A determinant beyond a double's normal range at a
// sound shape is the coordinates' size alone: too large, or too small, for the stiffness's
// products to keep their digits. A very skewed element whose determinant is positive, normal
// and well conditioned solves, as a long thin box does, however near its edge vectors come to
// lying in one plane: that measure is said with a refusal, and decides none.
void CFiniteElementIsoparametric::CheckJacobian(const CDenseMatrix& J, unsigned index,
                                                const CSetOfGaussPoints* set, JacobianWatch& watch)
{
  const JacobianMeasure m = MeasureJacobian(J);
  std::ostringstream fault;
  if (!m.finite)
  {
    fault << "is too large for a double: its Jacobian overflows at " << PointText(set, index)
          << "; scale its coordinates down";
    throw CJacobianException(fault.str());
  }
  if (m.determinant == 0.0L)
  {
    fault << "is degenerate: its Jacobian determinant vanishes at " << PointText(set, index);
    throw CJacobianException(fault.str());
  }
  if (!(m.condition <= FlatCondition))
  {
    fault << "is degenerate: it is flat at its own scale at " << PointText(set, index) << ": about "
          << m.condition << " times longer than it is thick there (its Jacobian's "
          << "condition number), beyond " << FlatCondition << "; its determinant is "
          << m.determinant << " and its edge vectors' det J / (|a| |b| |c|) is "
          << std::fabs(m.coplanarity) << " (0 in one plane, 1 at right angles)";
    throw CJacobianException(fault.str());
  }
  const bool negative = m.determinant < 0.0L;
  if (index == 0)
  {
    watch.firstNegative = negative;
    watch.firstDeterminant = m.determinant;
  }
  else if (negative != watch.firstNegative)
  {
    fault << "is twisted: its Jacobian determinant is " << m.determinant << " at "
          << PointText(set, index) << " but " << watch.firstDeterminant << " at "
          << PointText(set, 0);
    throw CJacobianException(fault.str());
  }
  if (!watch.sizeFault.empty())
    return;
  const long double size = std::fabs(m.determinant);
  if (size > std::numeric_limits<double>::max())
    fault << "is too large for a double: its Jacobian determinant is " << m.determinant << " at "
          << PointText(set, index) << ", beyond the largest double ("
          << std::numeric_limits<double>::max() << "); scale its coordinates down";
  else if (size < std::numeric_limits<double>::min())
    fault << "is too small for a double: its Jacobian determinant is " << m.determinant << " at "
          << PointText(set, index) << ", below the smallest normal double ("
          << std::numeric_limits<double>::min() << "); scale its coordinates up";
  watch.sizeFault = fault.str();
}

void CFiniteElementIsoparametric::GetStrainDerivAndJacobian(const CDenseMatrix& p, CDenseMatrix& B,
                                                            CDenseMatrix& J, CDenseMatrix&,
                                                            CDenseMatrix&) const
{
  GetStrainDerivMatrix(p, B);
  GetJacobian(p, J);
}

void CFiniteElementIsoparametric::GetGlobalCoords(const CDenseMatrix& xi, CDenseMatrix& x) const
{
  CDenseMatrix N(static_cast<unsigned>(nodes.size()), 1);
  shapeFunctions->Evaluate(xi, N);
  x.Resize(xi.Length(), 1);
  const std::size_t count = std::min<std::size_t>(N.Length(), nodes.size());
  for (std::size_t i = 0; i < count; ++i)
  {
    const CDenseMatrix& c = nodes[i]->coordinates;
    for (unsigned k = 0; k < x.Length(); ++k)
    {
      x[k] += N[i] * c[k];
    }
  }
}

void CFiniteElementIsoparametric::GetLocalCoords(const CDenseMatrix& x, CDenseMatrix& xi) const
{
  const unsigned m = x.Length();
  xi.Resize(m, 1);
  CDenseMatrix s;
  CDenseMatrix J;
  CDenseMatrix Jt;
  CDenseMatrix d;
  bool converged = false;
  for (int step = 0; step < MaxLocalCoordsSteps; ++step)
  {
    GetGlobalCoords(xi, s);
    const CDenseMatrix r = MatrixDifference(x, s);
    GetJacobian(xi, J);
    // J holds d(global)/d(natural) row by row, so the mapping's derivative is its transpose;
    // stepping with J^-1 itself is Newton's method only where J happens to be symmetric.
    Jt = Transpose(J);
    Jt.Invert();
    d = MatrixProduct(Jt, r);
    for (unsigned k = 0; k < m; ++k)
    {
      xi[k] += d[k];
    }
    const double norm = d.Norm();
    if (!(norm > 1e-5))
    {
      converged = std::isfinite(norm);
      break;
    }
  }
  for (unsigned k = 0; k < m && converged; ++k)
  {
    converged = std::isfinite(xi[k]);
  }
  if (!converged)
  {
    xi.Fill(UnmappedCoordinate);
  }
}
