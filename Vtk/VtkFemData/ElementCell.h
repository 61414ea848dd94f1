#pragma once

#include <cstddef>
#include <map>

#include <vtkType.h>

#include "fe/CFiniteElement.h"
#include "fe/CNode.h"

class CShapeFunctions;
class vtkIdList;
class vtkUnstructuredGrid;

// Node number -> point id of the grid the source builds.
using PointIdMap = std::map<unsigned, int>;

// How an element maps to a VTK cell.
struct ElementCellKind
{
  enum Support
  {
    Supported,
    UnsupportedElement,
    UnsupportedShapeFunctions
  };
  Support support = UnsupportedElement;
  // VTK cell type (12 hexahedron, 5 triangle, 9 quad, 10 tetra) and its point count; 0 unless
  // supported.
  int cellType = 0;
  int pointCount = 0;
};

// The cell for an isoparametric element of one of the four linear Lagrange families.
ElementCellKind ClassifyElement(const CFiniteElement* element);

// ClassifyElement that keeps the answer for the last family: the elements of a mesh share a
// handful of family objects. One per thread.
class ElementClassifier
{
public:
  const ElementCellKind& operator()(const CFiniteElement* element);

private:
  const CShapeFunctions* LastFamily = nullptr;
  ElementCellKind LastKind;
  ElementCellKind Refused;
};

// The number of points of the element's cell, or 0 when the element cannot be drawn: its kind
// is not supported or it has another number of nodes than the cell has points.
int CellPointCount(const CFiniteElement* element, const ElementCellKind& kind);

// The element -> cell kernel of both the one-element and the threaded whole-grid builds: writes
// the point ids of the element's first count nodes, in element order, to ids. False (ids then
// incomplete) when a node is null or pointId(number, id) finds no point for its number. pointId
// may be called from several threads.
template <typename PointIdOf>
bool ResolveCellPointIds(const CFiniteElement& element, std::size_t count, PointIdOf&& pointId,
                         vtkIdType* ids)
{
  for (std::size_t k = 0; k < count; ++k)
  {
    const CNode* node = element.nodes[k];
    if (node == nullptr || !pointId(node->number, ids[k]))
    {
      return false;
    }
  }
  return true;
}

// Replaces ids by the point ids of the element's nodes, in element order. False (ids then
// incomplete) when a node is null or its number is not in the map.
bool CollectCellPointIds(const CFiniteElement* element, const PointIdMap& pointIds, vtkIdList* ids);

// Appends the element's cell to the grid, ids being scratch space. False, and no cell, when
// the element cannot be drawn (see CellPointCount and CollectCellPointIds).
bool InsertElementCell(vtkUnstructuredGrid* grid, const CFiniteElement* element,
                       const PointIdMap& pointIds, vtkIdList* ids);
