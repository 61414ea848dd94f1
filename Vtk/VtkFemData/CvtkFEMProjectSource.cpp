#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include <cmath>
#include <cstdint>
#include <limits>

#include <vtkCellArray.h>
#include <vtkCellType.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSMPTools.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

#include "fe/CDOF.h"
#include "fe/CDataField.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametric.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsLinear.h"

vtkObjectFactoryNewMacro(CvtkFEMProjectSource);

CvtkFEMProjectSource::CvtkFEMProjectSource()
{
  SetNumberOfInputPorts(0);
}

CvtkFEMProjectSource::~CvtkFEMProjectSource() = default;

void CvtkFEMProjectSource::PrintSelf(ostream& os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Project: " << Project << "\n";
  os << indent << "Scalars: " << ScalarsName << "\n";
  os << indent << "Vectors: " << VectorsName << "\n";
  os << indent << "Tensors: " << TensorsName << "\n";
  os << indent << "ShowDisplacements: " << ShowDisplacements << "\n";
}

void CvtkFEMProjectSource::SetProject(CFEMProject1* project)
{
  if (project == nullptr || project == Project)
  {
    return;
  }
  Project = project;
  // The displacements belong to the previous project's nodes.
  ShowDisplacements = false;
  DisplacementVectors = nullptr;
  DisplacementMagnitudes = nullptr;
  Tensors = nullptr;
  ChooseFieldArrays();
}

void CvtkFEMProjectSource::ChooseFieldArrays()
{
  Scalars = nullptr;
  Vectors = nullptr;
  const vtkIdType pointCount = static_cast<vtkIdType>(Project->nodes.size());
  for (const CDataField* field : Project->nodeData)
  {
    if (field == nullptr)
    {
      continue;
    }
    if (!Scalars && field->componentCount == 1)
    {
      ScalarsName = field->name;
      Scalars = MakeFieldArray(field, pointCount);
    }
    else if (!Vectors && field->componentCount == 3)
    {
      VectorsName = field->name;
      Vectors = MakeFieldArray(field, pointCount);
    }
    else if (!Tensors && field->componentCount == 9)
    {
      TensorsName = field->name;
      Tensors = MakeFieldArray(field, pointCount);
    }
  }
}

void CvtkFEMProjectSource::SetShowDisplacements(bool show)
{
  if (Project == nullptr)
  {
    return;
  }
  ShowDisplacements = show;
  if (!show)
  {
    // Switching back shows the project's own fields again.
    DisplacementVectors = nullptr;
    DisplacementMagnitudes = nullptr;
    ChooseFieldArrays();
    return;
  }
  ComputeDisplacements();
  Scalars = DisplacementMagnitudes;
  ScalarsName = "Displacement magnitude";
  Vectors = DisplacementVectors;
  VectorsName = "Displacements";
}

void CvtkFEMProjectSource::ComputeDisplacements()
{
  auto vectors = vtkSmartPointer<vtkDoubleArray>::New();
  vectors->SetName("Displacements");
  vectors->SetNumberOfComponents(3);
  auto magnitudes = vtkSmartPointer<vtkDoubleArray>::New();
  magnitudes->SetName("Displacement magnitude");
  magnitudes->SetNumberOfComponents(1);
  const vtkIdType count = Project ? static_cast<vtkIdType>(Project->nodes.size()) : 0;
  vectors->SetNumberOfTuples(count);
  magnitudes->SetNumberOfTuples(count);
  for (vtkIdType i = 0; i < count; ++i)
  {
    // A node without (all three) DOFs was not solved for: its missing components stay zero.
    double u[3] = {0.0, 0.0, 0.0};
    const CNode* node = Project->nodes[static_cast<std::size_t>(i)];
    if (node != nullptr)
    {
      for (std::size_t k = 0; k < 3 && k < node->dofs.size(); ++k)
      {
        if (node->dofs[k] != nullptr)
        {
          u[k] = node->dofs[k]->solution;
        }
      }
    }
    vectors->SetTypedTuple(i, u);
    magnitudes->SetValue(i, std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]));
  }
  DisplacementVectors = vectors;
  DisplacementMagnitudes = magnitudes;
}

