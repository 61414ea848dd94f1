/*
 * Tests CMaterial and its isotropic, orthotropic and anisotropic solid kinds. A constructor stores
 * named values in `constants` and builds the 6x6 matrix D through ComputeElasticityMatrix. For the
 * isotropic and orthotropic kinds, D is checked by multiplying it with a compliance matrix built
 * independently from the same constants, which must give the identity. Other tests check that
 * recomputing reads the current map, that the anisotropic kind keeps the matrix it was given, and
 * that every kind can be deleted through a base pointer.
 */
#include "fe/CMaterialSolid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Strains from stresses for an orthotropic solid: normal block 1/Ei on the diagonal and
// -nuij/Ei off it (symmetric through nuji = nuij Ej / Ei), shear diagonal 1/G.
CDenseMatrix OrthotropicCompliance(double Ex, double Ey, double Ez, double nuxy, double nuyz,
                                   double nuxz, double Gxy, double Gyz, double Gxz)
{
  // Shear rows 3, 4 and 5 are in the order xy, yz, xz. The yz coupling is divided by Ey and the xz
  // coupling by Ex.
  CDenseMatrix S(6, 6);
  S.Fill(0.0);
  S(0, 0) = 1.0 / Ex;
  S(1, 1) = 1.0 / Ey;
  S(2, 2) = 1.0 / Ez;
  S(0, 1) = S(1, 0) = -nuxy / Ex;
  S(1, 2) = S(2, 1) = -nuyz / Ey;
  S(0, 2) = S(2, 0) = -nuxz / Ex;
  S(3, 3) = 1.0 / Gxy;
  S(4, 4) = 1.0 / Gyz;
  S(5, 5) = 1.0 / Gxz;
  return S;
}

// Entries of D S are of order one whatever the modulus, so an absolute tolerance of 1e-12 works
// for moduli near 1e11 as well.
void ExpectInverseOf(const CDenseMatrix& D, const CDenseMatrix& S)
{
  for (unsigned i = 0; i < 6; ++i)
    for (unsigned j = 0; j < 6; ++j)
    {
      double sum = 0.0;
      for (unsigned k = 0; k < 6; ++k)
        sum += D(i, k) * S(k, j);
      EXPECT_NEAR(i == j ? 1.0 : 0.0, sum, 1e-12) << "(D S)(" << i << "," << j << ")";
    }
}

// Reads every entry through flat indexing up to Size(). It is used to scale tolerances for large
// moduli.
double MaxAbs(const CDenseMatrix& m)
{
  double largest = 0.0;
  for (std::uint64_t i = 0; i < m.Size(); ++i)
    largest = std::fmax(largest, std::fabs(m[i]));
  return largest;
}

// Keys come out in the map's iteration order, which the expected key vectors rely on.
std::vector<std::string> Keys(const CMaterial& m)
{
  std::vector<std::string> keys;
  for (const auto& entry : m.constants)
    keys.push_back(entry.first);
  return keys;
}

// A kind with nothing to compute shows the state the base construction leaves.
class CMaterialUncomputed : public CMaterial
{
public:
  // An empty override leaves D and `constants` as the base constructor set them.
  void ComputeElasticityMatrix() override {}
};

struct ElasticCase
{
  double E;
  double nu;
};
// The cases include nu = 0, a negative ratio and moduli in the 1e11 range.
const ElasticCase elasticCases[] = {
    {1.0, 0.0}, {13.0, 0.25}, {2.1e11, 0.3}, {70e9, 0.33}, {5.0, -0.2}};
} // namespace

TEST(Material, BaseStartsWithOneByOneZeroAndNoConstants)
{
  CMaterialUncomputed m;
  EXPECT_EQ(1u, m.D.Rows());
  EXPECT_EQ(1u, m.D.Cols());
  EXPECT_EQ(0.0, m.D(0, 0));
  EXPECT_TRUE(m.constants.empty());
}

TEST(MaterialSolidIsotropic, UnitModulusWithoutContraction)
{
  CMaterialSolidIsotropic m(1.0, 0.0);
  ASSERT_EQ(6u, m.D.Rows());
  ASSERT_EQ(6u, m.D.Cols());
  for (unsigned i = 0; i < 6; ++i)
    for (unsigned j = 0; j < 6; ++j)
    {
      // With nu = 0 the normal diagonal equals E = 1 and the shear diagonal equals G = E/2 = 0.5.
      const double expected = i != j ? 0.0 : (i < 3 ? 1.0 : 0.5);
      EXPECT_EQ(expected, m.D(i, j)) << i << "," << j;
    }
}

