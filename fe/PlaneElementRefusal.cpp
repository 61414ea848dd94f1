/*
 * Refuses a mesh whose plane isoparametric elements hold nodes that no other element holds, by
 * throwing CFEException with counts per family name. It returns at once when no element is plane.
 * Otherwise it gathers the nodes of every element PlaneFamily rejects, then counts each plane
 * element with a node outside that set under its family name, keeping the first such element and
 * node. The text sums the counts and names that first node only when some elements pass.
 */
#include "fe/PlaneElementRefusal.h"

#include "fe/CFEException.h"
#include "fe/CFiniteElementIsoparametric.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctions.h"
#include "fe/CShapeFunctionsFactory.h"

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>

namespace
{

// Null for non-isoparametric elements, for those without shape functions and for families of
// dimension 3 or more; every such element counts as solid and supplies shared nodes.
const CShapeFunctions* PlaneFamily(const CFiniteElement* element)
{
  const auto* iso = dynamic_cast<const CFiniteElementIsoparametric*>(element);
  if (iso == nullptr || iso->shapeFunctions == nullptr || iso->shapeFunctions->dimension >= 3)
  {
    return nullptr;
  }
  return iso->shapeFunctions;
}

} // namespace

void RefusePlaneElements(const std::vector<CFiniteElement*>& elements)
{
  bool anyPlane = false;
  for (const CFiniteElement* element : elements)
  {
    anyPlane = anyPlane || PlaneFamily(element) != nullptr;
  }
  if (!anyPlane)
  {
    return;
  }
  std::unordered_set<const CNode*> solidNodes;
  for (const CFiniteElement* element : elements)
  {
    if (PlaneFamily(element) == nullptr)
    {
      solidNodes.insert(element->nodes.begin(), element->nodes.end());
    }
  }
  std::map<std::string, std::size_t> byFamily;
  std::size_t refused = 0;
  std::size_t first = 0;
  const CNode* firstNode = nullptr;
  for (std::size_t e = 0; e < elements.size(); ++e)
  {
    const CShapeFunctions* family = PlaneFamily(elements[e]);
    if (family == nullptr)
    {
      continue;
    }
    for (const CNode* node : elements[e]->nodes)
    {
      if (solidNodes.count(node) == 0)
      {
        if (refused == 0)
        {
          first = e;
          firstNode = node;
        }
        ++refused;
        ++byFamily[CShapeFunctionsFactory::GetName(family)];
        // One orphan node is enough to refuse an element, so the break makes each element count
        // once, and firstNode is the first orphan of the first refused element.
        break;
      }
    }
  }
  if (refused == 0)
  {
    return;
  }
  std::ostringstream text;
  const std::size_t total = elements.size();
  text << "Cannot solve: ";
  if (refused == total)
  {
    text << (total == 1 ? "its one element (" : "all its " + std::to_string(total) + " elements (");
  }
  else
  {
    text << refused << " of its " << total << " elements (";
  }
  const char* separator = "";
  for (const auto& [name, count] : byFamily)
  {
    text << separator << count << " " << name;
    separator = ", ";
  }
  text << ") " << (refused == 1 ? "is" : "are")
       << " of a plane family, which carries no stiffness in an IsoparametricSolid";
  if (refused < total)
  {
    const CDenseMatrix& x = firstNode->coordinates;
    text << ", and " << (refused == 1 ? "holds" : "hold")
         << " nodes that no 3-D element holds, the first node " << firstNode->number << " (" << x[0]
         << ", " << x[1] << ", " << x[2] << ") of element " << first;
  }
  text << "; it solves the 3-D families only: Lagrange3D_4, Lagrange3D_8, Serendip3D_20, "
          "Serendip3D_32, Lagrange3D_27 and Lagrange3D_64";
  throw CFEException(text.str());
}