void CvtkFEMProjectSource::CheckProject(const CFEMProject1& project)
{
  // The first refused element in element order names the fault. Stretches of elements are
  // searched in parallel, each classifying a family once, and stop beyond a refusal found.
  const std::vector<CFiniteElement*>& elements = project.elements;
  const vtkIdType count = static_cast<vtkIdType>(elements.size());
  std::atomic<vtkIdType> firstRefused(count);
  vtkSMPTools::For(0, count, 16384,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     const CShapeFunctions* lastFamily = nullptr;
                     for (vtkIdType i = first;
                          i < last && i < firstRefused.load(std::memory_order_relaxed); ++i)
                     {
                       const CFiniteElement* element = elements[static_cast<std::size_t>(i)];
                       const auto* iso = dynamic_cast<const CFiniteElementIsoparametric*>(element);
                       if (iso && iso->shapeFunctions == lastFamily && lastFamily)
                         continue;
                       if (ClassifyElement(element).support == ElementCellKind::Supported)
                       {
                         lastFamily = iso->shapeFunctions;
                         continue;
                       }
                       vtkIdType known = firstRefused.load(std::memory_order_relaxed);
                       while (i < known && !firstRefused.compare_exchange_weak(known, i))
                       {
                       }
                       return;
                     }
                   });
  if (firstRefused.load() == count)
  {
    return;
  }
  switch (ClassifyElement(elements[static_cast<std::size_t>(firstRefused.load())]).support)
  {
  case ElementCellKind::UnsupportedElement:
    throw CFEException("Unsupported finite element type");
  case ElementCellKind::UnsupportedShapeFunctions:
    throw CFEException("Unsupported shape function ");
  case ElementCellKind::Supported:
    break;
  }
}

int CvtkFEMProjectSource::RequestInformation(vtkInformation*, vtkInformationVector**,
                                             vtkInformationVector* outputVector)
{
  vtkInformation* outInfo = outputVector->GetInformationObject(0);
  if (outInfo != nullptr)
  {
    outInfo->Set(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST(), 1);
  }
  return 1;
}

namespace
{

// The cell build of InsertElementCell for a whole element list, in two threaded passes: the
// first sizes every element's cell (0 when it is left out), the second writes the point ids at
// the offsets the sizes give, so cells keep the order of the elements. Elements of a mesh share
// a handful of family objects, so a family's classification is reused along a stretch.
// pointId(number) gives the point of a node number, or -1, and is called from several threads.
template <typename PointIdOf>
void InsertCells(vtkUnstructuredGrid* grid, const std::vector<CFiniteElement*>& elements,
                 PointIdOf pointId)
{
  const vtkIdType elementCount = static_cast<vtkIdType>(elements.size());
  // Calls cell(index, element, kind) for the drawable elements of [first, last).
  auto forEachDrawable = [&elements](vtkIdType first, vtkIdType last, auto&& cell)
  {
    const CShapeFunctions* lastFamily = nullptr;
    ElementCellKind lastKind;
    for (vtkIdType i = first; i < last; ++i)
    {
      const CFiniteElement* element = elements[static_cast<std::size_t>(i)];
      const auto* iso = dynamic_cast<const CFiniteElementIsoparametric*>(element);
      if (iso == nullptr)
        continue;
      if (iso->shapeFunctions != lastFamily || lastFamily == nullptr)
      {
        lastKind = ClassifyElement(element);
        lastFamily = iso->shapeFunctions;
      }
      if (lastKind.support == ElementCellKind::Supported &&
          element->nodes.size() == static_cast<std::size_t>(lastKind.pointCount))
        cell(i, *element, lastKind);
    }
  };
  auto resolve = [&pointId](const CFiniteElement& element, int count, vtkIdType* ids)
  {
    for (int k = 0; k < count; ++k)
    {
      const CNode* node = element.nodes[static_cast<std::size_t>(k)];
      const int id = node ? pointId(node->number) : -1;
      if (id < 0)
        return false;
      ids[k] = id;
    }
    return true;
  };

  // Sized from the families alone; an element whose nodes do not all resolve is found only
  // when its ids are written, and then taken out again.
  std::vector<unsigned char> sizes(static_cast<std::size_t>(elementCount), 0);
  std::vector<unsigned char> types(static_cast<std::size_t>(elementCount), VTK_EMPTY_CELL);
  vtkSMPTools::For(0, elementCount, 8192,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     forEachDrawable(
                         first, last,
                         [&](vtkIdType i, const CFiniteElement&, const ElementCellKind& kind)
                         {
                           sizes[static_cast<std::size_t>(i)] =
                               static_cast<unsigned char>(kind.pointCount);
                           types[static_cast<std::size_t>(i)] =
                               static_cast<unsigned char>(kind.cellType);
                         });
                   });

