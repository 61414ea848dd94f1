#include "Vtk/VtkFemData/BuildFEMGrid.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <vtkCellArray.h>
#include <vtkCellType.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

#include "Vtk/Filters/CountScanFill.h"
#include "fe/CFEMProject1.h"
#include "fe/CNumberMap.h"

namespace
{

// The cells of a whole element list, in the two passes of CountScanFill: the first sizes every
// element's cell (0 when it is left out), the second writes the point ids where the sizes put
// them, so cells keep the order of the elements. pointId(number, id) finds the point of a node
// number and is called from several threads.
template <typename PointIdOf>
void InsertCells(vtkUnstructuredGrid* grid, const std::vector<CFiniteElement*>& elements,
                 PointIdOf pointId)
{
  const vtkIdType elementCount = static_cast<vtkIdType>(elements.size());
  // Sized from the families alone; an element whose nodes do not all resolve is found only
  // when its ids are written, and then taken out again.
  std::vector<unsigned char> sizes(static_cast<std::size_t>(elementCount), 0);
  vtkNew<vtkUnsignedCharArray> cellTypes;
  cellTypes->SetNumberOfValues(elementCount);
  unsigned char* types = cellTypes->GetPointer(0);
  CountScanFill scan(elementCount, 8192);
  scan.Count(
      [&](vtkIdType first, vtkIdType last, vtkIdType* count)
      {
        ElementClassifier classify;
        for (vtkIdType i = first; i < last; ++i)
        {
          const std::size_t at = static_cast<std::size_t>(i);
          const ElementCellKind& kind = classify(elements[at]);
          const int size = CellPointCount(elements[at], kind);
          sizes[at] = static_cast<unsigned char>(size);
          types[at] = static_cast<unsigned char>(size ? kind.cellType : VTK_EMPTY_CELL);
          *count += size;
        }
      });
  scan.Scan();

  vtkNew<vtkIdTypeArray> offsets;
  offsets->SetNumberOfValues(elementCount + 1);
  vtkIdType* start = offsets->GetPointer(0);
  vtkNew<vtkIdTypeArray> connectivity;
  connectivity->SetNumberOfValues(scan.GetTotal());
  vtkIdType* ids = connectivity->GetPointer(0);
  scan.Fill(
      [&](vtkIdType first, vtkIdType last, vtkIdType* next)
      {
        for (vtkIdType i = first; i < last; ++i)
        {
          const std::size_t at = static_cast<std::size_t>(i);
          start[i] = *next;
          *next += sizes[at];
          if (sizes[at] != 0 &&
              !ResolveCellPointIds(*elements[at], sizes[at], pointId, ids + start[i]))
            sizes[at] = 0;
        }
      });
  start[elementCount] = scan.GetTotal();

  vtkIdType cellCount = 0;
  for (unsigned char size : sizes)
  {
    cellCount += size ? 1 : 0;
  }
  if (cellCount != elementCount)
  {
    // Left-out elements leave gaps, closed by moving the later cells down; a cell never moves
    // up, so the arrays are compacted in place.
    vtkIdType cell = 0;
    vtkIdType written = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
      const vtkIdType from = start[i];
      if (sizes[i] == 0)
        continue;
      start[cell] = written;
      types[cell++] = types[i];
      if (written != from)
        std::copy(ids + from, ids + from + sizes[i], ids + written);
      written += sizes[i];
    }
    start[cellCount] = written;
    offsets->SetNumberOfValues(cellCount + 1);
    cellTypes->SetNumberOfValues(cellCount);
    connectivity->SetNumberOfValues(written);
  }

  vtkNew<vtkCellArray> cells;
  cells->SetData(offsets, connectivity);
  grid->SetCells(cellTypes, cells);
}

} // namespace

void BuildFEMGrid(const CFEMProject1& project, vtkUnstructuredGrid* grid, PointIdMap& pointIds)
{
  pointIds.clear();
  vtkNew<vtkPoints> points;
  points->SetDataTypeToFloat();
  const vtkIdType pointCount = static_cast<vtkIdType>(project.nodes.size());
  points->SetNumberOfPoints(pointCount);
  float* xyz = static_cast<float*>(points->GetVoidPointer(0));
  std::vector<unsigned> numbers(static_cast<std::size_t>(pointCount));
  vtkSMPTools::For(0, pointCount, 4096,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     for (vtkIdType i = first; i < last; ++i)
                     {
                       const CNode* node = project.nodes[static_cast<std::size_t>(i)];
                       for (std::uint64_t c = 0; c < 3; ++c)
                         xyz[3 * i + static_cast<vtkIdType>(c)] =
                             static_cast<float>(node->coordinates[c]);
                       numbers[static_cast<std::size_t>(i)] = node->number;
                     }
                   });
  // Readers number nodes in ascending order, so the hint makes each insertion constant time;
  // a repeated number keeps its last node.
  CNumberMap numberIndex;
  for (std::size_t i = 0; i < numbers.size(); ++i)
  {
    pointIds.insert_or_assign(pointIds.end(), numbers[i], static_cast<int>(i));
    numberIndex.Set(numbers[i], static_cast<int>(i));
  }
  // The map above is the record of ids; the millions of element nodes translate through the
  // number map, which for the dense numbers of the readers stores little and misses no cache.
  InsertCells(grid, project.elements,
              [&numberIndex](unsigned number, vtkIdType& id)
              {
                int position = 0;
                if (!numberIndex.Find(number, position))
                  return false;
                id = position;
                return true;
              });
  grid->SetPoints(points);
}
