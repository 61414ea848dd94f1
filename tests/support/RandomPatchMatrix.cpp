/*
 * Draws all of G first, then forms each entry as the dot product of rows i and j of G, adding 0.5
 * on the diagonal.
 */
#include "tests/support/RandomPatchMatrix.h"

#include <vector>

CDenseMatrix RandomPatchMatrix(unsigned size, unsigned rank, std::mt19937& random)
{
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  // G is stored row by row: entry (i, l) sits at i * rank + l.
  std::vector<double> g(size * rank);
  for (double& v : g)
    v = unit(random);
  CDenseMatrix ke(size, size);
  for (unsigned i = 0; i < size; ++i)
    for (unsigned j = 0; j < size; ++j)
    {
      double v = i == j ? 0.5 : 0.0;
      for (unsigned l = 0; l < rank; ++l)
        v += g[i * rank + l] * g[j * rank + l];
      ke(i, j) = v;
    }
  return ke;
}