  // start[i] is where element i's point ids go.
  std::vector<vtkIdType> start(static_cast<std::size_t>(elementCount) + 1);
  for (std::size_t i = 0; i < sizes.size(); ++i)
  {
    start[i + 1] = start[i] + sizes[i];
  }
  vtkNew<vtkIdTypeArray> connectivity;
  connectivity->SetNumberOfValues(start.back());
  vtkIdType* ids = connectivity->GetPointer(0);
  vtkSMPTools::For(0, elementCount, 8192,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     for (vtkIdType i = first; i < last; ++i)
                     {
                       const std::size_t at = static_cast<std::size_t>(i);
                       if (sizes[at] != 0 && !resolve(*elements[at], sizes[at], ids + start[at]))
                         sizes[at] = 0;
                     }
                   });

  vtkIdType cellCount = 0;
  for (unsigned char size : sizes)
  {
    cellCount += size ? 1 : 0;
  }
  vtkNew<vtkIdTypeArray> offsets;
  offsets->SetNumberOfValues(cellCount + 1);
  vtkNew<vtkUnsignedCharArray> cellTypes;
  cellTypes->SetNumberOfValues(cellCount);
  if (cellCount == elementCount)
  {
    std::copy(start.begin(), start.end(), offsets->GetPointer(0));
    std::copy(types.begin(), types.end(), cellTypes->GetPointer(0));
  }
  else
  {
    vtkIdType cell = 0;
    vtkIdType written = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
      if (sizes[i] == 0)
        continue;
      offsets->SetValue(cell, written);
      cellTypes->SetValue(cell++, types[i]);
      // Left-out elements leave gaps, closed by moving the later ids down.
      if (written != start[i])
        std::copy(ids + start[i], ids + start[i] + sizes[i], ids + written);
      written += sizes[i];
    }
    offsets->SetValue(cellCount, written);
    connectivity->SetNumberOfValues(written);
  }

  vtkNew<vtkCellArray> cells;
  cells->SetData(offsets, connectivity);
  grid->SetCells(cellTypes, cells);
}

} // namespace

int CvtkFEMProjectSource::RequestData(vtkInformation*, vtkInformationVector**,
                                      vtkInformationVector* outputVector)
{
  if (GetDebug())
  {
    vtkOutputWindowDisplayDebugText("FEM Source Executing");
  }
  vtkInformation* outInfo = outputVector->GetInformationObject(0);
  vtkUnstructuredGrid* grid =
      outInfo ? vtkUnstructuredGrid::SafeDownCast(outInfo->Get(vtkDataObject::DATA_OBJECT()))
              : nullptr;
  if (grid == nullptr)
  {
    return 0;
  }

  // Stale ids of an earlier project must not translate this project's node numbers.
  PointIds.clear();
  // Without a project the grid is left empty.
  if (Project == nullptr)
  {
    return 1;
  }

  vtkNew<vtkPoints> points;
  points->SetDataTypeToFloat();
  const vtkIdType pointCount = static_cast<vtkIdType>(Project->nodes.size());
  points->SetNumberOfPoints(pointCount);
  float* xyz = static_cast<float*>(points->GetVoidPointer(0));
  std::vector<unsigned> numbers(static_cast<std::size_t>(pointCount));
  vtkSMPTools::For(0, pointCount, 4096,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     for (vtkIdType i = first; i < last; ++i)
                     {
                       const CNode* node = Project->nodes[static_cast<std::size_t>(i)];
                       for (std::uint64_t c = 0; c < 3; ++c)
                         xyz[3 * i + static_cast<vtkIdType>(c)] =
                             static_cast<float>(node->coordinates[c]);
                       numbers[static_cast<std::size_t>(i)] = node->number;
                     }
                   });
  const unsigned largestNumber =
      numbers.empty() ? 0u : *std::max_element(numbers.begin(), numbers.end());
  auto recordIds = [this, &numbers]
  {
    // Readers number nodes in ascending order, so the hint makes each insertion constant time;
    // a repeated number keeps its last node.
    for (std::size_t i = 0; i < numbers.size(); ++i)
      PointIds.insert_or_assign(PointIds.end(), numbers[i], static_cast<int>(i));
  };

  recordIds();
  // Every reader numbers its nodes densely, so a flat table translates the numbers of millions
  // of element nodes without the map's cache misses; the map stays the record of ids.
  const std::size_t nodeCount = Project->nodes.size();
  if (nodeCount > 0 && largestNumber < 2 * nodeCount + 1024)
  {
    std::vector<int> flat(std::size_t(largestNumber) + 1, -1);
    for (std::size_t i = 0; i < numbers.size(); ++i)
      flat[numbers[i]] = static_cast<int>(i);
    InsertCells(grid, Project->elements,
                [&flat](unsigned number) { return number < flat.size() ? flat[number] : -1; });
  }
  else
  {
    InsertCells(grid, Project->elements,
                [this](unsigned number)
                {
                  const auto found = PointIds.find(number);
                  return found != PointIds.end() ? found->second : -1;
                });
  }
  grid->SetPoints(points);

  // The arrays were sized for the project's node list; an array of another length is not
  // attached rather than read past its end.
  vtkPointData* pointData = grid->GetPointData();
  if (Vectors && Vectors->GetNumberOfTuples() == pointCount)
  {
    pointData->SetVectors(Vectors);
  }
  if (Scalars && Scalars->GetNumberOfTuples() == pointCount)
  {
    pointData->SetScalars(Scalars);
  }
  return 1;
}

