#pragma once

#include <vector>

class CDenseMatrix;
class CDOF;
class CFiniteElement;
class CLargeMatrix;

// Assembles a global matrix from element matrices over the project's element list; the kind
// of element matrix is the derived class's choice.
class CFEMatrix
{
public:
  // Neither the matrix nor the element list is owned; the list is read at every use.
  CFEMatrix(CLargeMatrix* matrix, std::vector<CFiniteElement*>* elements);
  CFEMatrix(const CFEMatrix&) = delete;
  CFEMatrix& operator=(const CFEMatrix&) = delete;
  virtual ~CFEMatrix();

  // Sizes and fills Ke.
  virtual void GetElementMatrix(const CFiniteElement* element, CDenseMatrix& Ke) const = 0;
  // Zero, add every element matrix, then compute the penalty.
  virtual void Assemble();

  // BuildProfile, then allocate.
  void Initialize(unsigned n);
  void BuildProfile(unsigned n);
  // Holds each fixed DOF of the list (in increasing equation order) by the penalty. A DOF fixed
  // at v != 0 first moves -v times its column into rhs, so that the free equations see the
  // prescribed value; the fixed rows of rhs are left for the caller to set.
  void ApplyBoundaryConditions(const std::vector<CDOF*>& dofs, CDenseMatrix& rhs);
  void Solve(const CDenseMatrix& rhs, CDenseMatrix& solution);

  CLargeMatrix* matrix;
  std::vector<CFiniteElement*>* elements;

private:
  // The element's equation numbers in its DOF order, into a list reused from element to element.
  static void ElementEquations(const CFiniteElement* element, std::vector<int>& equations);
};
