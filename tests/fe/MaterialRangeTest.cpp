/*
 * Tests the range checks on elastic constants: isotropic E and nu, nine orthotropic constants, and
 * a 6 x 6 anisotropic matrix. Each check returns a MaterialRangeFault whose text is empty when the
 * constants are accepted; otherwise the text explains the problem and an index names the constant
 * at fault. Moduli must lie from 1e-100 to 1e100, and a matrix must be symmetric and positive
 * definite. MissingConstants is tested on its own against a map of given names.
 */
#include "fe/MaterialRange.h"

#include "fe/CDenseMatrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// The isotropic matrix of E 1000, nu 0.25 (lambda = mu = 400), one entry changed.
CDenseMatrix IsotropicMatrixWith(unsigned row, unsigned column, double value)
{
  // lambda = E nu / ((1 + nu)(1 - 2 nu)) = 250 / 0.625 = 400 and mu = E / (2 (1 + nu)) = 400. So
  // the normal diagonal is lambda + 2 mu = 1200, the normal off-diagonal is lambda = 400, and the
  // shear diagonal is mu = 400.
  CDenseMatrix D(6, 6);
  for (unsigned r = 0; r < 6; ++r)
  {
    for (unsigned c = 0; c < 6; ++c)
    {
      D(r, c) = r < 3 && c < 3 ? (r == c ? 1200.0 : 400.0) : (r == c ? 400.0 : 0.0);
    }
  }
  // This is set after the loop so the single change survives. Setting only (row, column) and not
  // its mirror leaves the matrix asymmetric.
  D(row, column) = value;
  return D;
}

MaterialRangeFault Orthotropic(double E, double nu, double G)
{
  // The nine constants run as three moduli, three Poisson ratios and three shear moduli. The cases
  // below confirm index 2 is Ez and index 8 is Gxz.
  const double c[9] = {E, E, E, nu, nu, nu, G, G, G};
  return OrthotropicRangeFault(c);
}

struct RangeCase
{
  const char* name;
  // The check is held as a callable so it runs inside the test body rather than when the cases are
  // built.
  std::function<MaterialRangeFault()> check;
  // The constant at fault (-1 for the constants together) and the text; an empty text for
  // constants in range.
  int constant;
  std::string text;
};

void PrintTo(const RangeCase& c, std::ostream* out)
{
  *out << c.name;
}

class MaterialRangeTest : public testing::TestWithParam<RangeCase>
{
};

TEST_P(MaterialRangeTest, NamesTheConstantAtFault)
{
  const RangeCase& c = GetParam();
  const MaterialRangeFault fault = c.check();
  EXPECT_EQ(fault.text, c.text);
  // The index is compared only when a fault is expected. The minor-of-two case does compare -1,
  // because there the constants fail together.
  if (!c.text.empty())
  {
    EXPECT_EQ(fault.constant, c.constant);
  }
}

// This is the common tail of every single-modulus message. The cases show the value printed to
// full precision, for example 1.0000000000000002e+100 for the double just above the bound.
const std::string Beyond = " is out of range (a modulus from 1e-100 to 1e100: beyond it the "
                           "stiffness is not a finite, normal double)";

