/*
 * Builds the triquadratic 27-node and tricubic 64-node hexahedron families as products of
 * one-dimensional Lagrange bases. The constructors pass a grid of positions to WriteTable, which
 * fills nodeCoordinates. Evaluate and EvaluateDerivatives first compute the one-dimensional
 * values, and derivatives, per natural coordinate at xi. They then resize the output and hand the
 * per-direction arrays to WriteValues or WriteDerivatives, which combine them node by node through
 * the layout's Visit. Changing the node order means editing only the layout struct.
 */
#include "fe/CShapeFunctionsLagrangeHex.h"

namespace
{
// Each node's function is the product of one one-dimensional basis per natural direction, so a
// node is fully described by its grid point index in xi, eta and zeta. The layouts call
// put(node, a, b, c) once per node in node order; node values, derivatives and the coordinate
// table are all written from this one list.

// Grid of the 27-node family: -1, 0, +1.
enum Grid3 : unsigned
{
  M = 0,
  O = 1,
  P = 2
};

struct Layout27
{
  template <class Put> static void Visit(Put put)
  {
    // Corners 0-7 follow the 8-node hexahedron's order. Edge mid-points follow: 8-11 on the face
    // zeta = -1, 12-15 on zeta = +1, and 16-19 on the edges along zeta.
    put(0, M, M, M);
    put(1, P, M, M);
    put(2, P, P, M);
    put(3, M, P, M);
    put(4, M, M, P);
    put(5, P, M, P);
    put(6, P, P, P);
    put(7, M, P, P);
    put(8, O, M, M);
    put(9, P, O, M);
    put(10, O, P, M);
    put(11, M, O, M);
    put(12, O, M, P);
    put(13, P, O, P);
    put(14, O, P, P);
    put(15, M, O, P);
    put(16, M, M, O);
    put(17, P, M, O);
    put(18, P, P, O);
    put(19, M, P, O);
    // Face centres: 20 and 21 on xi = -1 and +1, 22 and 23 on eta = +1 and -1, 24 and 25 on zeta =
    // -1 and +1; 26 is the element centre.
    put(20, M, O, O);
    put(21, P, O, O);
    put(22, O, P, O);
    put(23, O, M, O);
    put(24, O, O, M);
    put(25, O, O, P);
    put(26, O, O, O);
  }
};

// Grid of the 64-node family: -1, -1/3, +1/3, +1.
enum Grid4 : unsigned
{
  M1 = 0,
  M3 = 1,
  P3 = 2,
  P1 = 3
};

struct Layout64
{
  // The twelve (xi, eta) points of a layer: the boundary counter-clockwise seen from +zeta
  // starting next to corner 0, then the four interior points.
  template <class Put> static void Ring(Put& put, unsigned first, unsigned c)
  {
    put(first + 0, M3, M1, c);
    put(first + 1, P3, M1, c);
    put(first + 2, P1, M3, c);
    put(first + 3, P1, P3, c);
    put(first + 4, P3, P1, c);
    put(first + 5, M3, P1, c);
    put(first + 6, M1, P3, c);
    put(first + 7, M1, M3, c);
    put(first + 8, M3, M3, c);
    put(first + 9, P3, M3, c);
    put(first + 10, P3, P3, c);
    put(first + 11, M3, P3, c);
  }

