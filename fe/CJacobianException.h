#pragma once

#include "fe/CFEException.h"

#include <string>

// An element stiffness refused because of the element's Jacobian at an integration point: the
// element is flat at its own scale or folds there, so |det J| would integrate a flattened or
// crossed element as if it were sound, or its determinant lies beyond a double's normal range,
// where the stiffness's products lose their digits. The element does not know the number its
// user gives it; the assembly, which does, names it.
class CJacobianException : public CFEException
{
public:
  // `fault` reads after the element's name: "is twisted: its Jacobian determinant ...".
  explicit CJacobianException(const std::string& fault);
  const std::string& GetFault() const { return fault; }

private:
  std::string fault;
};
