#pragma once

class CDenseMatrix;

// What the stiffness integration reads from a solid element's 3 x 3 Jacobian J (rows: the
// element's edge vectors d(x, y, z)/d(xi), d/d(eta), d/d(zeta) at a point). Computed in long
// double, whose exponent reaches past a double's cubed range, so that an element too large or
// too small for a double keeps its true determinant and its scale-free measures.
struct JacobianMeasure
{
  // Every entry of J is finite.
  bool finite = false;
  long double determinant = 0.0L;
  // ||J|| ||J^-1|| in the Frobenius norm (||adj J|| / |det J| for the inverse): how many times
  // the element's longest direction at the point exceeds its thinnest; infinite for det J = 0.
  long double condition = 0.0L;
  // det J / (|a| |b| |c|) over J's rows: 0 when the edge vectors lie in one plane, +-1 when
  // they are orthogonal.
  long double coplanarity = 0.0L;
};

JacobianMeasure MeasureJacobian(const CDenseMatrix& J);
