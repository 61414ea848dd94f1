#pragma once

#include "fe/CShapeFunctions.h"

// Quadratic serendipity hexahedron: the 8 corners and the mid-point of each of the 12 edges,
// integrated with the 3 x 3 x 3 Gauss-Legendre rule.
class CShapeFunctionsSerendip3D_20 : public CShapeFunctions
{
public:
  CShapeFunctionsSerendip3D_20();
  ~CShapeFunctionsSerendip3D_20() override;

  // Writes the first 20 entries of N and nothing else; the caller sizes N.
  void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const override;
  void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const override;
};

// Cubic serendipity hexahedron: the 8 corners and the two third-points of each of the 12 edges,
// integrated with the 4 x 4 x 4 Gauss-Legendre rule.
class CShapeFunctionsSerendip3D_32 : public CShapeFunctions
{
public:
  CShapeFunctionsSerendip3D_32();
  ~CShapeFunctionsSerendip3D_32() override;

  // Writes the first 32 entries of N and nothing else; the caller sizes N.
  void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const override;
  void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const override;
};