  template <class Put> static void Visit(Put put)
  {
    put(0, M1, M1, M1);
    put(1, P1, M1, M1);
    put(2, P1, P1, M1);
    put(3, M1, P1, M1);
    put(4, M1, M1, P1);
    put(5, P1, M1, P1);
    put(6, P1, P1, P1);
    put(7, M1, P1, P1);
    // Nodes 8-11 and 12-15 are the points at zeta = -1/3 and +1/3 on the four edges along zeta, in
    // corner order.
    put(8, M1, M1, M3);
    put(9, P1, M1, M3);
    put(10, P1, P1, M3);
    put(11, M1, P1, M3);
    put(12, M1, M1, P3);
    put(13, P1, M1, P3);
    put(14, P1, P1, P3);
    put(15, M1, P1, P3);
    // Four layers of twelve nodes each: 16-27 on zeta = -1, 28-39 on zeta = +1, then 40-51 and
    // 52-63 on the inner layers -1/3 and +1/3. That gives 16 + 48 = 64 nodes.
    Ring(put, 16, M1);
    Ring(put, 28, P1);
    Ring(put, 40, M3);
    Ring(put, 52, P3);
  }
};

// One-dimensional bases and their derivatives at t, one entry per grid point.
void Quadratic(double t, double* l, double* dl)
{
  // Each l is 1 at its own grid point and 0 at the other two. At t = 0.5 the values are -0.125,
  // 0.75 and 0.375, which sum to 1, and dl holds their t-derivatives.
  l[M] = 0.5 * t * (t - 1);
  l[O] = 1 - t * t;
  l[P] = 0.5 * t * (t + 1);
  dl[M] = t - 0.5;
  dl[O] = -2 * t;
  dl[P] = t + 0.5;
}

void Quadratic(double t, double* l)
{
  // The same values without derivatives, as Evaluate needs.
  l[M] = 0.5 * t * (t - 1);
  l[O] = 1 - t * t;
  l[P] = 0.5 * t * (t + 1);
}

void Cubic(double t, double* l)
{
  // a and b vanish at t = -1/3 and +1/3, so each basis is the product of the factors that are zero
  // at the other three grid points, scaled to 1 at its own. At t = -1, a = -2 and b = -4, so l[M1]
  // = -(8 * -2)/16 = 1.
  const double a = 3 * t + 1, b = 3 * t - 1;
  l[M1] = -a * b * (t - 1) / 16;
  l[M3] = 9 * (t + 1) * b * (t - 1) / 16;
  l[P3] = -9 * (t + 1) * a * (t - 1) / 16;
  l[P1] = (t + 1) * a * b / 16;
}

void Cubic(double t, double* l, double* dl)
{
  Cubic(t, l);
  const double tt = t * t;
  // These are the expanded t-derivatives: l[M1] = -(9t^2 - 1)(t - 1)/16 differentiates to -(27t^2
  // - 18t - 1)/16.
  dl[M1] = -(27 * tt - 18 * t - 1) / 16;
  dl[M3] = 9 * (9 * tt - 2 * t - 3) / 16;
  dl[P3] = -9 * (9 * tt + 2 * t - 3) / 16;
  dl[P1] = (27 * tt + 18 * t - 1) / 16;
}

template <class L> void WriteTable(std::vector<CDenseMatrix>& nodes, const double* grid)
{
  L::Visit(
      [&](unsigned i, unsigned a, unsigned b, unsigned c)
      {
        // Writes one natural coordinate per direction through the matrix's linear operator[],
        // since each node column is 3 x 1.
        nodes[i][0] = grid[a];
        nodes[i][1] = grid[b];
        nodes[i][2] = grid[c];
      });
}

template <class L> void WriteValues(const double* x, const double* y, const double* z, double* n)
{
  // At a node the product is 1 for that node only. At node 8, (0, -1, -1), the 27-node bases give
  // x = {0, 1, 0} and y = z = {1, 0, 0}, so N[8] = x[O] * y[M] * z[M] = 1.
  L::Visit([&](unsigned i, unsigned a, unsigned b, unsigned c) { n[i] = x[a] * y[b] * z[c]; });
}

template <class L>
void WriteDerivatives(const double* x, const double* y, const double* z, const double* dx,
                      const double* dy, const double* dz, double* d, unsigned count)
{
  L::Visit(
      [&](unsigned i, unsigned a, unsigned b, unsigned c)
      {
        // Column k of the count x 3 block starts at d + k * count. Entry i of column k
        // differentiates only the k-th factor, so count must equal the layout's node count.
        d[i] = dx[a] * y[b] * z[c];
        d[count + i] = x[a] * dy[b] * z[c];
        d[2 * count + i] = x[a] * y[b] * dz[c];
      });
}
} // namespace

// 27 nodes, Gauss-Legendre type 0, three natural coordinates and three points per direction. The
// grid maps the indices M, O, P to -1, 0, +1.
CShapeFunctionsLagrange3D_27::CShapeFunctionsLagrange3D_27() : CShapeFunctions(27, 0, 3, 3)
{
  const double grid[3] = {-1, 0, 1};
  WriteTable<Layout27>(nodeCoordinates, grid);
}

CShapeFunctionsLagrange3D_27::~CShapeFunctionsLagrange3D_27() = default;

void CShapeFunctionsLagrange3D_27::Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const
{
  double x[3], y[3], z[3];
  Quadratic(xi[0], x);
  Quadratic(xi[1], y);
  Quadratic(xi[2], z);
  N.Resize(27, 1);
  // WriteValues writes through Data(), so N has to hold 27 entries before this call.
  WriteValues<Layout27>(x, y, z, N.Data());
}

void CShapeFunctionsLagrange3D_27::EvaluateDerivatives(const CDenseMatrix& xi,
                                                       CDenseMatrix& dN) const
{
  double x[3], y[3], z[3], dx[3], dy[3], dz[3];
  Quadratic(xi[0], x, dx);
  Quadratic(xi[1], y, dy);
  Quadratic(xi[2], z, dz);
  dN.Resize(27, 3);
  // Fills three columns of 27 entries through Data().
  WriteDerivatives<Layout27>(x, y, z, dx, dy, dz, dN.Data(), 27);
}

// The same scheme with 64 nodes and four Gauss points per direction. The grid maps M1, M3, P3, P1
// to -1, -1/3, +1/3, +1.
CShapeFunctionsLagrange3D_64::CShapeFunctionsLagrange3D_64() : CShapeFunctions(64, 0, 3, 4)
{
  const double grid[4] = {-1, -1.0 / 3.0, 1.0 / 3.0, 1};
  WriteTable<Layout64>(nodeCoordinates, grid);
}

CShapeFunctionsLagrange3D_64::~CShapeFunctionsLagrange3D_64() = default;

void CShapeFunctionsLagrange3D_64::Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const
{
  double x[4], y[4], z[4];
  Cubic(xi[0], x);
  Cubic(xi[1], y);
  Cubic(xi[2], z);
  N.Resize(64, 1);
  WriteValues<Layout64>(x, y, z, N.Data());
}

void CShapeFunctionsLagrange3D_64::EvaluateDerivatives(const CDenseMatrix& xi,
                                                       CDenseMatrix& dN) const
{
  double x[4], y[4], z[4], dx[4], dy[4], dz[4];
  Cubic(xi[0], x, dx);
  Cubic(xi[1], y, dy);
  Cubic(xi[2], z, dz);
  dN.Resize(64, 3);
  WriteDerivatives<Layout64>(x, y, z, dx, dy, dz, dN.Data(), 64);
}
