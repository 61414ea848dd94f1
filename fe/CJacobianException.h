#pragma once

#include "fe/CFEException.h"

#include <string>

// An element stiffness refused because the element's mapping folds: its Jacobian determinant
// vanishes or changes sign at an integration point, so |det J| would integrate a crossed or
// flattened element as if it were sound. The element does not know the number its user gives
// it; the assembly, which does, names it.
class CJacobianException : public CFEException
{
public:
  // `fault` reads after the element's name: "is twisted: its Jacobian determinant ...".
  explicit CJacobianException(const std::string& fault);
  const std::string& GetFault() const { return fault; }

private:
  std::string fault;
};
