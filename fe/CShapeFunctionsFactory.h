#pragma once

#include "fe/CShapeFunctions.h"

#include <boost/multi_index/mem_fun.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>

#include <string>
#include <typeinfo>

// The run-time type identity of the class a creator makes.
template <class TIdentity> class TypeInfo
{
public:
  explicit TypeInfo(const TIdentity& identity) : identity(&identity) {}
  const TIdentity* GetTypeInfo() const { return identity; }

private:
  const TIdentity* identity;
};

// Makes new objects of one class derived from TProduct; TArgument is what the creation
// function takes (void: nothing).
template <class TProduct, class TArgument, class TIdentity> class ObjectCreator;

template <class TProduct, class TIdentity>
class ObjectCreator<TProduct, void, TIdentity> : public TypeInfo<TIdentity>
{
public:
  using CreationFunction = TProduct* (*)();

  ObjectCreator(const TIdentity& identity, CreationFunction function)
      : TypeInfo<TIdentity>(identity), function(function)
  {
  }
  virtual ~ObjectCreator() = default;

  virtual TProduct* Create() const { return function(); }

private:
  CreationFunction function;
};

// The creation function of a family: a new object made with its constructor.
template <class TFamily> CShapeFunctions* CreateShapeFunctions()
{
  return new TFamily;
}

// Maps registered names to shape-function families and back. The single instance is built on
// first use (and during static initialisation, see the source), then never changes.
class CShapeFunctionsFactory
{
public:
  using Creator = ObjectCreator<CShapeFunctions, void, std::type_info>;

  CShapeFunctionsFactory(const CShapeFunctionsFactory&) = delete;
  CShapeFunctionsFactory& operator=(const CShapeFunctionsFactory&) = delete;
  ~CShapeFunctionsFactory();

  static CShapeFunctionsFactory& Instance();

  // A new object of the family registered under the name, owned by the caller.
  // Throws CFEException "Unknown shape functions type:" + name.
  static CShapeFunctions* Create(const std::string& name);
  static const std::string& GetName(const CShapeFunctions* object);

  // The registered name of the object's dynamic class, or "Not registered type".
  const std::string& GetTypeName(const CShapeFunctions* object) const;
  // A name or class registered already keeps its first entry; the new one is dropped silently.
  void Register(const std::string& name, Creator creator);

private:
  struct Entry
  {
    std::string name;
    Creator creator;
    const std::type_info* Type() const { return creator.GetTypeInfo(); }
  };
  struct ByName
  {
  };
  struct ByType
  {
  };
  struct TypeBefore
  {
    bool operator()(const std::type_info* a, const std::type_info* b) const
    {
      return a->before(*b);
    }
  };
  using Registry = boost::multi_index_container<
      Entry, boost::multi_index::indexed_by<
                 boost::multi_index::ordered_unique<
                     boost::multi_index::tag<ByName>,
                     boost::multi_index::member<Entry, std::string, &Entry::name>>,
                 boost::multi_index::ordered_unique<
                     boost::multi_index::tag<ByType>,
                     boost::multi_index::const_mem_fun<Entry, const std::type_info*, &Entry::Type>,
                     TypeBefore>>>;

  CShapeFunctionsFactory();

  std::string defaultText;
  Registry registry;
};
