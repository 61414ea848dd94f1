#include "fe/MaterialRange.h"

#include "fe/CDenseMatrix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace
{
// to_chars's shortest round trip, in its own notation or in the one given.
template <typename... Format> std::string Shortest(double value, Format... format)
{
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, format...);
  return std::string(text, result.ptr);
}
} // namespace

std::string ShortestText(double value)
{
  return Shortest(value);
}

std::string ShortestGeneralText(double value)
{
  return Shortest(value, std::chars_format::general);
}

namespace
{
// A quantity computed from the constants, to the digits that tell its sign and size.
std::string Computed(double value)
{
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string Is(const char* name, double value)
{
  return std::string(name) + " = " + ShortestText(value);
}

bool WithinModulusBounds(double value)
{
  return value >= SmallestModulus && value <= LargestModulus;
}

const std::string BeyondBounds = " is out of range (a modulus from 1e-100 to 1e100: beyond it the "
                                 "stiffness is not a finite, normal double)";
} // namespace

MaterialRangeFault IsotropicRangeFault(double E, double nu)
{
  if (!(E > 0.0))
  {
    return {Is("E", E) + " is out of range (E > 0)", 0};
  }
  if (!WithinModulusBounds(E))
  {
    return {Is("E", E) + BeyondBounds, 0};
  }
  if (!(nu > -1.0 && nu < 0.5))
  {
    std::string text = Is("nu", nu) + " is out of range (-1 < nu < 0.5)";
    if (nu == 0.5)
    {
      text += "; an incompressible material has no stiffness matrix here: for a nearly "
              "incompressible one use nu = 0.49 or so";
    }
    return {text, 1};
  }
  return {};
}

MaterialRangeFault OrthotropicRangeFault(const double (&c)[9])
{
  const char* const names[9] = {"Ex", "Ey", "Ez", "nuxy", "nuyz", "nuxz", "Gxy", "Gyz", "Gxz"};
  for (int k : {0, 1, 2, 6, 7, 8})
  {
    if (!(c[k] > 0.0))
    {
      return {Is(names[k], c[k]) + " is out of range (" + names[k] + " > 0)", k};
    }
  }
  for (int k : {0, 1, 2, 6, 7, 8})
  {
    if (!WithinModulusBounds(c[k]))
    {
      return {Is(names[k], c[k]) + BeyondBounds, k};
    }
  }
  const double Ex = c[0], Ey = c[1], Ez = c[2], nuxy = c[3], nuyz = c[4], nuxz = c[5];
  const double nuyx = nuxy * Ey / Ex;
  const double nuzy = nuyz * Ez / Ey;
  const double nuzx = nuxz * Ez / Ex;
  // The normal compliance block is symmetric by the minor ratios; with positive moduli it is
  // positive definite when its two larger leading minors are, up to positive factors.
  const double minor2 = 1.0 - nuxy * nuyx;
  const double delta = 1.0 - nuxy * nuyx - nuyz * nuzy - nuxz * nuzx - 2.0 * nuxy * nuyz * nuzx;
  if (!(minor2 > 0.0) || !(delta > 0.0))
  {
    const std::string condition = !(minor2 > 0.0)
                                      ? "1 - nuxy nuyx = " + Computed(minor2)
                                      : "1 - nuxy nuyx - nuyz nuzy - nuxz nuzx - 2 nuxy nuyz "
                                        "nuzx = " +
                                            Computed(delta);
    return {Is("nuxy", nuxy) + ", " + Is("nuyz", nuyz) + ", " + Is("nuxz", nuxz) +
                " are out of range for " + Is("Ex", Ex) + ", " + Is("Ey", Ey) + ", " +
                Is("Ez", Ez) + ": the compliance is not positive definite (" + condition +
                ", which must be > 0)",
            -1};
  }
  return {};
}

MaterialRangeFault ElasticityMatrixFault(const CDenseMatrix& D)
{
  double largest = 0.0;
  for (unsigned i = 0; i < 36; ++i)
  {
    largest = std::max(largest, std::fabs(D[i]));
  }
  // Entries typed as the same number are equal; the slack only forgives a last digit.
  const double slack = 1e-12 * largest;
  for (unsigned r = 1; r < 6; ++r)
  {
    for (unsigned c = 0; c < r; ++c)
    {
      if (!(std::fabs(D(r, c) - D(c, r)) <= slack))
      {
        return {"the elasticity matrix is not symmetric: entry (" + std::to_string(c) + "," +
                    std::to_string(r) + ") = " + ShortestText(D(c, r)) + " but entry (" +
                    std::to_string(r) + "," + std::to_string(c) + ") = " + ShortestText(D(r, c)),
                static_cast<int>(6 * r + c)};
      }
    }
  }
  // Cholesky on a copy: a pivot that is not positive shows the matrix is not positive definite.
  double L[6][6] = {};
  for (unsigned j = 0; j < 6; ++j)
  {
    double pivot = D(j, j);
    for (unsigned k = 0; k < j; ++k)
    {
      pivot -= L[j][k] * L[j][k];
    }
    if (!(pivot > 0.0))
    {
      return {"the elasticity matrix is not positive definite (its leading " +
                  std::to_string(j + 1) + " x " + std::to_string(j + 1) + " block is not)",
              -1};
    }
    L[j][j] = std::sqrt(pivot);
    for (unsigned i = j + 1; i < 6; ++i)
    {
      double sum = D(i, j);
      for (unsigned k = 0; k < j; ++k)
      {
        sum -= L[i][k] * L[j][k];
      }
      L[i][j] = sum / L[j][j];
    }
  }
  return {};
}

MaterialRangeFault AnisotropicRangeFault(const CDenseMatrix& D)
{
  MaterialRangeFault fault = ElasticityMatrixFault(D);
  if (!fault.text.empty())
  {
    return fault;
  }
  // A positive definite matrix has its largest entry on the diagonal; the entry is named, so
  // that the fault stands at its line.
  unsigned largest = 0;
  for (unsigned i = 1; i < 36; ++i)
  {
    largest = std::fabs(D[i]) > std::fabs(D[largest]) ? i : largest;
  }
  // D is column-major; the constants are numbered row by row.
  const unsigned row = largest % 6;
  const unsigned column = largest / 6;
  if (!WithinModulusBounds(std::fabs(D[largest])))
  {
    return {"the largest entry of the elasticity matrix, (" + std::to_string(row) + "," +
                std::to_string(column) + ") = " + ShortestText(D[largest]) +
                ", is out of range (from 1e-100 to 1e100 in size: beyond it the stiffness is "
                "not a finite, normal double)",
            static_cast<int>(6 * row + column)};
  }
  return {};
}

std::string MissingConstants(const std::map<std::string, double>& constants,
                             const std::vector<const char*>& names)
{
  std::string missing;
  unsigned count = 0;
  for (const char* name : names)
  {
    if (constants.count(name) == 0)
    {
      missing += std::string(count == 0 ? "" : ", ") + name;
      ++count;
    }
  }
  if (count == 0)
  {
    return missing;
  }
  // "a, b, c" reads "a, b and c".
  if (count > 1)
  {
    const std::size_t last = missing.rfind(", ");
    missing.replace(last, 2, " and ");
  }
  return missing + (count == 1 ? " is not given" : " are not given");
}
