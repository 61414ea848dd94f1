#pragma once

#include "fe/CDenseMatrix.h"
#include "fe/CFE_Equation.h"
#include "fe/CStiffnessMatrix.h"
#include "fe/ModelFilePlaces.h"

#include <cstdint>

// K u = f of linear elastostatics over the project's elements, solved with the given large
// matrix; fixed DOFs are held by the matrix's penalty.
class CFE_EquationLinearElastostatic : public CFE_Equation
{
public:
  // Owns none of the nodes, DOFs, elements or the matrix.
  CFE_EquationLinearElastostatic(const std::vector<CNode*>& nodes,
                                 std::vector<CFiniteElement*>* elements, CLargeMatrix* matrix);

  void Initialize() override;
  // Element stiffnesses, then the fixed DOFs, then the right-hand side. Throws CFEException
  // first when plane elements would leave nodes held by nothing (RefusePlaneElements) or an
  // element has no material, and MatrixOutOfMemory saying what the matrix needs when the
  // memory runs out.
  void Assemble() override;
  void SetFixedDOF(int i, double v) override;
  // Throws CFEException "Matrix decomposition failed", followed by the equation, node and DOF
  // where it failed and the usual cause there, or "Solution is not finite" followed by what
  // overflowed; the DOFs then keep their previous solutions. Out of memory, throws
  // MatrixOutOfMemory saying what the matrix needs.
  void Solve() override;
  // The table of nodal displacements in the stream's current number format. A node with fewer
  // than three DOFs shows those it has and blank fields for the rest.
  void PrintResults(std::ostream& os) override;
  void NumberDOFs() override;
  // rhs[i] += v; a load added before Assemble is lost, since assembly rebuilds rhs.
  virtual void AddLoad(int i, double v);

  CStiffnessMatrix stiffness;
  CDenseMatrix rhs;
  CDenseMatrix solution;
  // Where the model's file gave its assignment, values and materials, for the failures' texts.
  CModelFilePlaces places;

private:
  // What the global matrix takes, for the out-of-memory message.
  std::uint64_t MatrixBytes() const;
  // Fixed DOFs: value x penalty; free DOFs: their load added to what the fixed columns left.
  void BuildRightHandSide();
};
