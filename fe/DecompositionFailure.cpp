#include "fe/DecompositionFailure.h"

#include "fe/CDOF.h"
#include "fe/CFiniteElement.h"
#include "fe/CMaterial.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/MaterialRange.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{

constexpr const char* Direction[] = {"x", "y", "z"};
constexpr const char* DisplacementName[] = {"ux", "uy", "uz"};

bool HoldsNode(const CFiniteElement* element, const CNode* node)
{
  return std::find(element->nodes.begin(), element->nodes.end(), node) != element->nodes.end();
}

// What is out of range in the material, by the check its kind is read with; empty when nothing
// is. Materials made in code never passed the reader's check, so they are checked here again; a
// constant they lack is said to be missing rather than read as 0.
std::string MaterialFault(const CMaterial& material)
{
  const auto constant = [&](const char* name) { return material.constants.at(name); };
  std::string fault;
  if (dynamic_cast<const CMaterialSolidIsotropic*>(&material) != nullptr)
  {
    fault = MissingConstants(material.constants, {"E", "nu"});
    if (fault.empty())
    {
      fault = IsotropicRangeFault(constant("E"), constant("nu")).text;
    }
  }
  else if (dynamic_cast<const CMaterialSolidOrthotropic*>(&material) != nullptr)
  {
    fault = MissingConstants(material.constants,
                             {"Ex", "Ey", "Ez", "nuxy", "nuyz", "nuxz", "Gxy", "Gyz", "Gxz"});
    if (fault.empty())
    {
      const double c[9] = {constant("Ex"),   constant("Ey"),   constant("Ez"),
                           constant("nuxy"), constant("nuyz"), constant("nuxz"),
                           constant("Gxy"),  constant("Gyz"),  constant("Gxz")};
      fault = OrthotropicRangeFault(c).text;
    }
  }
  else if (material.D.Rows() == 6 && material.D.Cols() == 6)
  {
    fault = AnisotropicRangeFault(material.D).text;
  }
  if (fault.empty() && material.D.Rows() == 6 && material.D.Cols() == 6)
  {
    fault = ElasticityMatrixFault(material.D).text;
  }
  return fault;
}

// The first element, in element order, at the node and then anywhere, whose material gives some
// strain no energy; -1 when every material is in range.
std::int64_t ElementWithBadMaterial(const std::vector<CFiniteElement*>& elements, const CNode* node)
{
  for (int pass = 0; pass < 2; ++pass)
  {
    for (std::size_t e = 0; e < elements.size(); ++e)
    {
      const CFiniteElement* element = elements[e];
      if (element->material == nullptr || (pass == 0 && !HoldsNode(element, node)))
      {
        continue;
      }
      if (!MaterialFault(*element->material).empty())
      {
        return std::int64_t(e);
      }
    }
  }
  return -1;
}

// ": no support holds the model in y or z, ...": the free directions and the supports that
// would hold them.
std::string RigidBodyText(const std::vector<int>& free)
{
  std::string directions;
  std::string names;
  std::string supports;
  for (std::size_t i = 0; i < free.size(); ++i)
  {
    const bool last = i + 1 == free.size();
    const std::string either = i == 0 ? "" : last ? " or " : ", ";
    const std::string both = i == 0 ? "" : last ? " and " : ", ";
    directions += either + Direction[free[i]];
    names += both + DisplacementName[free[i]];
    supports += both + "\"" + DisplacementName[free[i]] + " 0\"";
  }
  return ": no support holds the model in " + directions + ", so it can move" +
         (free.size() == 1 ? " along " + directions : std::string()) + " as a rigid body; fix " +
         names + " on at least one node (" + supports +
         " under a node selection of the ndof section)";
}

} // namespace

std::string DescribeDecompositionFailure(const std::vector<CNode*>& nodes,
                                         const std::vector<CDOF*>& dofs,
                                         const std::vector<CFiniteElement*>& elements,
                                         std::int64_t row)
{
  if (row < 0 || std::uint64_t(row) >= dofs.size())
  {
    return std::string();
  }
  const CDOF* dof = dofs[std::size_t(row)];
  const CNode* node = nullptr;
  for (const CNode* candidate : nodes)
  {
    if (std::find(candidate->dofs.begin(), candidate->dofs.end(), dof) != candidate->dofs.end())
    {
      node = candidate;
      break;
    }
  }
  std::ostringstream text;
  text << " at equation " << row << " (" << dof->GetName();
  if (node != nullptr)
  {
    const CDenseMatrix& x = node->coordinates;
    text << " of node " << node->number << " at " << x[0] << ", " << x[1] << ", " << x[2];
  }
  text << ")";

  // A material out of range is named first: with it every other cause is beside the point.
  const std::int64_t bad = ElementWithBadMaterial(elements, node);
  if (bad >= 0)
  {
    text << ": element " << bad << " has a material out of range ("
         << MaterialFault(*elements[std::size_t(bad)]->material) << ")";
    return text.str();
  }
  bool held[3] = {false, false, false};
  for (const CDOF* d : dofs)
  {
    if (d->fixed && d->kind >= 0 && d->kind < 3)
    {
      held[d->kind] = true;
    }
  }
  std::vector<int> free;
  for (int k = 0; k < 3; ++k)
  {
    if (!held[k])
    {
      free.push_back(k);
    }
  }
  if (!free.empty())
  {
    text << RigidBodyText(free);
    return text.str();
  }
  text << ": the supports hold the model in x, y and z but leave it free to turn, or leave a "
          "part of it free to move (elements joined to the rest at one node or along one line, "
          "or joined to nothing); hold more nodes, not all on one line";
  return text.str();
}
