#pragma once

#include "fe/CDenseMatrix.h"

// The 3 x 1 column the FE classes take as a position or a displacement.
inline CDenseMatrix Point(double x, double y, double z)
{
  CDenseMatrix p(3, 1);
  p[0] = x;
  p[1] = y;
  p[2] = z;
  return p;
}
