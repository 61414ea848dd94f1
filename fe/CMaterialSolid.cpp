/*
 * Fills the 6 x 6 elasticity matrix D of three kinds of solid. The isotropic and orthotropic
 * constructors store their arguments in the constants map and then compute D from it, while the
 * anisotropic one copies a given matrix and keeps no constants. Both compute methods read the
 * constants back through ReadConstant, so changing the map and calling ComputeElasticityMatrix
 * again rebuilds D from the new values.
 */
#include "fe/CMaterialSolid.h"

CMaterialSolidIsotropic::CMaterialSolidIsotropic(double E, double nu)
{
  constants["E"] = E;
  constants["nu"] = nu;
  // The qualified call binds to this class's version without virtual dispatch, which is also what
  // a virtual call from a constructor would reach.
  CMaterialSolidIsotropic::ComputeElasticityMatrix();
}

void CMaterialSolidIsotropic::ComputeElasticityMatrix()
{
  const double E = ReadConstant("E");
  const double nu = ReadConstant("nu");
  D.Resize(6, 6);
  // Fills the unscaled pattern: 1 - nu on the normal diagonal, nu beside it, (1 - 2 nu) / 2 on the
  // shear diagonal. With E = 1 and nu = 0.25 the factor below is 1 / 1.25 / 0.5 = 1.6, giving
  // D(0,0) = 1.2, D(0,1) = 0.4 and shear 0.4, which equals E / (2 (1 + nu)).
  for (unsigned i = 0; i < 3; ++i)
  {
    for (unsigned j = 0; j < 3; ++j)
      D(i, j) = i == j ? 1.0 - nu : nu;
    D(i + 3, i + 3) = (1.0 - 2.0 * nu) * 0.5;
  }
  const double factor = E / (1.0 + nu) / (1.0 - 2.0 * nu);
  for (unsigned i = 0; i < 6; ++i)
  {
    for (unsigned j = 0; j < 6; ++j)
      D(i, j) *= factor;
  }
}

CMaterialSolidOrthotropic::CMaterialSolidOrthotropic(double Ex, double Ey, double Ez, double nuxy,
                                                     double nuyz, double nuxz, double Gxy,
                                                     double Gyz, double Gxz)
{
  constants["Ex"] = Ex;
  constants["Ey"] = Ey;
  constants["Ez"] = Ez;
  constants["nuxy"] = nuxy;
  constants["nuyz"] = nuyz;
  constants["nuxz"] = nuxz;
  constants["Gxy"] = Gxy;
  constants["Gyz"] = Gyz;
  constants["Gxz"] = Gxz;
  CMaterialSolidOrthotropic::ComputeElasticityMatrix();
}

void CMaterialSolidOrthotropic::ComputeElasticityMatrix()
{
  const double Ex = ReadConstant("Ex");
  const double Ey = ReadConstant("Ey");
  const double Ez = ReadConstant("Ez");
  const double nuxy = ReadConstant("nuxy");
  const double nuyz = ReadConstant("nuyz");
  const double nuxz = ReadConstant("nuxz");
  const double Gxy = ReadConstant("Gxy");
  const double Gyz = ReadConstant("Gyz");
  const double Gxz = ReadConstant("Gxz");

  // The minor Poisson ratios follow from the symmetry nu_ij / E_i = nu_ji / E_j.
  const double nuyx = nuxy * Ey / Ex;
  const double nuzy = nuyz * Ez / Ey;
  const double nuzx = nuxz * Ez / Ex;
  // delta is the determinant of the 3 x 3 normal-strain compliance block, so rows 0 to 2 below are
  // that block's inverse. With all moduli 1 and all ratios 0.25, delta = 1 - 0.1875 - 0.03125 =
  // 0.78125 and D(0,0) = 0.9375 / 0.78125 = 1.2, matching the isotropic case.
  const double delta =
      (1.0 - nuxy * nuyx - nuyz * nuzy - nuxz * nuzx - 2.0 * nuxy * nuyz * nuzx) / (Ex * Ey * Ez);

  D.Resize(6, 6);
  D(0, 0) = (1.0 - nuyz * nuzy) / (Ey * Ez * delta);
  D(0, 1) = (nuyx + nuzx * nuyz) / (Ey * Ez * delta);
  D(0, 2) = (nuzx + nuyx * nuzy) / (Ey * Ez * delta);
  D(1, 0) = (nuxy + nuxz * nuzy) / (Ex * Ez * delta);
  D(1, 1) = (1.0 - nuzx * nuxz) / (Ex * Ez * delta);
  D(1, 2) = (nuzy + nuzx * nuxy) / (Ex * Ez * delta);
  D(2, 0) = (nuxz + nuxy * nuyz) / (Ex * Ey * delta);
  D(2, 1) = (nuyz + nuxz * nuyx) / (Ex * Ey * delta);
  D(2, 2) = (1.0 - nuxy * nuyx) / (Ex * Ey * delta);
  // Shear rows follow the strain order xy, yz, zx; with engineering shear strains each shear
  // stress is the shear modulus times its strain, as on the isotropic diagonal.
  D(3, 3) = Gxy;
  D(4, 4) = Gyz;
  D(5, 5) = Gxz;
}

CMaterialSolidAnisotropic::CMaterialSolidAnisotropic(const CDenseMatrix& elasticity)
{
  // The given matrix is copied whole, so D takes its size as well as its values.
  D = elasticity;
}

void CMaterialSolidAnisotropic::ComputeElasticityMatrix() {}
