/*
 * Fills a new 3 x 1 matrix with x, y and z in that order.
 */
#include "tests/support/Point.h"

CDenseMatrix Point(double x, double y, double z)
{
  CDenseMatrix p(3, 1);
  p[0] = x;
  p[1] = y;
  p[2] = z;
  return p;
}
