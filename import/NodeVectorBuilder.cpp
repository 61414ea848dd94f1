#include "import/NodeVectorBuilder.h"

#include "fe/CNode.h"
#include "fe/MessageText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// The shortest node record, "1 0 0 0", and the blank that separates it from the next.
constexpr std::size_t ShortestNodeRecord = 8;
} // namespace

RepeatedRecordNumber::RepeatedRecordNumber(const char* kind, std::uint32_t number,
                                           std::size_t firstPosition, std::size_t position)
    : std::runtime_error("The " + std::string(kind) + " number " + std::to_string(number) +
                         " is given twice"),
      kind(kind), number(number), firstPosition(firstPosition), position(position)
{
}

NodeVectorBuilder::NodeVectorBuilder(std::vector<CNode*>* nodes)
    : nodes(nodes), coordinates(3, 1), reserveLimit(std::numeric_limits<std::size_t>::max())
{
}

void NodeVectorBuilder::LimitToInput(std::size_t inputBytes)
{
  reserveLimit = inputBytes / ShortestNodeRecord + 1;
}

void NodeVectorBuilder::Reserve(unsigned count)
{
  nodes->reserve(std::min<std::size_t>(count, reserveLimit));
}

void NodeVectorBuilder::SetNodeNumber(unsigned number)
{
  currentNodeNumber = number;
}

void NodeVectorBuilder::AddNode(const Korvan_AST::Coords& coords, std::string_view recordText)
{
  // A node off at infinity, or nowhere, would distort or drop every cell it belongs to.
  if (!std::isfinite(coords.x) || !std::isfinite(coords.y) || !std::isfinite(coords.z))
  {
    throw std::runtime_error("Node " + std::to_string(currentNodeNumber) +
                             " has a coordinate that is not finite: '" +
                             QuoteForMessage(recordText) + "'");
  }
  // Two nodes of one number would leave the elements and data lines that name it to whichever
  // came last, in silence. The map is asked only here, when the record is whole: a record
  // shifted by a misshapen line before it is reported as that line.
  const auto position = static_cast<int>(nodes->size());
  int first = 0;
  if (numberMap.Find(currentNodeNumber, first))
  {
    throw RepeatedRecordNumber("node", currentNodeNumber, std::size_t(first), nodes->size());
  }
  numberMap.Set(currentNodeNumber, position);
  largest.Take(coords.x, coords.y, coords.z, 0, nodes->size());
  coordinates[0] = coords.x;
  coordinates[1] = coords.y;
  coordinates[2] = coords.z;
  auto node = std::make_unique<CNode>(coordinates);
  node->number = currentNodeNumber;
  nodes->push_back(node.get());
  node.release();
}

void NodeVectorBuilder::ResolveNodes(std::vector<CNode*>& out,
                                     const std::vector<unsigned>& numbers) const
{
  const std::size_t count = std::min(out.size(), numbers.size());
  CNode* const* const list = nodes->data();
  const std::size_t listSize = nodes->size();
  CNode** const target = out.data();
  for (std::size_t i = 0; i < count; ++i)
  {
    int position = 0;
    // A record that failed after its number leaves an entry with no node behind it.
    if (!numberMap.Find(numbers[i], position) || static_cast<std::size_t>(position) >= listSize)
    {
      throw std::runtime_error("Unknown node number in element node list :" +
                               std::to_string(numbers[i]));
    }
    target[i] = list[position];
  }
}