ElementCellKind ClassifyElement(const CFiniteElement* element)
{
  ElementCellKind kind;
  const auto* iso = dynamic_cast<const CFiniteElementIsoparametric*>(element);
  if (iso == nullptr)
  {
    kind.support = ElementCellKind::UnsupportedElement;
    return kind;
  }
  const CShapeFunctions* family = iso->shapeFunctions;
  kind.support = ElementCellKind::Supported;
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
    kind.support = ElementCellKind::UnsupportedShapeFunctions;
  }
  return kind;
}

vtkSmartPointer<vtkDoubleArray> MakeFieldArray(const CDataField* field, vtkIdType pointCount)
{
  auto array = vtkSmartPointer<vtkDoubleArray>::New();
  array->SetName(field->name.c_str());
  const int components = field->componentCount;
  array->SetNumberOfComponents(components);
  array->SetNumberOfTuples(pointCount);
  const double missing = std::numeric_limits<double>::quiet_NaN();
  double* out = array->GetPointer(0);
  for (vtkIdType i = 0; i < pointCount; ++i)
  {
    const std::vector<double>* row = static_cast<std::size_t>(i) < field->values.size()
                                         ? &field->values[static_cast<std::size_t>(i)]
                                         : nullptr;
    for (int c = 0; c < components; ++c)
    {
      const bool present = row != nullptr && static_cast<std::size_t>(c) < row->size();
      *out++ = present ? (*row)[static_cast<std::size_t>(c)] : missing;
    }
  }
  return array;
}

bool CollectCellPointIds(const CFiniteElement* element, const PointIdMap& pointIds, vtkIdList* ids)
{
  ids->SetNumberOfIds(static_cast<vtkIdType>(element->nodes.size()));
  vtkIdType slot = 0;
  for (const CNode* node : element->nodes)
  {
    if (node == nullptr)
    {
      return false;
    }
    const auto found = pointIds.find(node->number);
    if (found == pointIds.end())
    {
      return false;
    }
    ids->SetId(slot++, found->second);
  }
  return true;
}

bool InsertElementCell(vtkUnstructuredGrid* grid, const CFiniteElement* element,
                       const PointIdMap& pointIds, vtkIdList* ids)
{
  const ElementCellKind kind = ClassifyElement(element);
  if (kind.support != ElementCellKind::Supported ||
      element->nodes.size() != static_cast<std::size_t>(kind.pointCount) ||
      !CollectCellPointIds(element, pointIds, ids))
  {
    return false;
  }
  grid->InsertNextCell(kind.cellType, ids);
  return true;
}
