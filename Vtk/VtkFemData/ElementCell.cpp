/*
 * Decides how a finite element becomes a VTK cell and appends that cell to a grid. ClassifyElement
 * maps an isoparametric element's shape-function family to a linear cell type, and
 * ElementClassifier caches that answer per family object for the threaded passes. CellPointCount
 * checks the element's node count against the cell's point count. CollectCellPointIds and
 * InsertElementCell translate node numbers through PointIdMap for one element at a time.
 */
#include "Vtk/VtkFemData/ElementCell.h"

#include <vtkCellType.h>
#include <vtkIdList.h>
#include <vtkUnstructuredGrid.h>

#include "fe/CFiniteElementIsoparametric.h"
#include "fe/CShapeFunctionsLinear.h"

ElementCellKind ClassifyElement(const CFiniteElement* element)
{
  ElementCellKind kind;
  // Any other element class is refused before its family is looked at.
  const auto* iso = dynamic_cast<const CFiniteElementIsoparametric*>(element);
  if (iso == nullptr)
  {
    kind.support = ElementCellKind::UnsupportedElement;
    return kind;
  }
  const CShapeFunctions* family = iso->shapeFunctions;
  kind.support = ElementCellKind::Supported;
  // Both the 2D_4 and the 3D_4 families have four points; only the family's class tells a quad
  // from a tetra.
  if (dynamic_cast<const CShapeFunctionsLagrange3D_8*>(family))
  {
    kind.cellType = VTK_HEXAHEDRON;
    kind.pointCount = 8;
  }
  else if (dynamic_cast<const CShapeFunctionsLagrange2D_3*>(family))
  {
    kind.cellType = VTK_TRIANGLE;
    kind.pointCount = 3;
  }
  else if (dynamic_cast<const CShapeFunctionsLagrange2D_4*>(family))
  {
    kind.cellType = VTK_QUAD;
    kind.pointCount = 4;
  }
  else if (dynamic_cast<const CShapeFunctionsLagrange3D_4*>(family))
  {
    kind.cellType = VTK_TETRA;
    kind.pointCount = 4;
  }
  else
  {
    // Also reached when shapeFunctions is null, since dynamic_cast of null yields null in every
    // test.
    kind.support = ElementCellKind::UnsupportedShapeFunctions;
  }
  return kind;
}

const ElementCellKind& ElementClassifier::operator()(const CFiniteElement* element)
{
  const auto* iso = dynamic_cast<const CFiniteElementIsoparametric*>(element);
  if (iso == nullptr)
  {
    return Refused;
  }
  // Compares pointers only, so a new family object of an equal class is classified again, and a
  // null family is reclassified every time.
  if (iso->shapeFunctions != LastFamily || LastFamily == nullptr)
  {
    LastKind = ClassifyElement(element);
    LastFamily = iso->shapeFunctions;
  }
  return LastKind;
}

int CellPointCount(const CFiniteElement* element, const ElementCellKind& kind)
{
  const bool drawable = kind.support == ElementCellKind::Supported &&
                        element->nodes.size() == static_cast<std::size_t>(kind.pointCount);
  return drawable ? kind.pointCount : 0;
}

bool CollectCellPointIds(const CFiniteElement* element, const PointIdMap& pointIds, vtkIdList* ids)
{
  // Sized to the element's node count, which InsertElementCell has already checked against the
  // cell's point count.
  ids->SetNumberOfIds(static_cast<vtkIdType>(element->nodes.size()));
  return ResolveCellPointIds(
      *element, element->nodes.size(),
      [&pointIds](unsigned number, vtkIdType& id)
      {
        const auto found = pointIds.find(number);
        if (found == pointIds.end())
        {
          return false;
        }
        id = found->second;
        return true;
      },
      ids->GetPointer(0));
}

bool InsertElementCell(vtkUnstructuredGrid* grid, const CFiniteElement* element,
                       const PointIdMap& pointIds, vtkIdList* ids)
{
  // Uncached classification, since this path handles one element at a time.
  const ElementCellKind kind = ClassifyElement(element);
  if (CellPointCount(element, kind) == 0 || !CollectCellPointIds(element, pointIds, ids))
  {
    return false;
  }
  grid->InsertNextCell(kind.cellType, ids);
  return true;
}
