#pragma once

#include "fe/CMaterial.h"

// Isotropic solid from Young's modulus "E" and Poisson's ratio "nu".
class CMaterialSolidIsotropic : public CMaterial
{
public:
  CMaterialSolidIsotropic(double E, double nu);
  void ComputeElasticityMatrix() override;
};

// Orthotropic solid from the three moduli, the three major Poisson ratios and the three shear
// moduli, keyed "Ex", "Ey", "Ez", "nuxy", "nuyz", "nuxz", "Gxy", "Gyz", "Gxz".
class CMaterialSolidOrthotropic : public CMaterial
{
public:
  CMaterialSolidOrthotropic(double Ex, double Ey, double Ez, double nuxy, double nuyz, double nuxz,
                            double Gxy, double Gyz, double Gxz);
  void ComputeElasticityMatrix() override;
};

// Solid whose 6 x 6 elasticity matrix is given as such; it has no named constants.
class CMaterialSolidAnisotropic : public CMaterial
{
public:
  explicit CMaterialSolidAnisotropic(const CDenseMatrix& elasticity);
  // D is the given matrix; there is nothing to compute.
  void ComputeElasticityMatrix() override;
};
