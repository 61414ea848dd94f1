#pragma once

#include "fe/CDenseMatrix.h"

class CSetOfGaussPoints;

// Walks the points of a Gauss point set in the set's order: either step from index -1 with
// Next until it is false, or set the index to 0 and count up to GetCount.
class CIntegrator
{
public:
  explicit CIntegrator(CSetOfGaussPoints* set);
  virtual ~CIntegrator() = default;

  bool Next();
  // A copy of the current point's 3 x 1 natural coordinates.
  CDenseMatrix GetPoint() const;
  double GetWeight() const;
  int GetIndex() const { return index; }
  void SetIndex(int i) { index = i; }
  int GetCount() const { return numberOfPoints; }
  CSetOfGaussPoints* GetSet() const { return set; }

private:
  int numberOfPoints = 0;
  int index = -1;
  CSetOfGaussPoints* set = nullptr;
};
