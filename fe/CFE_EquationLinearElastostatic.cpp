#include "fe/CFE_EquationLinearElastostatic.h"

#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CLargeMatrix.h"
#include "fe/CNode.h"

#include <cmath>
#include <iomanip>
#include <ostream>

CFE_EquationLinearElastostatic::CFE_EquationLinearElastostatic(
    const std::vector<CNode*>& nodes, std::vector<CFiniteElement*>* elements, CLargeMatrix* matrix)
    : CFE_Equation(nodes), stiffness(matrix, elements), rhs(1, 1), solution(1, 1)
{
}

void CFE_EquationLinearElastostatic::NumberDOFs()
{
  DOFs.clear();
  for (CNode* node : nodes)
  {
    for (CDOF* dof : node->dofs)
    {
      dof->equationNumber = static_cast<int>(DOFs.size());
      DOFs.push_back(dof);
    }
  }
}

void CFE_EquationLinearElastostatic::Initialize()
{
  NumberDOFs();
  stiffness.Initialize(static_cast<unsigned>(DOFs.size()));
}

void CFE_EquationLinearElastostatic::Assemble()
{
  stiffness.Assemble();
  const unsigned n = static_cast<unsigned>(DOFs.size());
  rhs.Resize(n, 1);
  solution.Resize(n, 1);
  stiffness.ApplyBoundaryConditions(DOFs, rhs);
  BuildRightHandSide();
}

void CFE_EquationLinearElastostatic::BuildRightHandSide()
{
  const double penalty = stiffness.matrix->GetPenalty();
  for (std::size_t i = 0; i < DOFs.size(); ++i)
  {
    const CDOF* dof = DOFs[i];
    if (dof->fixed)
    {
      rhs[i] = dof->value * penalty;
    }
    else
    {
      rhs[i] = rhs[i] + dof->value;
    }
  }
}

void CFE_EquationLinearElastostatic::SetFixedDOF(int i, double v)
{
  DOFs[i]->value = v;
  DOFs[i]->fixed = true;
}

void CFE_EquationLinearElastostatic::AddLoad(int i, double v)
{
  rhs[i] = rhs[i] + v;
}

void CFE_EquationLinearElastostatic::Solve()
{
  if (!stiffness.matrix->Decompose())
  {
    throw CFEException("Matrix decomposition failed");
  }
  const CDenseMatrix b(rhs);
  stiffness.Solve(b, solution);
  // An overflow in the substitutions (a huge load on a soft model) gives inf or nan; the DOFs
  // keep their previous values, as after a failed decomposition, so nothing shows them.
  for (std::size_t i = 0; i < DOFs.size(); ++i)
  {
    if (!std::isfinite(solution[i]))
    {
      throw CFEException("Solution is not finite");
    }
  }
  for (std::size_t i = 0; i < DOFs.size(); ++i)
  {
    DOFs[i]->solution = solution[i];
  }
}

void CFE_EquationLinearElastostatic::PrintResults(std::ostream& os)
{
  const std::ios_base::fmtflags adjust = os.flags() & std::ios_base::adjustfield;
  os << std::right;
  os << "\n *** L I N E A R   E L A S T O S T A T I C   R E S U L T S ***\n\n";
  os << " *** NODAL DISPLACEMENTS ***\n";
  os << std::setw(10) << "Number" << std::setw(20) << "ux" << std::setw(20) << "uy" << std::setw(20)
     << "uz"
     << "\n";
  for (std::size_t i = 0; i < nodes.size(); ++i)
  {
    os << std::setw(10) << static_cast<unsigned>(i);
    const std::vector<CDOF*>& dofs = nodes[i]->dofs;
    for (std::size_t k = 0; k < 3; ++k)
    {
      if (k < dofs.size())
      {
        os << std::setw(20) << dofs[k]->solution;
      }
      else
      {
        os << std::setw(20) << "";
      }
    }
    os << "\n";
  }
  os.setf(adjust, std::ios_base::adjustfield);
}
