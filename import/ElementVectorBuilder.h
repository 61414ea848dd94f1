#pragma once

#include "fe/CNumberMap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class CFiniteElement;
class CNode;
class CShapeFunctions;
class NodeVectorBuilder;

// An element type the builder does not read, with the element that carried it, so that the
// reader can say where it stands; what() is the builder's own text.
class UnreadElementType : public std::runtime_error
{
public:
  UnreadElementType(const std::string& text, int type, std::uint32_t elementNumber)
      : std::runtime_error(text), type(type), elementNumber(elementNumber)
  {
  }

  int GetType() const { return type; }
  std::uint32_t GetElementNumber() const { return elementNumber; }

private:
  int type;
  std::uint32_t elementNumber;
};

// Turns the element records of a Gmsh file into isoparametric solid elements. All elements of
// one Gmsh type share one shape-function object, made when the type first occurs.
class ElementVectorBuilder
{
public:
  static constexpr int CachedTypeCount = 32;

  // The element list and the shape-function list are the project's. Each shape-function
  // object the builder makes is appended to the second list at once, so the project deletes
  // it with the elements that use it, whatever becomes of the builder.
  ElementVectorBuilder(std::vector<CFiniteElement*>* elements, NodeVectorBuilder* nodeBuilder,
                       std::vector<CShapeFunctions*>* shapeFunctionOwner);
  ElementVectorBuilder(const ElementVectorBuilder&) = delete;
  ElementVectorBuilder& operator=(const ElementVectorBuilder&) = delete;

  // Caps what Reserve takes from a file's count at what an input of this size can hold.
  void LimitToInput(std::size_t inputBytes);

  void Reserve(unsigned count);
  void SetElementNumber(unsigned number);
  // Throws UnreadElementType for a type above 31 or one without a family.
  void SetElementType(int type);
  // A new object of the family of a Gmsh type; throws UnreadElementType for other types.
  CShapeFunctions* ShapeFunctionsForGmshType(int type) const;
  // Throws std::runtime_error when the count differs from the family's or a number has no
  // node record, and RepeatedRecordNumber for an element number an earlier element had.
  void AddElement(const std::vector<unsigned>& numbers);

  // How many node numbers the grammar reads for the current element record.
  unsigned GetExpectedNodeCount() const { return expectedNodeCount; }
  CShapeFunctions* GetCurrentShapeFunctions() const { return currentShapeFunctions; }
  const CNumberMap* GetNumberMap() const { return &numberMap; }

private:
  std::vector<CFiniteElement*>* elements;
  std::uint32_t currentElementNumber = 0;
  std::optional<int> currentType;
  NodeVectorBuilder* nodeBuilder;
  CShapeFunctions* currentShapeFunctions = nullptr;
  std::vector<CShapeFunctions*> shapeFunctionCache;
  CNumberMap numberMap;
  std::uint32_t expectedNodeCount = 0;
  std::vector<CShapeFunctions*>* shapeFunctionOwner;
  // Reused for every element so that a record costs only what its element keeps.
  std::vector<CNode*> elementNodes;
  std::size_t reserveLimit;
};
