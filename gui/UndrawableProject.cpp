#include "gui/UndrawableProject.h"

#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/VtkFemData/ElementCell.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametric.h"
#include "fe/CShapeFunctionsFactory.h"
#include "fe/MessageText.h"

#include <cstddef>
#include <map>
#include <stdexcept>

// The source's header leaves its array types incomplete.
#include <vtkDoubleArray.h>

namespace
{

// "12 of its 40 elements (4 Lagrange3D_27, 8 Serendip3D_20)": the refused elements by family,
// families in name order.
std::string RefusedElements(const CFEMProject1& project)
{
  std::map<std::string, std::size_t> byFamily;
  std::size_t refused = 0;
  ElementClassifier classify;
  for (const CFiniteElement* element : project.elements)
  {
    const ElementCellKind::Support support = classify(element).support;
    if (support == ElementCellKind::Supported)
    {
      continue;
    }
    ++refused;
    const auto* iso = dynamic_cast<const CFiniteElementIsoparametric*>(element);
    if (iso == nullptr)
    {
      ++byFamily["not isoparametric"];
    }
    else if (iso->shapeFunctions == nullptr)
    {
      ++byFamily["without shape functions"];
    }
    else
    {
      ++byFamily[CShapeFunctionsFactory::GetName(iso->shapeFunctions)];
    }
  }
  const std::size_t total = project.elements.size();
  std::string text =
      refused < total ? std::to_string(refused) + " of its " + std::to_string(total) + " elements ("
      : total == 1    ? std::string("its one element (")
                      : "any of its " + std::to_string(total) + " elements (";
  const char* separator = "";
  for (const auto& [family, count] : byFamily)
  {
    text += separator + std::to_string(count) + " " + family;
    separator = ", ";
  }
  return text + ")";
}

} // namespace

void RefuseUndrawableProject(const CFEMProject1& project, const std::string& fileName, int)
{
  // The source's own check is the one that decides, and it is quick on a model it accepts;
  // only a refused model is walked again to say which elements are at fault. Its text ("FE
  // exception:Unsupported shape function ") tells the user nothing the box does not say better,
  // so the box begins with what happened instead.
  try
  {
    CvtkFEMProjectSource::CheckProject(project);
    return;
  }
  catch (const CFEException&)
  {
  }
  // Only native files carry the higher-order families the view lacks, and fesolve reads the
  // native format by default.
  throw std::runtime_error(
      "The view cannot draw " + QuoteFileName(fileName) + ": it has no cell for " +
      RefusedElements(project) +
      ". It draws isoparametric elements of the families Lagrange3D_8, Lagrange3D_4, "
      "Lagrange2D_4 and Lagrange2D_3; the model shown before stays.\nTo solve the file, run "
      "fesolve (tools/fesolve of the build folder): fesolve " +
      QuoteFileName(fileName));
}
