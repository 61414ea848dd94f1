/*
 * Registers the eight families under fixed names when the single factory is first built. It then
 * answers two lookups on one boost multi-index registry. A name gives a new object through the
 * entry's creation function, and an object's dynamic class gives its name through the type_info
 * its creator carries. Each entry pairs a name with a Creator built from typeid of one class and
 * that class's CreateShapeFunctions, so both keys of an entry name the same class.
 */
#include "fe/CShapeFunctionsFactory.h"

#include "fe/CFEException.h"
#include "fe/CShapeFunctionsLagrangeHex.h"
#include "fe/CShapeFunctionsLinear.h"
#include "fe/CShapeFunctionsSerendip3D.h"

namespace
{
// Pairs the family's type_info with its own creation function, so the entry's type key and its
// product always agree.
template <class TFamily> CShapeFunctionsFactory::Creator CreatorOf()
{
  return CShapeFunctionsFactory::Creator(typeid(TFamily), &CreateShapeFunctions<TFamily>);
}

// Builds the factory during static initialisation as well, so it exists before the program
// entry; callers from other initialisers reach it safely through Instance().
CShapeFunctionsFactory& startupInstance = CShapeFunctionsFactory::Instance();
} // namespace

CShapeFunctionsFactory::CShapeFunctionsFactory() : defaultText("Not registered type")
{
  Register("Lagrange2D_3", CreatorOf<CShapeFunctionsLagrange2D_3>());
  Register("Lagrange2D_4", CreatorOf<CShapeFunctionsLagrange2D_4>());
  Register("Lagrange3D_4", CreatorOf<CShapeFunctionsLagrange3D_4>());
  Register("Lagrange3D_8", CreatorOf<CShapeFunctionsLagrange3D_8>());
  Register("Serendip3D_20", CreatorOf<CShapeFunctionsSerendip3D_20>());
  Register("Serendip3D_32", CreatorOf<CShapeFunctionsSerendip3D_32>());
  Register("Lagrange3D_27", CreatorOf<CShapeFunctionsLagrange3D_27>());
  Register("Lagrange3D_64", CreatorOf<CShapeFunctionsLagrange3D_64>());
}

CShapeFunctionsFactory::~CShapeFunctionsFactory() = default;

CShapeFunctionsFactory& CShapeFunctionsFactory::Instance()
{
  // A function-local static, so it is built once, on the first call, and C++ makes concurrent
  // first calls wait for it. The startup reference above makes that first call during static
  // initialisation.
  static CShapeFunctionsFactory instance;
  return instance;
}

CShapeFunctions* CShapeFunctionsFactory::Create(const std::string& name)
{
  const auto& byName = Instance().registry.get<ByName>();
  const auto found = byName.find(name);
  if (found != byName.end())
  {
    // A creator that returns null is treated like an unknown name and also reaches the throw.
    if (CShapeFunctions* object = found->creator.Create())
      return object;
  }
  throw CFEException("Unknown shape functions type:" + name);
}

const std::string& CShapeFunctionsFactory::GetName(const CShapeFunctions* object)
{
  return Instance().GetTypeName(object);
}

const std::string& CShapeFunctionsFactory::GetTypeName(const CShapeFunctions* object) const
{
  const auto& byType = registry.get<ByType>();
  // typeid of the dereferenced pointer gives the dynamic class, and a null object makes typeid
  // throw std::bad_typeid. Only exactly registered classes match, so a class derived from a family
  // gets defaultText.
  const auto found = byType.find(&typeid(*object));
  return found != byType.end() ? found->name : defaultText;
}

void CShapeFunctionsFactory::Register(const std::string& name, Creator creator)
{
  // Insertion fails as a whole when either index already holds the key.
  registry.insert(Entry{name, creator});
}
