/*
 * Tests CShapeFunctionsFactory. Create looks up an exact name and returns a new object of the
 * registered class, and GetName maps an object's exact dynamic type back to its name or to "Not
 * registered type". An unknown name, or a creator that returns null, throws CFEException with the
 * name appended. All registrations go to the one object from Instance, which every test shares.
 * The two Register tests therefore add only duplicates, which must be dropped, or a name no other
 * test uses.
 */
#include "fe/CShapeFunctionsFactory.h"
#include "fe/CFEException.h"
#include "fe/CShapeFunctionsLinear.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace
{

// A family the factory never registers.
class UnregisteredFamily : public CShapeFunctions
{
public:
  UnregisteredFamily() : CShapeFunctions(1, 0, 3, 1) {}
  // These minimal overrides make the class concrete; Evaluate writes only N[0].
  void Evaluate(const CDenseMatrix&, CDenseMatrix& N) const override { N[0] = 1.0; }
  void EvaluateDerivatives(const CDenseMatrix&, CDenseMatrix& dN) const override
  {
    dN.Resize(1, 3);
  }
};

// Derived from a registered family: its registration must not cover this class.
class DerivedHexahedron : public CShapeFunctionsLagrange3D_8
{
};

// Stands for a family whose creation function fails to produce an object.
class NeverMadeFamily : public UnregisteredFamily
{
};

// Returns the what() text of a CFEException, or "nothing thrown" if Create returns. Any other
// exception escapes and fails the calling test, and the unique_ptr frees any object that was made.
std::string ThrownText(const std::string& name)
{
  try
  {
    std::unique_ptr<CShapeFunctions> made(CShapeFunctionsFactory::Create(name));
  }
  catch (const CFEException& e)
  {
    return e.what();
  }
  return "nothing thrown";
}

struct RegisteredCase
{
  const char* name;
  int nodes;
  int integrationType;
  int dimension;
  int integrationOrder;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const RegisteredCase& c, std::ostream* os)
{
  *os << c.name;
}

class RegisteredFamilyTest : public ::testing::TestWithParam<RegisteredCase>
{
};

TEST_P(RegisteredFamilyTest, CreatedObjectCarriesItsFamilyAndName)
{
  const RegisteredCase& c = GetParam();
  const std::unique_ptr<CShapeFunctions> shapes(CShapeFunctionsFactory::Create(c.name));
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(shapes->GetNumberOfNodes(), c.nodes);
  EXPECT_EQ(shapes->integrationType, c.integrationType);
  EXPECT_EQ(shapes->dimension, c.dimension);
  EXPECT_EQ(shapes->integrationOrder, c.integrationOrder);
  // The static GetName and the instance's GetTypeName must give the same name.
  EXPECT_EQ(CShapeFunctionsFactory::GetName(shapes.get()), c.name);
  EXPECT_EQ(CShapeFunctionsFactory::Instance().GetTypeName(shapes.get()), c.name);
}

INSTANTIATE_TEST_SUITE_P(AllEightFamilies, RegisteredFamilyTest,
                         ::testing::Values(RegisteredCase{"Lagrange2D_3", 3, 1, 2, 1},
                                           RegisteredCase{"Lagrange2D_4", 4, 0, 2, 2},
                                           RegisteredCase{"Lagrange3D_4", 4, 1, 3, 2},
                                           RegisteredCase{"Lagrange3D_8", 8, 0, 3, 2},
                                           RegisteredCase{"Serendip3D_20", 20, 0, 3, 3},
                                           RegisteredCase{"Serendip3D_32", 32, 0, 3, 4},
                                           RegisteredCase{"Lagrange3D_27", 27, 0, 3, 3},
                                           RegisteredCase{"Lagrange3D_64", 64, 0, 3, 4}),
                         [](const ::testing::TestParamInfo<RegisteredCase>& info)
                         { return std::string(info.param.name); });

TEST(CShapeFunctionsFactoryTest, LinearNamesCreateTheirExactClasses)
{
  const std::unique_ptr<CShapeFunctions> triangle(CShapeFunctionsFactory::Create("Lagrange2D_3"));
  const std::unique_ptr<CShapeFunctions> quad(CShapeFunctionsFactory::Create("Lagrange2D_4"));
  const std::unique_ptr<CShapeFunctions> tetra(CShapeFunctionsFactory::Create("Lagrange3D_4"));
  const std::unique_ptr<CShapeFunctions> hexa(CShapeFunctionsFactory::Create("Lagrange3D_8"));
  // typeid on the dereferenced pointer gives the exact dynamic class, so a subclass would not
  // pass.
  EXPECT_EQ(typeid(*triangle), typeid(CShapeFunctionsLagrange2D_3));
  EXPECT_EQ(typeid(*quad), typeid(CShapeFunctionsLagrange2D_4));
  EXPECT_EQ(typeid(*tetra), typeid(CShapeFunctionsLagrange3D_4));
  EXPECT_EQ(typeid(*hexa), typeid(CShapeFunctionsLagrange3D_8));
}

TEST(CShapeFunctionsFactoryTest, EachCreateReturnsANewObject)
{
  const std::unique_ptr<CShapeFunctions> first(CShapeFunctionsFactory::Create("Lagrange3D_8"));
  const std::unique_ptr<CShapeFunctions> second(CShapeFunctionsFactory::Create("Lagrange3D_8"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->GetNumberOfNodes(), 8);
  EXPECT_EQ(second->GetNumberOfNodes(), 8);
}

TEST(CShapeFunctionsFactoryTest, UnknownNamesThrowWithTheNameAppended)
{
  // Each name differs from a registered one only by case, whitespace or length, which shows the
  // lookup is an exact string match.
  const char* const names[] = {"lagrange3d_8",   "",           "Lagrange3D_8 ", " Lagrange3D_8",
                               "Lagrange3D_8\n", "Lagrange3D", "Hexahedron"};
  for (const char* name : names)
    EXPECT_EQ(ThrownText(name), std::string("FE exception:Unknown shape functions type:") + name)
        << "name \"" << name << "\"";
}

TEST(CShapeFunctionsFactoryTest, EmptyNameThrowsTheBareText)
{
  EXPECT_EQ(ThrownText(""), "FE exception:Unknown shape functions type:");
}

TEST(CShapeFunctionsFactoryTest, UnregisteredClassesGetTheDefaultText)
{
  // A class derived from a registered family still gets the default text, so lookup is by exact
  // type, not by inheritance.
  const UnregisteredFamily unregistered;
  const DerivedHexahedron derived;
  EXPECT_EQ(CShapeFunctionsFactory::GetName(&unregistered), "Not registered type");
  EXPECT_EQ(CShapeFunctionsFactory::GetName(&derived), "Not registered type");
}

TEST(CShapeFunctionsFactoryTest, NameReferenceIsTheFactorysOwnText)
{
  const CShapeFunctionsLagrange2D_4 a;
  const CShapeFunctionsLagrange2D_4 b;
  const UnregisteredFamily c;
  const UnregisteredFamily d;
  // Equal addresses show GetName returns a reference to text held by the factory, including for
  // the default text, and not a fresh string per call.
  EXPECT_EQ(&CShapeFunctionsFactory::GetName(&a), &CShapeFunctionsFactory::GetName(&b));
  EXPECT_EQ(&CShapeFunctionsFactory::GetName(&c), &CShapeFunctionsFactory::GetName(&d));
}

// The registrations below go to the program's one factory. Both are duplicates and must be
// dropped, so the registry the other tests see stays as the constructor made it.
TEST(CShapeFunctionsFactoryTest, DuplicateRegistrationsKeepTheFirstEntry)
{
  CShapeFunctionsFactory& factory = CShapeFunctionsFactory::Instance();
  // "Lagrange3D_8" is already registered for its own class, so this entry for another class must
  // be ignored.
  factory.Register("Lagrange3D_8",
                   CShapeFunctionsFactory::Creator(typeid(UnregisteredFamily),
                                                   &CreateShapeFunctions<UnregisteredFamily>));
  // The name is new but the class is already registered, so this entry must be ignored as well; a
  // duplicate by either name or type is dropped.
  factory.Register("Triangle", CShapeFunctionsFactory::Creator(
                                   typeid(CShapeFunctionsLagrange2D_3),
                                   &CreateShapeFunctions<CShapeFunctionsLagrange2D_3>));

  const std::unique_ptr<CShapeFunctions> hexa(CShapeFunctionsFactory::Create("Lagrange3D_8"));
  EXPECT_EQ(typeid(*hexa), typeid(CShapeFunctionsLagrange3D_8));
  const UnregisteredFamily unregistered;
  EXPECT_EQ(CShapeFunctionsFactory::GetName(&unregistered), "Not registered type");

  EXPECT_EQ(ThrownText("Triangle"), "FE exception:Unknown shape functions type:Triangle");
  const CShapeFunctionsLagrange2D_3 triangle;
  EXPECT_EQ(CShapeFunctionsFactory::GetName(&triangle), "Lagrange2D_3");
}

// This adds an entry under a name and a class no other code uses.
TEST(CShapeFunctionsFactoryTest, CreatorYieldingNullThrowsUnknownType)
{
  // The creator returns null, so Create must treat the name as unknown even though the
  // registration exists. GetName still finds it, because it looks up by type.
  CShapeFunctionsFactory::Instance().Register(
      "NeverMadeFamily",
      CShapeFunctionsFactory::Creator(typeid(NeverMadeFamily),
                                      []() -> CShapeFunctions* { return nullptr; }));
  const NeverMadeFamily probe;
  ASSERT_EQ(CShapeFunctionsFactory::GetName(&probe), "NeverMadeFamily");
  EXPECT_EQ(ThrownText("NeverMadeFamily"),
            "FE exception:Unknown shape functions type:NeverMadeFamily");
}

} // namespace
