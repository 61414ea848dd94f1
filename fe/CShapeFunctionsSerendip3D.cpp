#include "fe/CShapeFunctionsSerendip3D.h"

namespace
{
constexpr double Third = 1.0 / 3.0;

// Node layout of both classes: the face zeta = -1 is walked counter-clockwise seen from +zeta
// from the corner (-1,-1,-1), as the 8-node hexahedron's corners are, corners and edge nodes
// alternating; then the edge nodes of the four edges parallel to zeta, layer by layer from
// zeta = -1 upwards, each layer at the corners in that same order; then the face zeta = +1 like
// the face zeta = -1. This order is what the node lists of native files mean.
constexpr double Table20[20][3] = {{-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1},  {1, 1, -1},
                                   {0, 1, -1},   {-1, 1, -1}, {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0},
                                   {1, 1, 0},    {-1, 1, 0},  {-1, -1, 1}, {0, -1, 1},  {1, -1, 1},
                                   {1, 0, 1},    {1, 1, 1},   {0, 1, 1},   {-1, 1, 1},  {-1, 0, 1}};

constexpr double Table32[32][3] = {
    {-1, -1, -1},    {-Third, -1, -1}, {Third, -1, -1},  {1, -1, -1},     {1, -Third, -1},
    {1, Third, -1},  {1, 1, -1},       {Third, 1, -1},   {-Third, 1, -1}, {-1, 1, -1},
    {-1, Third, -1}, {-1, -Third, -1}, {-1, -1, -Third}, {1, -1, -Third}, {1, 1, -Third},
    {-1, 1, -Third}, {-1, -1, Third},  {1, -1, Third},   {1, 1, Third},   {-1, 1, Third},
    {-1, -1, 1},     {-Third, -1, 1},  {Third, -1, 1},   {1, -1, 1},      {1, -Third, 1},
    {1, Third, 1},   {1, 1, 1},        {Third, 1, 1},    {-Third, 1, 1},  {-1, 1, 1},
    {-1, Third, 1},  {-1, -Third, 1}};

template <std::size_t Count>
void WriteTable(std::vector<CDenseMatrix>& nodes, const double (&table)[Count][3])
{
  for (std::size_t i = 0; i < Count; ++i)
  {
    nodes[i][0] = table[i][0];
    nodes[i][1] = table[i][1];
    nodes[i][2] = table[i][2];
  }
}

// Each layout calls one visitor per node, in node order, picked by the node's class: corner, or
// edge node on an edge along xi, eta or zeta. It must agree with its table above.
struct Layout20
{
  static constexpr unsigned Count = 20;
  template <class C, class X, class Y, class Z>
  static void Visit(C corner, X edgeXi, Y edgeEta, Z edgeZeta)
  {
    corner(0);
    edgeXi(1);
    corner(2);
    edgeEta(3);
    corner(4);
    edgeXi(5);
    corner(6);
    edgeEta(7);
    edgeZeta(8);
    edgeZeta(9);
    edgeZeta(10);
    edgeZeta(11);
    corner(12);
    edgeXi(13);
    corner(14);
    edgeEta(15);
    corner(16);
    edgeXi(17);
    corner(18);
    edgeEta(19);
  }
};

struct Layout32
{
  static constexpr unsigned Count = 32;
  template <class C, class X, class Y, class Z>
  static void Visit(C corner, X edgeXi, Y edgeEta, Z edgeZeta)
  {
    corner(0);
    edgeXi(1);
    edgeXi(2);
    corner(3);
    edgeEta(4);
    edgeEta(5);
    corner(6);
    edgeXi(7);
    edgeXi(8);
    corner(9);
    edgeEta(10);
    edgeEta(11);
    edgeZeta(12);
    edgeZeta(13);
    edgeZeta(14);
    edgeZeta(15);
    edgeZeta(16);
    edgeZeta(17);
    edgeZeta(18);
    edgeZeta(19);
    corner(20);
    edgeXi(21);
    edgeXi(22);
    corner(23);
    edgeEta(24);
    edgeEta(25);
    corner(26);
    edgeXi(27);
    edgeXi(28);
    corner(29);
    edgeEta(30);
    edgeEta(31);
  }
};

// The routines of a family take the point's and the node's value of each coordinate as three
// pairs: corner routines in the order xi, eta, zeta; edge routines with the coordinate along the
// edge first (s), then the two across it (t, u).
struct Quadratic
{
  static double Corner(double x, double xn, double y, double yn, double z, double zn)
  {
    return 0.125 * (1 + xn * x) * (1 + yn * y) * (1 + zn * z) * (xn * x + yn * y + zn * z - 2);
  }
  static double CornerDXi(double x, double xn, double y, double yn, double z, double zn)
  {
    return 0.125 * xn * (1 + yn * y) * (1 + zn * z) * (2 * xn * x + yn * y + zn * z - 1);
  }
  static double CornerDEta(double x, double xn, double y, double yn, double z, double zn)
  {
    return 0.125 * yn * (1 + xn * x) * (1 + zn * z) * (xn * x + 2 * yn * y + zn * z - 1);
  }
  static double CornerDZeta(double x, double xn, double y, double yn, double z, double zn)
  {
    return 0.125 * zn * (1 + xn * x) * (1 + yn * y) * (xn * x + yn * y + 2 * zn * z - 1);
  }
  // A mid-edge node's own value along its edge is 0, so that pair's second member goes unused.
  static double Edge(double s, double, double t, double tn, double u, double un)
  {
    return 0.25 * (1 - s * s) * (1 + tn * t) * (1 + un * u);
  }
  static double EdgeDS(double s, double, double t, double tn, double u, double un)
  {
    return -0.5 * s * (1 + tn * t) * (1 + un * u);
  }
  static double EdgeDT(double s, double, double, double tn, double u, double un)
  {
    return 0.25 * (1 - s * s) * tn * (1 + un * u);
  }
  static double EdgeDU(double s, double, double t, double tn, double, double un)
  {
    return 0.25 * (1 - s * s) * (1 + tn * t) * un;
  }
};

struct Cubic
{
  static constexpr double C1 = 0.015625; // 1/64
  static constexpr double C9 = 0.140625; // 9/64

