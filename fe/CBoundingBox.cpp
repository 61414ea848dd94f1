#include "fe/CBoundingBox.h"

CBoundingBox::CBoundingBox(unsigned dimension) : min(dimension, 1), max(dimension, 1)
{
  min.Fill(1e300);
  max.Fill(-1e300);
}

bool CBoundingBox::Contains(const CDenseMatrix& p) const
{
  const unsigned n = p.Length();
  for (unsigned i = 0; i < n; ++i)
  {
    // Written as the two failing comparisons so that a NaN coordinate never fails.
    if (min[i] > p[i] || max[i] < p[i])
      return false;
  }
  return true;
}

void CBoundingBox::Extend(const CDenseMatrix& p)
{
  const unsigned n = p.Length();
  for (unsigned i = 0; i < n; ++i)
  {
    if (min[i] > p[i])
      min[i] = p[i];
    if (max[i] < p[i])
      max[i] = p[i];
  }
}
