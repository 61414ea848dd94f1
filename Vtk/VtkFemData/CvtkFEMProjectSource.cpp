/*
 * Feeds a finite-element project into a VTK pipeline as an unstructured grid with point
 * attributes. SetProject and SetShowDisplacements prepare the attribute arrays ahead of time:
 * ChooseFieldArrays builds them from node fields through MakeFieldArray, and ComputeDisplacements
 * builds them from DOF solutions. RequestData then builds only the geometry through BuildFEMGrid
 * and attaches each scalar or vector array whose length matches the node count. CheckProject is a
 * separate static check that runs the same element classification in parallel and raises the error
 * the pipeline itself never raises. Project is held as a raw pointer and read again at each
 * execution.
 */
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"

#include <atomic>
#include <vector>

#include <cmath>
#include <limits>

#include <vtkDoubleArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPointData.h>
#include <vtkSMPTools.h>
#include <vtkUnstructuredGrid.h>

#include "Vtk/Filters/SizeTuples.h"
#include "Vtk/VtkFemData/BuildFEMGrid.h"
#include "fe/CDOF.h"
#include "fe/CDataField.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"

vtkObjectFactoryNewMacro(CvtkFEMProjectSource);

CvtkFEMProjectSource::CvtkFEMProjectSource()
{
  // A source: the grid comes from Project alone, so the pipeline expects no input connection.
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
  // A null project is ignored rather than clearing the source, so once a project is set Project is
  // never null again.
  if (project == nullptr || project == Project)
  {
    return;
  }
  Project = project;
  // The displacements belong to the previous project's nodes.
  ShowDisplacements = false;
  DisplacementVectors = nullptr;
  DisplacementMagnitudes = nullptr;
  // Tensors is cleared here because ChooseFieldArrays fills it only when it is empty; switching
  // displacements off keeps the tensor array it had.
  Tensors = nullptr;
  ChooseFieldArrays();
}

void CvtkFEMProjectSource::ChooseFieldArrays()
{
  Scalars = nullptr;
  Vectors = nullptr;
  // Arrays are sized by node count, not by field length, so that tuple i lines up with grid point
  // i; RequestData checks that length again.
  const vtkIdType pointCount = static_cast<vtkIdType>(Project->nodes.size());
  for (const CDataField* field : Project->nodeData)
  {
    if (field == nullptr)
    {
      continue;
    }
    // The first field of each component count wins. For example, fields of 1, 1 and 3 components
    // make the first the scalars, skip the second, and make the third the vectors; fields of any
    // other count are skipped.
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
  if (!show)
  {
    ShowDisplacements = false;
    // Switching back shows the project's own fields again.
    DisplacementVectors = nullptr;
    DisplacementMagnitudes = nullptr;
    ChooseFieldArrays();
    return;
  }
  // Nothing changes before the arrays are complete: a build that runs out of memory leaves the
  // source showing what it showed.
  ComputeDisplacements();
  ShowDisplacements = true;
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
  // Zero tuples without a project, though SetShowDisplacements returns before this in that case.
  const vtkIdType count = Project ? static_cast<vtkIdType>(Project->nodes.size()) : 0;
  SizeTuples(vectors, count);
  SizeTuples(magnitudes, count);
  for (vtkIdType i = 0; i < count; ++i)
  {
    // A node without (all three) DOFs was not solved for: its missing components stay zero.
    double u[3] = {0.0, 0.0, 0.0};
    const CNode* node = Project->nodes[static_cast<std::size_t>(i)];
    if (node != nullptr)
    {
      // Only the first three DOFs are read, as x, y and z; a node with two DOFs gets (s0, s1, 0).
      for (std::size_t k = 0; k < 3 && k < node->dofs.size(); ++k)
      {
        if (node->dofs[k] != nullptr)
        {
          u[k] = node->dofs[k]->solution;
        }
      }
    }
    vectors->SetTypedTuple(i, u);
    // Scaled as hypot scales, so that components beyond 1e154 do not square to infinity.
    magnitudes->SetValue(i, std::hypot(u[0], u[1], u[2]));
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
  // count stands for "none refused"; the value only ever decreases, towards the smallest refused
  // index found.
  std::atomic<vtkIdType> firstRefused(count);
  vtkSMPTools::For(0, count, 16384,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     ElementClassifier classify;
                     // Re-reading firstRefused lets a stretch stop once it passes a smaller
                     // refusal found by another thread; a stretch that starts beyond a known
                     // refusal does no work.
                     for (vtkIdType i = first;
                          i < last && i < firstRefused.load(std::memory_order_relaxed); ++i)
                     {
                       const CFiniteElement* element = elements[static_cast<std::size_t>(i)];
                       if (classify(element).support == ElementCellKind::Supported)
                         continue;
                       // Lowers firstRefused to i unless a smaller index is already stored: with
                       // refusals found at 40000 and 20000, in either order, 20000 remains. On
                       // failure compare_exchange_weak reloads known, so the loop ends when the
                       // store succeeds or known is at most i.
                       vtkIdType known = firstRefused.load(std::memory_order_relaxed);
                       while (i < known && !firstRefused.compare_exchange_weak(known, i))
                       {
                       }
                       // No later element of this stretch can be the first refusal, since i is the
                       // earliest in it.
                       return;
                     }
                   });
  if (firstRefused.load() == count)
  {
    return;
  }
  // Classified once more outside the threads, to tell which of the two messages the first refused
  // element gets.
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
    // Advertises piece support, though RequestData builds the whole project whichever piece is
    // requested.
    outInfo->Set(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST(), 1);
  }
  return 1;
}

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

  BuildFEMGrid(*Project, grid, PointIds);
  const vtkIdType pointCount = static_cast<vtkIdType>(Project->nodes.size());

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

// Writes straight into the array's storage, which after SetNumberOfTuples holds pointCount times
// components doubles, filled tuple by tuple. With pointCount 3, 2 components and values
// {{1,2},{3}}, the tuples become (1,2), (3,NaN) and (NaN,NaN).
vtkSmartPointer<vtkDoubleArray> MakeFieldArray(const CDataField* field, vtkIdType pointCount)
{
  auto array = vtkSmartPointer<vtkDoubleArray>::New();
  array->SetName(field->name.c_str());
  const int components = field->componentCount;
  array->SetNumberOfComponents(components);
  array->SetNumberOfTuples(pointCount);
  // NaN marks absent values so that colour mapping shows them as points without a value, not as
  // zeros.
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
