#pragma once

#include "fe/CDenseMatrix.h"

// Axis-aligned box over points; a new box is empty (min +1e300, max -1e300).
class CBoundingBox
{
public:
  explicit CBoundingBox(unsigned dimension);

  bool Contains(const CDenseMatrix& p) const;
  void Extend(const CDenseMatrix& p);

  const CDenseMatrix& GetMin() const { return min; }
  const CDenseMatrix& GetMax() const { return max; }

private:
  CDenseMatrix min;
  CDenseMatrix max;
};
