#include "fe/CFEMatrix.h"

#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFiniteElement.h"
#include "fe/CJacobianException.h"
#include "fe/CLargeMatrix.h"
#include "fe/SolveMemory.h"

#include <new>
#include <stdexcept>
#include <string>

CFEMatrix::CFEMatrix(CLargeMatrix* matrix, std::vector<CFiniteElement*>* elements)
    : matrix(matrix), elements(elements)
{
}

CFEMatrix::~CFEMatrix() = default;

void CFEMatrix::ElementEquations(const CFiniteElement* element, std::vector<int>& equations)
{
  equations.clear();
  for (const CDOF* dof : element->DOFs)
  {
    equations.push_back(dof->equationNumber);
  }
}

void CFEMatrix::Initialize(unsigned n)
{
  try
  {
    BuildProfile(n);
  }
  catch (const std::bad_alloc&)
  {
    // The profile is not known yet: every column holds its diagonal at least.
    matrix->Free();
    throw MatrixOutOfMemory("sizing", n, SkylineBytes(n, n), true);
  }
  matrix->Allocate();
}

void CFEMatrix::BuildProfile(unsigned n)
{
  matrix->SetSize(n);
  std::vector<int> equations;
  for (const CFiniteElement* element : *elements)
  {
    ElementEquations(element, equations);
    matrix->AddElementProfile(equations);
  }
}

// The element loop stays on the calling thread: element matrices and every temporary of their
// integration live on the dense-matrix arena, which one thread owns and which any allocation
// may compact, moving the numbers under another thread's feet. Zero runs on all threads.
void CFEMatrix::Assemble()
{
  matrix->Zero();
  std::vector<int> equations;
  equations.reserve(elements->empty() ? 0 : elements->front()->DOFs.size());
  CDenseMatrix Ke;
  for (std::size_t e = 0; e < elements->size(); ++e)
  {
    const CFiniteElement* element = (*elements)[e];
    ElementEquations(element, equations);
    try
    {
      GetElementMatrix(element, Ke);
    }
    catch (const CJacobianException& error)
    {
      // The position is the element's number in the native format's element lists.
      throw CFEException("element " + std::to_string(e) + " " + error.GetFault());
    }
    matrix->AddElementMatrix(equations, Ke);
  }
  matrix->ComputePenalty();
}

void CFEMatrix::ApplyBoundaryConditions(const std::vector<CDOF*>& dofs, CDenseMatrix& rhs)
{
  for (std::size_t i = 0; i < dofs.size(); ++i)
  {
    const CDOF* dof = dofs[i];
    if (!dof->fixed)
    {
      continue;
    }
    if (dof->value != 0.0)
    {
      matrix->AddColumnTimes(rhs.Data(), static_cast<int>(i), -dof->value);
    }
    matrix->FixDOF(static_cast<int>(i));
  }
}

void CFEMatrix::Solve(const CDenseMatrix& rhs, CDenseMatrix& solution)
{
  matrix->Solve(rhs, solution);
}
