/*
 * Builds the project's isoparametric solid elements from gmsh element records as the grammar reads
 * them. SetElementNumber and SetElementType come before each record's node numbers, and AddElement
 * resolves those numbers through the node builder. Shape-function objects are cached by type and
 * passed to the owner list as soon as they are made, so all elements of one type share one. A
 * number map refuses an element number seen before, and LimitToInput caps what Reserve takes from
 * a file's count.
 */
#include "import/ElementVectorBuilder.h"

#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CShapeFunctionsFactory.h"
#include "import/NodeVectorBuilder.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// The shortest element record of a supported type, "1 2 0 1 2 3", and its separator.
constexpr std::size_t ShortestElementRecord = 12;
} // namespace

ElementVectorBuilder::ElementVectorBuilder(std::vector<CFiniteElement*>* elements,
                                           NodeVectorBuilder* nodeBuilder,
                                           std::vector<CShapeFunctions*>* shapeFunctionOwner)
    : elements(elements), nodeBuilder(nodeBuilder), shapeFunctionCache(CachedTypeCount, nullptr),
      shapeFunctionOwner(shapeFunctionOwner), reserveLimit(std::numeric_limits<std::size_t>::max())
{
}

void ElementVectorBuilder::LimitToInput(std::size_t inputBytes)
{
  // No element record is shorter than 12 bytes, so a 1200-byte input holds at most 100 elements
  // and the limit is 101; an input under 12 bytes still gets 1.
  reserveLimit = inputBytes / ShortestElementRecord + 1;
}

void ElementVectorBuilder::Reserve(unsigned count)
{
  // A count of 4000000000 read from a 1200-byte file reserves 101 slots, not billions.
  elements->reserve(std::min<std::size_t>(count, reserveLimit));
}

void ElementVectorBuilder::SetElementNumber(unsigned number)
{
  currentElementNumber = number;
}

void ElementVectorBuilder::SetElementType(int type)
{
  if (currentType && *currentType == type)
  {
    return;
  }
  // The cast wraps a negative type to a large unsigned value, so one test refuses both -1 (as
  // 4294967295) and 32 before either indexes the cache.
  if (static_cast<unsigned>(type) >= static_cast<unsigned>(CachedTypeCount))
  {
    throw UnreadElementType("Bad element type encountered :" + std::to_string(type), type,
                            currentElementNumber);
  }
  CShapeFunctions*& cached = shapeFunctionCache[type];
  if (cached == nullptr)
  {
    // The unique_ptr deletes the object if push_back throws; once the owner list holds it, release
    // hands it over so it is deleted only once.
    std::unique_ptr<CShapeFunctions> made(ShapeFunctionsForGmshType(type));
    shapeFunctionOwner->push_back(made.get());
    cached = made.release();
  }
  // Only a type that got its family becomes current, so a refused type is refused every time.
  currentType = type;
  currentShapeFunctions = cached;
  expectedNodeCount = static_cast<std::uint32_t>(cached->GetNumberOfNodes());
}

CShapeFunctions* ElementVectorBuilder::ShapeFunctionsForGmshType(int type) const
{
  switch (type)
  {
  case 2:
    return CShapeFunctionsFactory::Create("Lagrange2D_3");
  case 3:
    return CShapeFunctionsFactory::Create("Lagrange2D_4");
  case 4:
    return CShapeFunctionsFactory::Create("Lagrange3D_4");
  case 5:
    return CShapeFunctionsFactory::Create("Lagrange3D_8");
  default:
    throw UnreadElementType("gmsh element of type " + std::to_string(type) + " not implemented",
                            type, currentElementNumber);
  }
}

void ElementVectorBuilder::AddElement(const std::vector<unsigned>& numbers)
{
  if (currentShapeFunctions == nullptr)
  {
    throw std::runtime_error("Element record before any element type");
  }
  const auto nodeCount = static_cast<std::size_t>(currentShapeFunctions->GetNumberOfNodes());
  elementNodes.assign(nodeCount, nullptr);
  if (numbers.size() != nodeCount)
  {
    throw std::runtime_error(
        "Bad number of nodes for the given element type. Given :" + std::to_string(numbers.size()) +
        " Expected : " + std::to_string(nodeCount));
  }
  nodeBuilder->ResolveNodes(elementNodes, numbers);
  // As with the nodes: a number is the element's once its record is whole, and only once.
  int first = 0;
  if (numberMap.Find(currentElementNumber, first))
  {
    throw RepeatedRecordNumber("element", currentElementNumber, std::size_t(first),
                               elements->size());
  }
  // The position stored is the index that push_back gives the element just below.
  numberMap.Set(currentElementNumber, static_cast<int>(elements->size()));
  auto element =
      std::make_unique<CFiniteElementIsoparametricSolid>(elementNodes, currentShapeFunctions);
  elements->push_back(element.get());
  element.release();
}
