#pragma once

#include "fe/CDenseMatrix.h"

#include <vector>

class CDOF;

// A mesh node: its coordinates, its number and the degrees of freedom it owns.
class CNode
{
public:
  explicit CNode(const CDenseMatrix& coordinates);
  CNode(const CNode&) = delete;
  CNode& operator=(const CNode&) = delete;
  // Deletes every DOF of the list.
  ~CNode();

  // The first DOF of the given kind (0 ux, 1 uy, 2 uz), or null.
  CDOF* FindDOF(int kind) const;

  // x, y, z as a 3 x 1 matrix.
  CDenseMatrix coordinates;
  // Set by the reader right after construction; 0 until then.
  unsigned number = 0;
  // Owned; created by the elements, at most one per kind.
  std::vector<CDOF*> dofs;
};