// For a matrix entry the fault index is 6 * row + column, so entry (5,2) gives 32 and entry (1,4)
// gives 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialRangeTest,
    testing::Values(
        RangeCase{"IsotropicInRange", [] { return IsotropicRangeFault(1000, 0.25); }, -1, ""},
        RangeCase{"IsotropicAtTheUpperBound", [] { return IsotropicRangeFault(1e100, 0.25); }, -1,
                  ""},
        RangeCase{"IsotropicAtTheLowerBound", [] { return IsotropicRangeFault(1e-100, 0.25); }, -1,
                  ""},
        RangeCase{"IsotropicModulusOverflows", [] { return IsotropicRangeFault(1e305, 0.25); }, 0,
                  "E = 1e+305" + Beyond},
        RangeCase{"IsotropicModulusSubnormal", [] { return IsotropicRangeFault(1e-320, 0.25); }, 0,
                  "E = 1e-320" + Beyond},
        RangeCase{"IsotropicModulusJustAboveTheBound",
                  [] { return IsotropicRangeFault(1.0000000000000002e100, 0.25); }, 0,
                  "E = 1.0000000000000002e+100" + Beyond},
        RangeCase{"OrthotropicInRange", [] { return Orthotropic(1000, 0.2, 400); }, -1, ""},
        // Delta = 1 - 3 x 4 + 16 = 5 > 0: only the 2 x 2 minor 1 - nuxy nuyx = -3 tells.
        RangeCase{"OrthotropicMinorOfTwo", [] { return Orthotropic(1000, -2, 400); }, -1,
                  "nuxy = -2, nuyz = -2, nuxz = -2 are out of range for Ex = 1000, Ey = 1000, Ez "
                  "= 1000: the compliance is not positive definite (1 - nuxy nuyx = -3, which "
                  "must be > 0)"},
        // The three moduli are multiplied together: 1e101 cubed would overflow.
        RangeCase{"OrthotropicModulusOverflows",
                  []
                  {
                    // Ez is the only modulus beyond 1e100, so the fault names index 2 and not the
                    // moduli together.
                    const double c[9] = {1000, 1000, 1e101, 0.2, 0.2, 0.2, 400, 400, 400};
                    return OrthotropicRangeFault(c);
                  },
                  2, "Ez = 1e+101" + Beyond},
        RangeCase{"OrthotropicShearModulusSubnormal",
                  []
                  {
                    // 4e-310 is below the smallest normal double, about 2.2e-308, so Gxz at index
                    // 8 is reported.
                    const double c[9] = {1000, 1000, 1000, 0.2, 0.2, 0.2, 400, 400, 4e-310};
                    return OrthotropicRangeFault(c);
                  },
                  8, "Gxz = 4e-310" + Beyond},
        RangeCase{"AnisotropicIsotropicMatrix",
                  [] { return AnisotropicRangeFault(IsotropicMatrixWith(0, 0, 1200)); }, -1, ""},
        // A shear row of zeros: the pivot is exactly 0.
        RangeCase{"AnisotropicZeroPivot",
                  [] { return AnisotropicRangeFault(IsotropicMatrixWith(3, 3, 0)); }, -1,
                  "the elasticity matrix is not positive definite (its leading 4 x 4 block is "
                  "not)"},
        // Rows 0 and 1 alike, with a square root of 40 on the way: the second pivot is exactly 0.
        RangeCase{"AnisotropicEqualRows",
                  []
                  {
                    // In a Cholesky pass the first pivot is sqrt(1600) = 40 and the entry below it
                    // is 1600 / 40 = 40. The second pivot is then 1600 - 40 * 40 = 0, so the
                    // leading 2 x 2 block fails.
                    CDenseMatrix D = IsotropicMatrixWith(0, 0, 1600);
                    D(0, 1) = D(1, 0) = D(1, 1) = 1600;
                    return AnisotropicRangeFault(D);
                  },
                  -1,
                  "the elasticity matrix is not positive definite (its leading 2 x 2 block is "
                  "not)"},
        // The entry below the diagonal is the one named, so its line is the one given.
        RangeCase{"AnisotropicAsymmetric",
                  [] { return AnisotropicRangeFault(IsotropicMatrixWith(5, 2, 7)); }, 6 * 5 + 2,
                  "the elasticity matrix is not symmetric: entry (2,5) = 0 but entry (5,2) = 7"},
        RangeCase{"AnisotropicAsymmetricAboveTheDiagonal",
                  [] { return AnisotropicRangeFault(IsotropicMatrixWith(1, 4, 7)); }, 6 * 4 + 1,
                  "the elasticity matrix is not symmetric: entry (1,4) = 7 but entry (4,1) = 0"},
        RangeCase{"AnisotropicEntryOverflows",
                  [] { return AnisotropicRangeFault(IsotropicMatrixWith(4, 4, 1e305)); }, 6 * 4 + 4,
                  "the largest entry of the elasticity matrix, (4,4) = 1e+305, is out of range "
                  "(from 1e-100 to 1e100 in size: beyond it the stiffness is not a finite, normal "
                  "double)"},
        // The scan for the largest entry reaches the first and the last.
        RangeCase{"AnisotropicFirstEntryOverflows",
                  [] { return AnisotropicRangeFault(IsotropicMatrixWith(0, 0, 1e305)); }, 0,
                  "the largest entry of the elasticity matrix, (0,0) = 1e+305, is out of range "
                  "(from 1e-100 to 1e100 in size: beyond it the stiffness is not a finite, normal "
                  "double)"},
        RangeCase{"AnisotropicLastEntryOverflows",
                  [] { return AnisotropicRangeFault(IsotropicMatrixWith(5, 5, 1e305)); }, 6 * 5 + 5,
                  "the largest entry of the elasticity matrix, (5,5) = 1e+305, is out of range "
                  "(from 1e-100 to 1e100 in size: beyond it the stiffness is not a finite, normal "
                  "double)"},
        RangeCase{"AnisotropicEntriesSubnormal",
                  []
                  {
                    // Every off-diagonal entry stays zero and every diagonal entry is subnormal.
                    // The largest, 2e-310 at (1,1), is the one named, with index 6 * 1 + 1 = 7.
                    CDenseMatrix D(6, 6);
                    for (unsigned i = 0; i < 6; ++i)
                      D(i, i) = i == 1 ? 2e-310 : 1e-310;
                    return AnisotropicRangeFault(D);
                  },
                  6 * 1 + 1,
                  "the largest entry of the elasticity matrix, (1,1) = 2e-310, is out of range "
                  "(from 1e-100 to 1e100 in size: beyond it the stiffness is not a finite, normal "
                  "double)"},
        // A matrix computed from constants already checked is not held to the bounds.
        RangeCase{"ComputedMatrixOfAnySize",
                  []
                  {
                    // Scaling every entry by 1e100 puts the diagonal at 1.2e103, past the modulus
                    // bound, yet ElasticityMatrixFault still returns no fault.
                    CDenseMatrix D = IsotropicMatrixWith(0, 0, 1200);
                    for (unsigned i = 0; i < 36; ++i)
                      D[i] *= 1e100;
                    return ElasticityMatrixFault(D);
                  },
                  -1, ""}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(MaterialRange, MissingConstantsNamesEachAbsentOne)
{
  // Only Ex, nuxy and Gyz are given. Each case lists the names it needs, and the expected text
  // names the absent ones in their listed order, joined by commas and a final "and", with "is" or
  // "are" to match the count.
  const std::map<std::string, double> some = {{"Ex", 1.0}, {"nuxy", 0.2}, {"Gyz", 3.0}};
  struct Case
  {
    std::vector<const char*> names;
    const char* text;
  };
  const Case cases[] = {
      {{"Ex", "nuxy"}, ""},
      {{"Ex", "Ey"}, "Ey is not given"},
      {{"E", "nu"}, "E and nu are not given"},
      {{"Ex", "Ey", "Ez", "Gyz", "Gxz"}, "Ey, Ez and Gxz are not given"},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(MissingConstants(some, c.names), c.text);
  }
}

} // namespace