  static double Corner(double x, double xn, double y, double yn, double z, double zn)
  {
    return C1 * (1 + xn * x) * (1 + yn * y) * (1 + zn * z) * (9 * (x * x + y * y + z * z) - 19);
  }
  static double CornerDXi(double x, double xn, double y, double yn, double z, double zn)
  {
    return C1 * (1 + yn * y) * (1 + zn * z) *
           (27 * xn * x * x + 9 * xn * (y * y + z * z) + 18 * x - 19 * xn);
  }
  static double CornerDEta(double x, double xn, double y, double yn, double z, double zn)
  {
    return C1 * (1 + xn * x) * (1 + zn * z) *
           (27 * yn * y * y + 9 * yn * (x * x + z * z) + 18 * y - 19 * yn);
  }
  static double CornerDZeta(double x, double xn, double y, double yn, double z, double zn)
  {
    return C1 * (1 + xn * x) * (1 + yn * y) *
           (27 * zn * z * z + 9 * zn * (x * x + y * y) + 18 * z - 19 * zn);
  }
  static double Edge(double s, double sn, double t, double tn, double u, double un)
  {
    return C9 * (1 - s * s) * (1 + 9 * sn * s) * (1 + tn * t) * (1 + un * u);
  }
  static double EdgeDS(double s, double sn, double t, double tn, double u, double un)
  {
    return C9 * (1 + tn * t) * (1 + un * u) * (9 * sn - 2 * s - 27 * sn * s * s);
  }
  static double EdgeDT(double s, double sn, double, double tn, double u, double un)
  {
    return C9 * (1 - s * s) * (1 + 9 * sn * s) * tn * (1 + un * u);
  }
  static double EdgeDU(double s, double sn, double t, double tn, double, double un)
  {
    return C9 * (1 - s * s) * (1 + 9 * sn * s) * (1 + tn * t) * un;
  }
};

// Writes n[0 .. Count-1]; every node reads its own coordinates from the node list.
template <class F, class L>
void WriteValues(const std::vector<CDenseMatrix>& nodes, const CDenseMatrix& xi, double* n)
{
  const double x = xi[0], y = xi[1], z = xi[2];
  L::Visit(
      [&](unsigned i)
      {
        const CDenseMatrix& c = nodes[i];
        n[i] = F::Corner(x, c[0], y, c[1], z, c[2]);
      },
      [&](unsigned i)
      {
        const CDenseMatrix& c = nodes[i];
        n[i] = F::Edge(x, c[0], y, c[1], z, c[2]);
      },
      [&](unsigned i)
      {
        const CDenseMatrix& c = nodes[i];
        n[i] = F::Edge(y, c[1], x, c[0], z, c[2]);
      },
      [&](unsigned i)
      {
        const CDenseMatrix& c = nodes[i];
        n[i] = F::Edge(z, c[2], x, c[0], y, c[1]);
      });
}

// Writes all of the Count x 3 column-major block d.
template <class F, class L>
void WriteDerivatives(const std::vector<CDenseMatrix>& nodes, const CDenseMatrix& xi, double* d)
{
  const double x = xi[0], y = xi[1], z = xi[2];
  double* dx = d;
  double* dy = d + L::Count;
  double* dz = d + 2 * L::Count;
  L::Visit(
      [&](unsigned i)
      {
        const CDenseMatrix& c = nodes[i];
        dx[i] = F::CornerDXi(x, c[0], y, c[1], z, c[2]);
        dy[i] = F::CornerDEta(x, c[0], y, c[1], z, c[2]);
        dz[i] = F::CornerDZeta(x, c[0], y, c[1], z, c[2]);
      },
      [&](unsigned i)
      {
        const CDenseMatrix& c = nodes[i];
        dx[i] = F::EdgeDS(x, c[0], y, c[1], z, c[2]);
        dy[i] = F::EdgeDT(x, c[0], y, c[1], z, c[2]);
        dz[i] = F::EdgeDU(x, c[0], y, c[1], z, c[2]);
      },
      [&](unsigned i)
      {
        const CDenseMatrix& c = nodes[i];
        dx[i] = F::EdgeDT(y, c[1], x, c[0], z, c[2]);
        dy[i] = F::EdgeDS(y, c[1], x, c[0], z, c[2]);
        dz[i] = F::EdgeDU(y, c[1], x, c[0], z, c[2]);
      },
      [&](unsigned i)
      {
        const CDenseMatrix& c = nodes[i];
        dx[i] = F::EdgeDT(z, c[2], x, c[0], y, c[1]);
        dy[i] = F::EdgeDU(z, c[2], x, c[0], y, c[1]);
        dz[i] = F::EdgeDS(z, c[2], x, c[0], y, c[1]);
      });
}
} // namespace

