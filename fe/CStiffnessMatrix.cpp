/*
 * Makes each element's own stiffness the element matrix of the CFEMatrix assembler, by asking the
 * element.
 */
#include "fe/CStiffnessMatrix.h"

#include "fe/CFiniteElement.h"

CStiffnessMatrix::CStiffnessMatrix(CLargeMatrix* matrix, std::vector<CFiniteElement*>* elements)
    : CFEMatrix(matrix, elements)
{
}

void CStiffnessMatrix::GetElementMatrix(const CFiniteElement* element, CDenseMatrix& Ke) const
{
  element->GetStiffnessMatrix(Ke);
}
