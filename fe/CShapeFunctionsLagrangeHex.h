#pragma once

#include "fe/CShapeFunctions.h"

// Triquadratic Lagrange hexahedron on the grid -1, 0, 1 in each natural direction: corners, edge
// mid-points, face centres and the centre; integrated with the 3 x 3 x 3 Gauss-Legendre rule.
class CShapeFunctionsLagrange3D_27 : public CShapeFunctions
{
public:
  CShapeFunctionsLagrange3D_27();
  ~CShapeFunctionsLagrange3D_27() override;

  // Resizes N to 27 x 1.
  void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const override;
  void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const override;
};

// Tricubic Lagrange hexahedron on the grid -1, -1/3, 1/3, 1 in each natural direction;
// integrated with the 4 x 4 x 4 Gauss-Legendre rule.
class CShapeFunctionsLagrange3D_64 : public CShapeFunctions
{
public:
  CShapeFunctionsLagrange3D_64();
  ~CShapeFunctionsLagrange3D_64() override;

  // Resizes N to 64 x 1.
  void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const override;
  void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const override;
};
