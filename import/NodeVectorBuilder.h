#pragma once

#include "fe/CDenseMatrix.h"
#include "fe/CNumberMap.h"
#include "fe/LargestCoordinate.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CNode;

namespace Korvan_AST
{
// One node record's coordinates as the mesh grammar reads them.
struct Coords
{
  double x;
  double y;
  double z;
};
} // namespace Korvan_AST

// A node or element number that an earlier record of the section had; what() is the builder's
// own text. The reader finds the two records' lines from their positions in the project's list.
class RepeatedRecordNumber : public std::runtime_error
{
public:
  RepeatedRecordNumber(const char* kind, std::uint32_t number, std::size_t firstPosition,
                       std::size_t position);

  // "node" or "element".
  const char* GetKind() const { return kind; }
  std::uint32_t GetNumber() const { return number; }
  std::size_t GetFirstPosition() const { return firstPosition; }
  std::size_t GetPosition() const { return position; }

private:
  const char* kind;
  std::uint32_t number;
  std::size_t firstPosition;
  std::size_t position;
};

// Turns the node records of a Gmsh file into project nodes and remembers where each file
// number went, so that elements and data lines can find their nodes.
class NodeVectorBuilder
{
public:
  // The list is the project's; the builder appends to it and never deletes from it.
  explicit NodeVectorBuilder(std::vector<CNode*>* nodes);
  NodeVectorBuilder(const NodeVectorBuilder&) = delete;
  NodeVectorBuilder& operator=(const NodeVectorBuilder&) = delete;

  // Caps what Reserve takes from a file's count at what an input of this size can hold.
  void LimitToInput(std::size_t inputBytes);

  void Reserve(unsigned count);
  void SetNodeNumber(unsigned number);
  // Throws std::runtime_error for a coordinate that is not finite (nan, inf, or a number too
  // large for a double), quoting the record's text, and RepeatedRecordNumber for a number an
  // earlier node had. The number map takes the node only here, once the record is whole.
  void AddNode(const Korvan_AST::Coords& coords, std::string_view recordText = {});
  // Fills out[i] with the node that carries numbers[i] for every position of out. Throws
  // std::runtime_error naming the first number that no node record had.
  void ResolveNodes(std::vector<CNode*>& out, const std::vector<unsigned>& numbers) const;

  const CNumberMap* GetNumberMap() const { return &numberMap; }
  // The largest coordinate of the nodes added, by record; the builder knows no lines.
  const LargestCoordinate& GetLargestCoordinate() const { return largest; }

private:
  std::vector<CNode*>* nodes;
  std::uint32_t currentNodeNumber = 0;
  CDenseMatrix coordinates;
  CNumberMap numberMap;
  std::size_t reserveLimit;
  LargestCoordinate largest;
};