TEST(MaterialSolidIsotropic, ThirteenAndAQuarter)
{
  CMaterialSolidIsotropic m(13.0, 0.25);
  for (unsigned i = 0; i < 3; ++i)
  {
    // The factor is 13 / (1.25 * 0.5) = 20.8. The diagonal is 20.8 * 0.75 = 15.6, the off-diagonal
    // is 20.8 * 0.25 = 5.2, and G = 13 / 2.5 = 5.2.
    EXPECT_NEAR(15.6, m.D(i, i), 1e-13);
    EXPECT_NEAR(5.2, m.D(i + 3, i + 3), 1e-13);
    for (unsigned j = 0; j < 3; ++j)
      if (i != j)
      {
        EXPECT_NEAR(5.2, m.D(i, j), 1e-13) << i << "," << j;
      }
  }
}

TEST(MaterialSolidIsotropic, MatrixInvertsTheComplianceAndCarriesTheShearModulus)
{
  for (const ElasticCase& c : elasticCases)
  {
    SCOPED_TRACE(::testing::Message() << "E " << c.E << " nu " << c.nu);
    CMaterialSolidIsotropic m(c.E, c.nu);
    const double G = c.E / (2.0 * (1.0 + c.nu));
    ExpectInverseOf(m.D, OrthotropicCompliance(c.E, c.E, c.E, c.nu, c.nu, c.nu, G, G, G));
    for (unsigned i = 0; i < 6; ++i)
      for (unsigned j = 0; j < 6; ++j)
      {
        if (i >= 3 || j >= 3)
        {
          const double expected = i == j ? G : 0.0;
          EXPECT_NEAR(expected, m.D(i, j), 1e-14 * c.E) << i << "," << j;
        }
        // Symmetry must be exact, not just within tolerance.
        EXPECT_EQ(m.D(i, j), m.D(j, i));
      }
  }
}

TEST(MaterialSolidIsotropic, StoresExactlyItsTwoConstants)
{
  CMaterialSolidIsotropic m(2.1e11, 0.3);
  EXPECT_EQ((std::vector<std::string>{"E", "nu"}), Keys(m));
  double value = -7.0;
  EXPECT_TRUE(m.GetConstant("E", value));
  EXPECT_EQ(2.1e11, value);
  EXPECT_TRUE(m.GetConstant("nu", value));
  EXPECT_EQ(0.3, value);

  value = -7.0;
  EXPECT_FALSE(m.GetConstant("Ex", value));
  EXPECT_EQ(-7.0, value);
  EXPECT_FALSE(m.GetConstant("e", value));
  EXPECT_EQ((std::vector<std::string>{"E", "nu"}), Keys(m));
}

TEST(MaterialSolidIsotropic, RecomputingReadsTheCurrentConstantsAndEntersMissingOnesAsZero)
{
  CMaterialSolidIsotropic m(13.0, 0.25);
  // Doubling E doubles D: the diagonal becomes 31.2 and G becomes 10.4.
  m.constants["E"] = 26.0;
  m.ComputeElasticityMatrix();
  EXPECT_NEAR(31.2, m.D(0, 0), 1e-13);
  EXPECT_NEAR(10.4, m.D(5, 5), 1e-13);

  // With "nu" removed, the recompute inserts it as 0, so D becomes diagonal: E on the normal
  // diagonal and E/2 on the shear diagonal.
  m.constants.erase("nu");
  m.ComputeElasticityMatrix();
  double nu = -1.0;
  ASSERT_TRUE(m.GetConstant("nu", nu));
  EXPECT_EQ(0.0, nu);
  EXPECT_EQ(26.0, m.D(0, 0));
  EXPECT_EQ(0.0, m.D(0, 1));
  EXPECT_EQ(13.0, m.D(3, 3));
}

TEST(MaterialSolidIsotropic, DegenerateRatioGivesNonFiniteEntriesWithoutError)
{
  // nu = 0.5 makes 1 - 2nu zero, so the division produces a non-finite value instead of an error.
  CMaterialSolidIsotropic m(1.0, 0.5);
  EXPECT_FALSE(std::isfinite(m.D(0, 0)));
}

TEST(MaterialSolidOrthotropic, EqualConstantsGiveTheIsotropicMatrix)
{
  for (const ElasticCase& c : elasticCases)
  {
    SCOPED_TRACE(::testing::Message() << "E " << c.E << " nu " << c.nu);
    const double G = c.E / (2.0 * (1.0 + c.nu));
    CMaterialSolidOrthotropic ortho(c.E, c.E, c.E, c.nu, c.nu, c.nu, G, G, G);
    CMaterialSolidIsotropic iso(c.E, c.nu);
    ASSERT_EQ(6u, ortho.D.Rows());
    ASSERT_EQ(6u, ortho.D.Cols());
    // The tolerance is scaled by the largest isotropic entry, because the moduli span many orders
    // of magnitude.
    const double scale = MaxAbs(iso.D);
    for (unsigned i = 0; i < 6; ++i)
      for (unsigned j = 0; j < 6; ++j)
        EXPECT_NEAR(iso.D(i, j), ortho.D(i, j), 1e-14 * scale) << i << "," << j;
  }
}

