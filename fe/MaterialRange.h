#pragma once

#include <string>

class CDenseMatrix;

// Why a material's constants cannot give a stiffness a solve can use: a modulus that is not
// positive or a Poisson ratio outside its range makes the elasticity matrix singular or
// indefinite, and every model with it then fails to decompose or gives a wrong answer.
struct MaterialRangeFault
{
  // What is wrong, naming the constant, its value and its range; empty when nothing is.
  std::string text;
  // The constant at fault, in the order the constants were given to the check; -1 when the
  // constants are wrong only together.
  int constant = -1;
};

// E > 0 and -1 < nu < 0.5 (the constants in the order E, nu).
MaterialRangeFault IsotropicRangeFault(double E, double nu);

// Positive moduli and a positive definite compliance (the constants in the order Ex, Ey, Ez,
// nuxy, nuyz, nuxz, Gxy, Gyz, Gxz).
MaterialRangeFault OrthotropicRangeFault(const double (&c)[9]);

// A symmetric, positive definite 6 x 6 matrix (the constants are its entries row by row).
MaterialRangeFault AnisotropicRangeFault(const CDenseMatrix& D);

// A value as the shortest text that reads back to it ("0.5", "-1000", "2.1e+11").
std::string ShortestText(double value);
