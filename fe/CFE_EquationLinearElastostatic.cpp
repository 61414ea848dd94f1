/*
 * Solves linear elastostatics in a fixed order of calls. Initialize numbers the DOFs node by node
 * and sizes the stiffness profile. Assemble refuses unusable models, builds the element
 * stiffnesses, zeroes rhs and solution, folds in the fixed DOFs and then the loads. Solve
 * decomposes, substitutes and checks that every result is finite before writing any result back
 * into the DOFs. Out-of-memory at each stage becomes a MatrixOutOfMemory naming the stage and the
 * bytes the matrix needs.
 */
#include "fe/CFE_EquationLinearElastostatic.h"

#include "fe/CDOF.h"
#include "fe/CFEException.h"
#include "fe/CFiniteElement.h"
#include "fe/CLargeMatrix.h"
#include "fe/CNode.h"
#include "fe/CSkyLineCholesky.h"
#include "fe/DecompositionFailure.h"
#include "fe/MessageText.h"
#include "fe/NonFiniteSolution.h"
#include "fe/PlaneElementRefusal.h"
#include "fe/SolveMemory.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <new>
#include <ostream>
#include <stdexcept>

namespace
{

// An element without a material has no stiffness: the solve is refused naming the first such
// element and, when the file is known, the assignment that left it out.
void RefuseElementsWithoutMaterial(const std::vector<CFiniteElement*>& elements,
                                   const CModelFilePlaces& places)
{
  // first starts past the end and takes the index of the first element without a material.
  // Example: if elements 2 and 5 lack one, first is 2, count is 2 and the text ends "have none)".
  std::size_t first = elements.size();
  std::size_t count = 0;
  for (std::size_t e = 0; e < elements.size(); ++e)
  {
    if (elements[e]->material == nullptr)
    {
      first = count == 0 ? e : first;
      ++count;
    }
  }
  if (count == 0)
  {
    return;
  }
  std::string text = "Cannot solve: element " + std::to_string(first) + " has no material (" +
                     std::to_string(count) + " of the " +
                     CountOf(elements.size(), "element", "elements") +
                     (count == 1 ? " has none)" : " have none)");
  // An empty assignment means the file place is unknown, so only general advice is given.
  if (places.assignment.empty())
  {
    text += "; give every element a material before solving";
  }
  else
  {
    text += ": the assignment '" + QuoteForMessage(places.assignment) + "' at line " +
            std::to_string(places.assignmentLine) + " of " + places.file +
            " gives its material only to the elements it lists, and the native format reads one "
            "assignment: list every element there ('" +
            QuoteForMessage(places.assignedMaterial) + " assignto all')";
  }
  throw CFEException(text);
}

} // namespace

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
      // A DOF's equation number is its position in the list, taken node by node in the node's DOF
      // order. Example: with three DOFs per node, node 1's second DOF is equation 4.
      dof->equationNumber = static_cast<int>(DOFs.size());
      DOFs.push_back(dof);
    }
  }
}

void CFE_EquationLinearElastostatic::Initialize()
{
  NumberDOFs();
  // This must follow NumberDOFs, because the profile is built from the equation numbers just
  // written.
  stiffness.Initialize(static_cast<unsigned>(DOFs.size()));
}

void CFE_EquationLinearElastostatic::Assemble()
{
  // Both refusals run before anything is zeroed or allocated.
  RefusePlaneElements(*stiffness.elements);
  RefuseElementsWithoutMaterial(*stiffness.elements, places);
  try
  {
    stiffness.Assemble();
    const unsigned n = static_cast<unsigned>(DOFs.size());
    // Resize zeroes rhs, which is why loads added before Assemble are lost.
    rhs.Resize(n, 1);
    solution.Resize(n, 1);
  }
  catch (const std::bad_alloc&)
  {
    throw MatrixOutOfMemory("assembling", stiffness.matrix->GetSize(), MatrixBytes());
  }
  // The order matters: rhs is zero here, the fixed columns then move into it, and
  // BuildRightHandSide adds the loads last.
  stiffness.ApplyBoundaryConditions(DOFs, rhs);
  BuildRightHandSide();
}

std::uint64_t CFE_EquationLinearElastostatic::MatrixBytes() const
{
  const CLargeMatrix& matrix = *stiffness.matrix;
  // A negative count is clamped to 0 before it is widened.
  return SkylineBytes(matrix.GetSize(), std::uint64_t(std::max(0, matrix.GetNNZ())));
}

void CFE_EquationLinearElastostatic::BuildRightHandSide()
{
  const double penalty = stiffness.matrix->GetPenalty();
  for (std::size_t i = 0; i < DOFs.size(); ++i)
  {
    const CDOF* dof = DOFs[i];
    if (dof->fixed)
    {
      // This overwrites whatever the fixed columns left in this row, so the penalty row yields the
      // prescribed value.
      rhs[i] = dof->value * penalty;
    }
    else
    {
      // For a free DOF, its value acts as the nodal load.
      rhs[i] = rhs[i] + dof->value;
    }
  }
}

void CFE_EquationLinearElastostatic::SetFixedDOF(int i, double v)
{
  // i is not range-checked against DOFs.
  DOFs[i]->value = v;
  DOFs[i]->fixed = true;
}

void CFE_EquationLinearElastostatic::AddLoad(int i, double v)
{
  rhs[i] = rhs[i] + v;
}

void CFE_EquationLinearElastostatic::Solve()
{
  bool decomposed = false;
  try
  {
    decomposed = stiffness.matrix->Decompose();
  }
  catch (const std::bad_alloc&)
  {
    throw MatrixOutOfMemory("decomposing", stiffness.matrix->GetSize(), MatrixBytes());
  }
  if (!decomposed)
  {
    // The kernel records the first row that failed, whatever the threads; the rest of the text
    // is worked out here, off the kernel's path.
    const auto* cholesky = dynamic_cast<const CSkyLineCholesky*>(stiffness.matrix);
    // -1 means no failed row is known, because the matrix is not a CSkyLineCholesky.
    const std::int64_t row = cholesky != nullptr ? cholesky->GetFailedRow() : -1;
    throw CFEException("Matrix decomposition failed" +
                       DescribeDecompositionFailure(nodes, DOFs, *stiffness.elements, row));
  }
  try
  {
    const CDenseMatrix b(rhs);
    stiffness.Solve(b, solution);
  }
  catch (const std::bad_alloc&)
  {
    throw MatrixOutOfMemory("solving with", stiffness.matrix->GetSize(), MatrixBytes());
  }
  // An overflow in the substitutions (a huge load on a soft model) gives inf or nan; the DOFs
  // keep their previous values, as after a failed decomposition, so nothing shows them.
  for (std::size_t i = 0; i < DOFs.size(); ++i)
  {
    // Every entry is checked before any is written, so the DOFs change all together or not at all.
    if (!std::isfinite(solution[i]))
    {
      throw CFEException("Solution is not finite" +
                         DescribeNonFiniteSolution(DOFs, *stiffness.elements, rhs,
                                                   stiffness.matrix->GetPenalty(), places));
    }
  }
  for (std::size_t i = 0; i < DOFs.size(); ++i)
  {
    DOFs[i]->solution = solution[i];
  }
}

void CFE_EquationLinearElastostatic::PrintResults(std::ostream& os)
{
  // Only the adjustment flags are saved; they are restored at the end after std::right is forced
  // here.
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
    // There are always three columns; if a node has fewer DOFs, the missing ones are padded with
    // blanks.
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
