#pragma once

#include "fe/CDenseMatrix.h"

#include <vector>

// One kind of isoparametric element in its natural coordinates: node positions, the value and
// natural derivatives of each node's function, and the integration rule its elements use.
// A family object holds no state beyond its constructor's values, so one object serves any
// number of elements; elements keep a pointer to it and never own it.
class CShapeFunctions
{
public:
  CShapeFunctions(const CShapeFunctions&) = delete;
  CShapeFunctions& operator=(const CShapeFunctions&) = delete;
  virtual ~CShapeFunctions();

  // N must already be a column of at least GetNumberOfNodes() entries; entry i becomes node i's
  // function at xi. xi holds at least `dimension` entries (xi, eta, zeta).
  virtual void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const = 0;
  // Resizes dN to node count x dimension, then dN(i, k) is dN_i / d(natural coordinate k).
  virtual void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const = 0;

  int GetNumberOfNodes() const { return static_cast<int>(nodeCoordinates.size()); }

  // 0: tensor-product Gauss-Legendre rule; 1: the one-point simplex rule.
  const int integrationType;
  // Number of natural coordinates: 2 for plane families, 3 for solid ones.
  const int dimension;
  // For type 0, the number of Gauss points per natural direction.
  const int integrationOrder;
  // One dimension x 1 column per node, in node order; its size is the node count.
  std::vector<CDenseMatrix> nodeCoordinates;

protected:
  // Builds nodeCount zeroed dimension x 1 columns; the family constructor writes them.
  CShapeFunctions(int nodeCount, int integrationType, int dimension, int integrationOrder);
};
