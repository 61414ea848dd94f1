#pragma once

#include "fe/CShapeFunctions.h"

// The linear and multilinear Lagrange families. Their node orders match the VTK triangle,
// quad, tetra and hexahedron cells, so element nodes go to VTK unchanged.
// Evaluate writes the first node-count entries of N without resizing it.

// 3-node triangle on (0,0), (1,0), (0,1); one-point simplex rule.
class CShapeFunctionsLagrange2D_3 : public CShapeFunctions
{
public:
  CShapeFunctionsLagrange2D_3();
  ~CShapeFunctionsLagrange2D_3() override;
  void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const override;
  void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const override;
};

// 4-node quadrilateral on [-1,1]^2, nodes counter-clockwise from (-1,-1); 2 x 2 Gauss rule.
class CShapeFunctionsLagrange2D_4 : public CShapeFunctions
{
public:
  CShapeFunctionsLagrange2D_4();
  ~CShapeFunctionsLagrange2D_4() override;
  void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const override;
  void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const override;
};

// 4-node tetrahedron on (0,0,0), (1,0,0), (0,1,0), (0,0,1); one-point simplex rule.
class CShapeFunctionsLagrange3D_4 : public CShapeFunctions
{
public:
  CShapeFunctionsLagrange3D_4();
  ~CShapeFunctionsLagrange3D_4() override;
  void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const override;
  void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const override;
};

// 8-node hexahedron on [-1,1]^3: face zeta = -1 counter-clockwise seen from +zeta, then the
// face zeta = +1 in the same order; 2 x 2 x 2 Gauss rule.
class CShapeFunctionsLagrange3D_8 : public CShapeFunctions
{
public:
  CShapeFunctionsLagrange3D_8();
  ~CShapeFunctionsLagrange3D_8() override;
  void Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const override;
  void EvaluateDerivatives(const CDenseMatrix& xi, CDenseMatrix& dN) const override;
};
