/*
 * Constructors write the node coordinates of the triangle, quadrilateral, tetrahedron and 8-node
 * hexahedron, and the evaluation routines compute each family's functions in closed form. The
 * triangle and tetrahedron use linear area or volume coordinates, whose derivatives are constants,
 * so their derivative routines ignore xi. The quadrilateral and hexahedron multiply one (1 - t) or
 * (1 + t) factor per natural direction. Every derivative routine resizes dN to node count x
 * dimension before writing it.
 */
#include "fe/CShapeFunctionsLinear.h"

namespace
{
// Writes the rows through (row, 0), so the column must already have two or three rows, as the base
// constructor gives it.
void SetNode(CDenseMatrix& column, double a, double b)
{
  column(0, 0) = a;
  column(1, 0) = b;
}

void SetNode(CDenseMatrix& column, double a, double b, double c)
{
  column(0, 0) = a;
  column(1, 0) = b;
  column(2, 0) = c;
}
} // namespace

// Three nodes, simplex type 1, two natural coordinates, order 1.
CShapeFunctionsLagrange2D_3::CShapeFunctionsLagrange2D_3() : CShapeFunctions(3, 1, 2, 1)
{
  SetNode(nodeCoordinates[0], 0.0, 0.0);
  SetNode(nodeCoordinates[1], 1.0, 0.0);
  SetNode(nodeCoordinates[2], 0.0, 1.0);
}

CShapeFunctionsLagrange2D_3::~CShapeFunctionsLagrange2D_3() = default;

void CShapeFunctionsLagrange2D_3::Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const
{
  const double x = xi[0];
  const double e = xi[1];
  // Node 0 takes the remainder so the three values sum to 1; at xi = (0.2, 0.3), N is 0.5, 0.2,
  // 0.3.
  N[0] = 1.0 - x - e;
  N[1] = x;
  N[2] = e;
}

void CShapeFunctionsLagrange2D_3::EvaluateDerivatives(const CDenseMatrix&, CDenseMatrix& dN) const
{
  // The gradients are constant, so the point is never read.
  dN.Resize(3, 2);
  dN(0, 0) = -1.0;
  dN(1, 0) = 1.0;
  dN(2, 0) = 0.0;
  dN(0, 1) = -1.0;
  dN(1, 1) = 0.0;
  dN(2, 1) = 1.0;
}

// Four nodes, Gauss type 0, two natural coordinates and two points per direction.
CShapeFunctionsLagrange2D_4::CShapeFunctionsLagrange2D_4() : CShapeFunctions(4, 0, 2, 2)
{
  SetNode(nodeCoordinates[0], -1.0, -1.0);
  SetNode(nodeCoordinates[1], 1.0, -1.0);
  SetNode(nodeCoordinates[2], 1.0, 1.0);
  SetNode(nodeCoordinates[3], -1.0, 1.0);
}

CShapeFunctionsLagrange2D_4::~CShapeFunctionsLagrange2D_4() = default;

void CShapeFunctionsLagrange2D_4::Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const
{
  const double xm = 1.0 - xi[0];
  const double xp = 1.0 + xi[0];
  const double em = 1.0 - xi[1];
  const double ep = 1.0 + xi[1];
  // Each node multiplies the two factors that equal 2 at its own corner. At the centre all four
  // values are 0.25; at (1, -1), N[1] = 0.25 * 2 * 2 = 1.
  N[0] = 0.25 * xm * em;
  N[1] = 0.25 * xp * em;
  N[2] = 0.25 * xp * ep;
  N[3] = 0.25 * xm * ep;
}

void CShapeFunctionsLagrange2D_4::EvaluateDerivatives(const CDenseMatrix& xi,
                                                      CDenseMatrix& dN) const
{
  const double xm = 1.0 - xi[0];
  const double xp = 1.0 + xi[0];
  const double em = 1.0 - xi[1];
  const double ep = 1.0 + xi[1];
  dN.Resize(4, 2);
  // Each xi derivative keeps its node's eta factor with the sign of its xi factor; the eta column
  // mirrors this.
  dN(0, 0) = -0.25 * em;
  dN(1, 0) = 0.25 * em;
  dN(2, 0) = 0.25 * ep;
  dN(3, 0) = -0.25 * ep;
  dN(0, 1) = -0.25 * xm;
  dN(1, 1) = -0.25 * xp;
  dN(2, 1) = 0.25 * xp;
  dN(3, 1) = 0.25 * xm;
}

// The order value 2 is what this family has always asked for; the simplex rule decides
// what a type-1 request yields.
CShapeFunctionsLagrange3D_4::CShapeFunctionsLagrange3D_4() : CShapeFunctions(4, 1, 3, 2)
{
  SetNode(nodeCoordinates[0], 0.0, 0.0, 0.0);
  SetNode(nodeCoordinates[1], 1.0, 0.0, 0.0);
  SetNode(nodeCoordinates[2], 0.0, 1.0, 0.0);
  SetNode(nodeCoordinates[3], 0.0, 0.0, 1.0);
}

