/*
 * Measures a 3×3 Jacobian by its determinant, a condition number and a coplanarity ratio, all in
 * long double so that products of three entries cannot overflow. MeasureJacobian copies J row by
 * row, builds the adjugate from cross products of the rows and derives every measure from these.
 */
#include "fe/JacobianMeasure.h"

#include "fe/CDenseMatrix.h"

#include <cmath>
#include <limits>

// The measures are formed from products of three entries: a double's cube must fit.
static_assert(std::numeric_limits<long double>::max_exponent >
                  3 * std::numeric_limits<double>::max_exponent,
              "JacobianMeasure needs a long double with a wider exponent than a double's cube");

namespace
{
using Vector = long double[3];

void Cross(const Vector& a, const Vector& b, Vector& c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

long double Dot(const Vector& a, const Vector& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
} // namespace

JacobianMeasure MeasureJacobian(const CDenseMatrix& J)
{
  JacobianMeasure measure;
  const double* j = J.Data();
  Vector rows[3];
  measure.finite = true;
  for (unsigned r = 0; r < 3; ++r)
  {
    for (unsigned c = 0; c < 3; ++c)
    {
      // J is stored column by column, so entry (r, c) sits at j[r + 3c]. Any non-finite entry
      // clears finite, and the other measures are then not computed.
      measure.finite = measure.finite && std::isfinite(j[r + 3 * c]);
      rows[r][c] = j[r + 3 * c];
    }
  }
  if (!measure.finite)
    return measure;
  // The columns of adj J are the cross products of J's rows in turn.
  Vector adjoint[3];
  Cross(rows[1], rows[2], adjoint[0]);
  Cross(rows[2], rows[0], adjoint[1]);
  Cross(rows[0], rows[1], adjoint[2]);
  // This is the triple product: row 0 dotted with the cross product of rows 1 and 2.
  measure.determinant = Dot(rows[0], adjoint[0]);
  const long double size =
      std::sqrt(Dot(rows[0], rows[0]) + Dot(rows[1], rows[1]) + Dot(rows[2], rows[2]));
  const long double adjointSize = std::sqrt(
      Dot(adjoint[0], adjoint[0]) + Dot(adjoint[1], adjoint[1]) + Dot(adjoint[2], adjoint[2]));
  const long double det = std::fabs(measure.determinant);
  // The Frobenius norm of J times that of adj J, over |det J|, is the condition number, because
  // the inverse of J is adj J / det J. For the identity this gives √3·√3/1 = 3, and a singular J
  // gives infinity.
  measure.condition =
      det > 0.0L ? size * adjointSize / det : std::numeric_limits<long double>::infinity();
  const long double lengths = std::sqrt(Dot(rows[0], rows[0])) * std::sqrt(Dot(rows[1], rows[1])) *
                              std::sqrt(Dot(rows[2], rows[2]));
  // The signed volume is divided by the product of the row lengths. This gives 1 for orthogonal
  // rows of positive orientation, such as the identity, and 0 when the rows lie in one plane or
  // any row is zero.
  measure.coplanarity = lengths > 0.0L ? measure.determinant / lengths : 0.0L;
  return measure;
}