CShapeFunctionsSerendip3D_20::CShapeFunctionsSerendip3D_20() : CShapeFunctions(20, 0, 3, 3)
{
  WriteTable(nodeCoordinates, Table20);
}

CShapeFunctionsSerendip3D_20::~CShapeFunctionsSerendip3D_20() = default;

void CShapeFunctionsSerendip3D_20::Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const
{
  WriteValues<Quadratic, Layout20>(nodeCoordinates, xi, N.Data());
}

void CShapeFunctionsSerendip3D_20::EvaluateDerivatives(const CDenseMatrix& xi,
                                                       CDenseMatrix& dN) const
{
  dN.Resize(Layout20::Count, 3);
  WriteDerivatives<Quadratic, Layout20>(nodeCoordinates, xi, dN.Data());
}

CShapeFunctionsSerendip3D_32::CShapeFunctionsSerendip3D_32() : CShapeFunctions(32, 0, 3, 4)
{
  WriteTable(nodeCoordinates, Table32);
}

CShapeFunctionsSerendip3D_32::~CShapeFunctionsSerendip3D_32() = default;

void CShapeFunctionsSerendip3D_32::Evaluate(const CDenseMatrix& xi, CDenseMatrix& N) const
{
  WriteValues<Cubic, Layout32>(nodeCoordinates, xi, N.Data());
}

void CShapeFunctionsSerendip3D_32::EvaluateDerivatives(const CDenseMatrix& xi,
                                                       CDenseMatrix& dN) const
{
  dN.Resize(Layout32::Count, 3);
  WriteDerivatives<Cubic, Layout32>(nodeCoordinates, xi, dN.Data());
}
