#include "fe/NonFiniteSolution.h"

#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFiniteElement.h"
#include "fe/CMaterial.h"
#include "fe/MaterialRange.h"
#include "fe/MessageText.h"
#include "fe/ModelFilePlaces.h"

#include <cmath>
#include <cstdint>
#include <sstream>

namespace
{

// A quantity the solve computed, to the digits that tell its size.
std::string Computed(double value)
{
  std::ostringstream text;
  text << value;
  return text.str();
}

// The value of the file that the DOF holds: the last one of its kind with its value, one given
// under the DOF's own name (not a global-DOF command's) preferred.
const CModelFilePlaces::Value* ValueOf(const CModelFilePlaces& places, const CDOF& dof)
{
  const char* const name = dof.fixed ? dof.GetName() : dof.GetForceName();
  const CModelFilePlaces::Value* found = nullptr;
  for (const CModelFilePlaces::Value& value : places.values)
  {
    if (value.support == dof.fixed && value.value == dof.value &&
        (found == nullptr || value.name == name || found->name != name))
    {
      found = &value;
    }
  }
  return found;
}

// " at line 28 of the file cube.txt", or nothing when the places do not know the value.
std::string PlaceOf(const CModelFilePlaces& places, const CDOF& dof)
{
  const CModelFilePlaces::Value* value = ValueOf(places, dof);
  return value == nullptr ? std::string()
                          : " at line " + std::to_string(value->line) + " of " + places.file;
}

double LargestEntry(const CDenseMatrix& D)
{
  double largest = 0.0;
  for (std::uint64_t i = 0; i < std::uint64_t(D.Rows()) * D.Cols(); ++i)
  {
    largest = std::fmax(largest, std::fabs(D[i]));
  }
  return largest;
}

} // namespace

std::string DescribeNonFiniteSolution(const std::vector<CDOF*>& dofs,
                                      const std::vector<CFiniteElement*>& elements,
                                      const CDenseMatrix& rhs, double penalty,
                                      const CModelFilePlaces& places)
{
  // A support is held by its value times the penalty: that product alone can overflow before
  // anything is solved.
  const CDOF* support = nullptr;
  const CDOF* load = nullptr;
  for (std::size_t i = 0; i < dofs.size(); ++i)
  {
    const CDOF* dof = dofs[i];
    if (dof->fixed && !std::isfinite(rhs[i]) &&
        (support == nullptr || std::fabs(dof->value) > std::fabs(support->value)))
    {
      support = dof;
    }
    if (!dof->fixed && dof->value != 0.0 &&
        (load == nullptr || std::fabs(dof->value) > std::fabs(load->value)))
    {
      load = dof;
    }
  }
  if (support != nullptr)
  {
    return std::string(": the prescribed ") + support->GetName() + " = " +
           ShortestText(support->value) + PlaceOf(places, *support) + " times the penalty " +
           Computed(penalty) +
           " that holds it overflows a double (the penalty is 1e5 times the largest diagonal "
           "entry of the stiffness); prescribe a smaller displacement, or give the model in "
           "other units";
  }
  // Displacements go as the loads over the stiffness, so the softest material is the one to
  // name.
  const CMaterial* softest = nullptr;
  double softestSize = 0.0;
  for (const CFiniteElement* element : elements)
  {
    if (element->material != nullptr && element->material != softest)
    {
      const double size = LargestEntry(element->material->D);
      if (softest == nullptr || size < softestSize)
      {
        softest = element->material;
        softestSize = size;
      }
    }
  }
  std::string text = ": the displacements overflow a double";
  if (load == nullptr)
  {
    return text;
  }
  text += ", the loads being too large for the stiffness: the largest load, " +
          std::string(load->GetForceName()) + " = " + ShortestText(load->value) +
          PlaceOf(places, *load);
  if (softest != nullptr)
  {
    const auto named = places.materials.find(softest);
    text += ", bears on the material" +
            (named == places.materials.end()
                 ? std::string()
                 : " '" + QuoteForMessage(named->second.first) + "' (line " +
                       std::to_string(named->second.second) + ")") +
            ", whose elasticity matrix has entries of at most " + Computed(softestSize);
  }
  return text + "; scale the loads down or the moduli up";
}
