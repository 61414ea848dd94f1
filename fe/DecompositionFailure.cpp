#include "fe/DecompositionFailure.h"

#include "fe/CDOF.h"
#include "fe/CFiniteElement.h"
#include "fe/CMaterial.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{

constexpr const char* Direction[] = {"x", "y", "z"};
constexpr const char* DisplacementName[] = {"ux", "uy", "uz"};

// Cholesky of D's symmetric part with a pivot floor relative to its diagonal entry, as the
// skyline's own: a D that fails it gives some strain no energy, or negative energy, and every
// element of it can make the global matrix fail. A D that is not symmetric is out of range too.
bool IsSymmetricPositiveDefinite(const CDenseMatrix& D)
{
  const unsigned n = D.Rows();
  if (n == 0 || D.Cols() != n)
  {
    return false;
  }
  std::vector<double> L(std::size_t(n) * n, 0.0);
  for (unsigned j = 0; j < n; ++j)
  {
    for (unsigned i = 0; i < j; ++i)
    {
      const double scale = std::max(std::fabs(D(i, j)), std::fabs(D(j, i)));
      if (!(std::fabs(D(i, j) - D(j, i)) <= 1e-9 * scale))
      {
        return false;
      }
    }
  }
  for (unsigned j = 0; j < n; ++j)
  {
    double d = D(j, j);
    for (unsigned k = 0; k < j; ++k)
    {
      d -= L[j * n + k] * L[j * n + k];
    }
    if (!(d > 1e-12 * std::fabs(D(j, j))) || !std::isfinite(d))
    {
      return false;
    }
    const double pivot = std::sqrt(d);
    L[j * n + j] = pivot;
    for (unsigned i = j + 1; i < n; ++i)
    {
      double v = D(i, j);
      for (unsigned k = 0; k < j; ++k)
      {
        v -= L[i * n + k] * L[j * n + k];
      }
      L[i * n + j] = v / pivot;
    }
  }
  return true;
}

bool HoldsNode(const CFiniteElement* element, const CNode* node)
{
  return std::find(element->nodes.begin(), element->nodes.end(), node) != element->nodes.end();
}

// The material's constants and the range they must keep.
std::string MaterialFault(const CMaterial& material)
{
  std::ostringstream text;
  if (material.constants.empty())
  {
    text << "its elasticity matrix is not symmetric positive definite";
  }
  else
  {
    const char* separator = "";
    for (const auto& [key, value] : material.constants)
    {
      text << separator << key << " " << value;
      separator = ", ";
    }
  }
  if (dynamic_cast<const CMaterialSolidIsotropic*>(&material) != nullptr)
  {
    text << "; an isotropic material needs E > 0 and -1 < nu < 0.5";
  }
  else if (dynamic_cast<const CMaterialSolidOrthotropic*>(&material) != nullptr)
  {
    text << "; an orthotropic material needs positive moduli and a positive definite compliance";
  }
  return text.str();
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
      if (!IsSymmetricPositiveDefinite(element->material->D))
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
