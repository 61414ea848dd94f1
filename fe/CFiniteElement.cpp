/*
 * Keeps the element's node list and gives four optional elasticity operations a default that
 * throws CFEException naming the operation.
 */
#include "fe/CFiniteElement.h"

#include "fe/CFEException.h"

CFiniteElement::CFiniteElement(const std::vector<CNode*>& nodes) : nodes(nodes) {}

CFiniteElement::~CFiniteElement() = default;

void CFiniteElement::GetShapeMatrix(const CDenseMatrix&, CDenseMatrix&) const
{
  throw CFEException("GetShapeMatrix - function not implemented");
}

// u is a by-value parameter, so each call copies the caller's matrix even though this default
// never reads it.
void CFiniteElement::GetElasticTangentMatrix(CDenseMatrix, CDenseMatrix&) const
{
  throw CFEException("GetElasticTangentMatrix - function not implemented");
}

void CFiniteElement::GetElasticResidualVector(CDenseMatrix, CDenseMatrix&) const
{
  throw CFEException("GetElasticResidualVector - function not implemented");
}

void CFiniteElement::GetStrainDerivMatrix(const CDenseMatrix&, CDenseMatrix&) const
{
  throw CFEException("GetStrainDerivMatrix - function not implemented");
}
