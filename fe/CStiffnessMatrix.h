#pragma once

#include "fe/CFEMatrix.h"

// The assembler whose element matrix is the element stiffness.
class CStiffnessMatrix : public CFEMatrix
{
public:
  CStiffnessMatrix(CLargeMatrix* matrix, std::vector<CFiniteElement*>* elements);

  void GetElementMatrix(const CFiniteElement* element, CDenseMatrix& Ke) const override;
};