TEST(MaterialSolidOrthotropic, MatrixInvertsTheComplianceWithShearInStrainOrder)
{
  struct Case
  {
    double Ex, Ey, Ez, nuxy, nuyz, nuxz, Gxy, Gyz, Gxz;
  };
  const Case cases[] = {
      {10.0, 20.0, 40.0, 0.1, 0.2, 0.15, 5.0, 7.0, 11.0},
      {135e9, 9e9, 9.5e9, 0.3, 0.45, 0.28, 5e9, 3.1e9, 4.7e9},
      {1.0, 3.0, 2.0, 0.05, 0.3, 0.2, 0.4, 0.9, 0.6},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << "Ex " << c.Ex);
    CMaterialSolidOrthotropic m(c.Ex, c.Ey, c.Ez, c.nuxy, c.nuyz, c.nuxz, c.Gxy, c.Gyz, c.Gxz);
    const double scale = MaxAbs(m.D);
    ExpectInverseOf(
        m.D, OrthotropicCompliance(c.Ex, c.Ey, c.Ez, c.nuxy, c.nuyz, c.nuxz, c.Gxy, c.Gyz, c.Gxz));
    // The shear moduli must appear exactly on the shear diagonal, in the order xy, yz, xz.
    EXPECT_EQ(c.Gxy, m.D(3, 3));
    EXPECT_EQ(c.Gyz, m.D(4, 4));
    EXPECT_EQ(c.Gxz, m.D(5, 5));
    for (unsigned i = 0; i < 6; ++i)
      for (unsigned j = 0; j < 6; ++j)
      {
        if ((i >= 3 || j >= 3) && i != j)
        {
          EXPECT_EQ(0.0, m.D(i, j)) << i << "," << j;
        }
        EXPECT_NEAR(m.D(i, j), m.D(j, i), 1e-14 * scale) << i << "," << j;
      }
  }
}

TEST(MaterialSolidOrthotropic, StoresEachConstantUnderItsOwnName)
{
  CMaterialSolidOrthotropic m(1.0, 2.0, 3.0, 0.4, 0.5, 0.6, 7.0, 8.0, 9.0);
  const std::pair<const char*, double> expected[] = {
      {"Ex", 1.0},   {"Ey", 2.0},  {"Ez", 3.0},  {"nuxy", 0.4}, {"nuyz", 0.5},
      {"nuxz", 0.6}, {"Gxy", 7.0}, {"Gyz", 8.0}, {"Gxz", 9.0},
  };
  EXPECT_EQ(9u, m.constants.size());
  for (const auto& e : expected)
  {
    double value = 0.0;
    EXPECT_TRUE(m.GetConstant(e.first, value)) << e.first;
    EXPECT_EQ(e.second, value) << e.first;
  }
  double value = 0.0;
  EXPECT_FALSE(m.GetConstant("E", value));
  // The failed lookup must not insert a key.
  EXPECT_EQ(9u, m.constants.size());
}

TEST(MaterialSolidAnisotropic, KeepsTheGivenMatrixAndNoConstants)
{
  CDenseMatrix given(6, 6);
  for (unsigned i = 0; i < 6; ++i)
    for (unsigned j = 0; j < 6; ++j)
      given(i, j) = 10.0 * i + j + 0.5;
  CMaterialSolidAnisotropic m(given);
  // Changing the caller's matrix after construction, and then recomputing, must leave D as it was
  // given.
  given(0, 0) = -1.0;
  m.ComputeElasticityMatrix();
  ASSERT_EQ(6u, m.D.Rows());
  ASSERT_EQ(6u, m.D.Cols());
  for (unsigned i = 0; i < 6; ++i)
    for (unsigned j = 0; j < 6; ++j)
      EXPECT_EQ(10.0 * i + j + 0.5, m.D(i, j)) << i << "," << j;
  EXPECT_TRUE(m.constants.empty());
  double value = 3.0;
  EXPECT_FALSE(m.GetConstant("E", value));
  EXPECT_EQ(3.0, value);
}

TEST(Material, KindsAreDeletedThroughTheBase)
{
  std::vector<CMaterial*> table = {new CMaterialSolidIsotropic(1.0, 0.1),
                                   new CMaterialSolidOrthotropic(1, 1, 1, 0, 0, 0, 1, 1, 1),
                                   new CMaterialSolidAnisotropic(CDenseMatrix(6, 6))};
  // Each kind is deleted through a CMaterial pointer, and each has a 6x6 D.
  for (CMaterial* m : table)
  {
    EXPECT_EQ(6u, m->D.Rows());
    delete m;
  }
}
