#pragma once

#include <map>
#include <string>
#include <vector>

class CDenseMatrix;

// The sizes a modulus (or the largest entry of a given elasticity matrix) may take. The
// orthotropic matrix divides by the product of three moduli, which stays a finite, normal double
// inside these bounds; an element's stiffness is the matrix times geometric factors near the
// element's size, and the penalty of a support 1e5 times that, which leaves some 200 decades for
// the geometry before the stiffness overflows or turns subnormal.
constexpr double SmallestModulus = 1e-100;
constexpr double LargestModulus = 1e100;

// Why a material's constants cannot give a stiffness a solve can use: a modulus that is not
// positive or a Poisson ratio outside its range makes the elasticity matrix singular or
// indefinite, and a modulus beyond the bounds makes the stiffness overflow or turn subnormal;
// every model with it then fails to decompose or gives a wrong answer.
struct MaterialRangeFault
{
  // What is wrong, naming the constant, its value and its range; empty when nothing is.
  std::string text;
  // The constant at fault, in the order the constants were given to the check; -1 when the
  // constants are wrong only together.
  int constant = -1;
};

// E > 0 and -1 < nu < 0.5 (the constants in the order E, nu); E within the modulus bounds.
MaterialRangeFault IsotropicRangeFault(double E, double nu);

// Positive moduli within the bounds and a positive definite compliance (the constants in the
// order Ex, Ey, Ez, nuxy, nuyz, nuxz, Gxy, Gyz, Gxz).
MaterialRangeFault OrthotropicRangeFault(const double (&c)[9]);

// A symmetric, positive definite 6 x 6 matrix whose largest entry lies within the modulus
// bounds (the constants are its entries row by row).
MaterialRangeFault AnisotropicRangeFault(const CDenseMatrix& D);

// A symmetric, positive definite 6 x 6 matrix, whatever its size: the check of a matrix that a
// material computed from constants already checked.
MaterialRangeFault ElasticityMatrixFault(const CDenseMatrix& D);

// "E is not given", "nuxz and Gxz are not given": the names absent from the constants; empty
// when every one is there.
std::string MissingConstants(const std::map<std::string, double>& constants,
                             const std::vector<const char*>& names);

// A value as the shortest text that reads back to it ("0.5", "-1000", "2.1e+11").
std::string ShortestText(double value);
// The same in %g's notation, so that values beside a bound read alike ("1e+11" in place of
// "100000000000", "1.00000000001e+11").
std::string ShortestGeneralText(double value);