CShapeFunctionsLagrange3D_4::~CShapeFunctionsLagrange3D_4() = default;

void CShapeFunctionsLagrange3D_4::Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const
{
  const double x = xi[0];
  const double e = xi[1];
  const double z = xi[2];
  // Node 0 is 1 at the origin and 0 on the face x + e + z = 1.
  N[0] = 1.0 - x - e - z;
  N[1] = x;
  N[2] = e;
  N[3] = z;
}

void CShapeFunctionsLagrange3D_4::EvaluateDerivatives(const CDenseMatrix&, CDenseMatrix& dN) const
{
  // Only the shape is set here; every entry is a constant.
  dN.Resize(4, 3);
  dN(0, 0) = -1.0;
  dN(1, 0) = 1.0;
  dN(2, 0) = 0.0;
  dN(3, 0) = 0.0;
  dN(0, 1) = -1.0;
  dN(1, 1) = 0.0;
  dN(2, 1) = 1.0;
  dN(3, 1) = 0.0;
  dN(0, 2) = -1.0;
  dN(1, 2) = 0.0;
  dN(2, 2) = 0.0;
  dN(3, 2) = 1.0;
}

// Eight nodes, Gauss type 0, three natural coordinates and two points per direction.
CShapeFunctionsLagrange3D_8::CShapeFunctionsLagrange3D_8() : CShapeFunctions(8, 0, 3, 2)
{
  SetNode(nodeCoordinates[0], -1.0, -1.0, -1.0);
  SetNode(nodeCoordinates[1], 1.0, -1.0, -1.0);
  SetNode(nodeCoordinates[2], 1.0, 1.0, -1.0);
  SetNode(nodeCoordinates[3], -1.0, 1.0, -1.0);
  SetNode(nodeCoordinates[4], -1.0, -1.0, 1.0);
  SetNode(nodeCoordinates[5], 1.0, -1.0, 1.0);
  SetNode(nodeCoordinates[6], 1.0, 1.0, 1.0);
  SetNode(nodeCoordinates[7], -1.0, 1.0, 1.0);
}

CShapeFunctionsLagrange3D_8::~CShapeFunctionsLagrange3D_8() = default;

void CShapeFunctionsLagrange3D_8::Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const
{
  const double xm = 1.0 - xi[0];
  const double xp = 1.0 + xi[0];
  const double em = 1.0 - xi[1];
  const double ep = 1.0 + xi[1];
  // The 1/8 scale is folded into the zeta factors, so each product of three already carries it. At
  // (1, 1, 1), xp = ep = 2 and zp = 0.25, so N[6] = 1.
  const double zm = 0.125 * (1.0 - xi[2]);
  const double zp = 0.125 * (1.0 + xi[2]);
  N[0] = xm * em * zm;
  N[1] = xp * em * zm;
  N[2] = xp * ep * zm;
  N[3] = xm * ep * zm;
  N[4] = xm * em * zp;
  N[5] = xp * em * zp;
  N[6] = xp * ep * zp;
  N[7] = xm * ep * zp;
}

void CShapeFunctionsLagrange3D_8::EvaluateDerivatives(const CDenseMatrix& xi,
                                                      CDenseMatrix& dN) const
{
  // Here the 1/8 goes into the xi factors for the eta and zeta columns, and into emzm and the
  // three products after it for the xi column. Each derivative therefore carries it exactly once.
  const double xm = 0.125 * (1.0 - xi[0]);
  const double xp = 0.125 * (1.0 + xi[0]);
  const double em = 1.0 - xi[1];
  const double ep = 1.0 + xi[1];
  const double zm = 1.0 - xi[2];
  const double zp = 1.0 + xi[2];
  dN.Resize(8, 3);

  // dN(i, 0) is the node's eta-zeta product with the sign of its xi factor, negative for nodes on
  // xi = -1.
  const double emzm = 0.125 * em * zm;
  const double epzm = 0.125 * ep * zm;
  const double emzp = 0.125 * em * zp;
  const double epzp = 0.125 * ep * zp;
  dN(0, 0) = -emzm;
  dN(1, 0) = emzm;
  dN(2, 0) = epzm;
  dN(3, 0) = -epzm;
  dN(4, 0) = -emzp;
  dN(5, 0) = emzp;
  dN(6, 0) = epzp;
  dN(7, 0) = -epzp;

  dN(0, 1) = -xm * zm;
  dN(1, 1) = -xp * zm;
  dN(2, 1) = xp * zm;
  dN(3, 1) = xm * zm;
  dN(4, 1) = -xm * zp;
  dN(5, 1) = -xp * zp;
  dN(6, 1) = xp * zp;
  dN(7, 1) = xm * zp;

  dN(0, 2) = -xm * em;
  dN(1, 2) = -xp * em;
  dN(2, 2) = -xp * ep;
  dN(3, 2) = -xm * ep;
  dN(4, 2) = xm * em;
  dN(5, 2) = xp * em;
  dN(6, 2) = xp * ep;
  dN(7, 2) = xm * ep;
}
