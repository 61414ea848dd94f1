/*
 * Speeds up contouring of mixed unstructured grids by splitting them: the linear solids go to
 * vtkContour3DLinearGrid, every other cell is extracted and contoured by a plain vtkContourFilter,
 * and the two outputs are appended. RequestData first checks that the input and this filter's
 * settings fit the split, and otherwise hands the whole request to the superclass. It does the
 * same for grids that have no linear solids or only linear solids. Both halves get the same
 * contour values, input array, normals, scalars and point precision.
 */
#include "Vtk/cVtkLinearContourFilter.h"

#include <vtkAppendPolyData.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkContour3DLinearGrid.h>
#include <vtkDataArray.h>
#include <vtkExtractCells.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

vtkStandardNewMacro(cVtkLinearContourFilter);

cVtkLinearContourFilter::cVtkLinearContourFilter() = default;

cVtkLinearContourFilter::~cVtkLinearContourFilter() = default;

namespace
{

bool IsLinearSolid(int type)
{
  return type == VTK_TETRA || type == VTK_HEXAHEDRON || type == VTK_WEDGE || type == VTK_PYRAMID ||
         type == VTK_VOXEL;
}

bool IsRealArray(vtkDataArray* array)
{
  // Integer points or scalars make the input unsuitable, so it goes to the superclass.
  return array && (array->GetDataType() == VTK_FLOAT || array->GetDataType() == VTK_DOUBLE);
}

// vtkAppendPolyData keeps only the arrays every input has: lines contoured from 2-D cells carry
// no normals, so they get zero normals (as vtkPolyDataNormals gives points of no polygon) and
// the surfaces keep their shading.
void AddMissingNormals(vtkPolyData* from, vtkPolyData* to)
{
  // Normals are taken from the solid half; when it has none, or the other half already has some,
  // nothing is added.
  vtkDataArray* normals = from->GetPointData()->GetNormals();
  if (!normals || to->GetPointData()->GetNormals())
  {
    return;
  }
  // NewInstance gives an array of the same type as the solid normals, and TakeSmartPointer adopts
  // the reference NewInstance returns.
  vtkSmartPointer<vtkDataArray> zeros = vtk::TakeSmartPointer(normals->NewInstance());
  zeros->SetName(normals->GetName());
  zeros->SetNumberOfComponents(3);
  // One zero normal per point of the other half, so its tuple count matches its points.
  zeros->SetNumberOfTuples(to->GetNumberOfPoints());
  zeros->Fill(0.0);
  to->GetPointData()->SetNormals(zeros);
}

} // namespace

int cVtkLinearContourFilter::RequestData(vtkInformation* request,
                                         vtkInformationVector** inputVector,
                                         vtkInformationVector* outputVector)
{
  vtkUnstructuredGrid* input = vtkUnstructuredGrid::GetData(inputVector[0]);
  vtkPolyData* output = vtkPolyData::GetData(outputVector);
  vtkDataArray* scalars = GetInputArrayToProcess(0, inputVector);
  int association = -1;
  if (input)
  {
    // This overload also reports where the array lives, which the check below requires to be the
    // points.
    GetInputArrayToProcess(0, input, association);
  }
  // Settings the split does not pass to both halves send the request to the superclass whole:
  // gradients, a scalar tree and non-triangle output. So do cell data, multi-component or
  // non-point scalars, and a filter without contour values.
  const bool suitable = input && output && input->GetPoints() && input->GetCellTypesArray() &&
                        IsRealArray(input->GetPoints()->GetData()) && IsRealArray(scalars) &&
                        scalars->GetNumberOfComponents() == 1 &&
                        association == vtkDataObject::FIELD_ASSOCIATION_POINTS &&
                        input->GetCellData()->GetNumberOfArrays() == 0 && !GetComputeGradients() &&
                        GetGenerateTriangles() && !GetUseScalarTree() && GetNumberOfContours() > 0;
  if (!suitable)
  {
    return Superclass::RequestData(request, inputVector, outputVector);
  }

  vtkNew<vtkIdList> otherCells;
  vtkIdType solids = 0;
  vtkUnsignedCharArray* types = input->GetCellTypesArray();
  // With cells 0 to 9 tetrahedra and 10 and 11 triangles, solids is 10 and otherCells holds 10 and
  // 11.
  for (vtkIdType cell = 0; cell < types->GetNumberOfValues(); ++cell)
  {
    if (IsLinearSolid(types->GetValue(cell)))
      ++solids;
    else
      otherCells->InsertNextId(cell);
  }
  // A grid of linear solids alone is delegated by the superclass itself.
  if (solids == 0 || otherCells->GetNumberOfIds() == 0)
  {
    return Superclass::RequestData(request, inputVector, outputVector);
  }

  vtkNew<vtkUnstructuredGrid> grid;
  // A shallow copy lets both sub-filters read the input's arrays without copying them.
  grid->ShallowCopy(input);

  // The fast filter skips every cell that is not a linear solid.
  vtkNew<vtkContour3DLinearGrid> solidContours;
  solidContours->SetInputData(grid);
  // Both halves contour the array this filter was told to process.
  solidContours->SetInputArrayToProcess(0, GetInputArrayInformation(0));
  solidContours->SetNumberOfContours(GetNumberOfContours());
  for (int i = 0; i < GetNumberOfContours(); ++i)
  {
    solidContours->SetValue(i, GetValue(i));
  }
  solidContours->SetMergePoints(1);
  solidContours->SetInterpolateAttributes(1);
  solidContours->SetComputeNormals(GetComputeNormals());
  solidContours->SetComputeScalars(GetComputeScalars());
  solidContours->SetOutputPointsPrecision(GetOutputPointsPrecision());
  solidContours->Update();
  // SafeDownCast gives null when the output is not poly data; the check below handles that case.
  vtkPolyData* solidOutput = vtkPolyData::SafeDownCast(solidContours->GetOutputDataObject(0));

  vtkNew<vtkExtractCells> extract;
  extract->SetInputData(grid);
  extract->SetCellList(otherCells);
  vtkNew<vtkContourFilter> otherContours;
  otherContours->SetInputConnection(extract->GetOutputPort());
  otherContours->SetInputArrayToProcess(0, GetInputArrayInformation(0));
  otherContours->SetNumberOfContours(GetNumberOfContours());
  for (int i = 0; i < GetNumberOfContours(); ++i)
  {
    otherContours->SetValue(i, GetValue(i));
  }
  otherContours->SetComputeNormals(GetComputeNormals());
  otherContours->SetComputeScalars(GetComputeScalars());
  // Only the vtkContourFilter half takes the array component.
  otherContours->SetArrayComponent(GetArrayComponent());
  otherContours->SetOutputPointsPrecision(GetOutputPointsPrecision());
  otherContours->Update();
  vtkPolyData* otherOutput = otherContours->GetOutput();

  // An empty half is skipped, so the output is the other half alone, and appending cannot drop
  // arrays.
  if (!solidOutput || solidOutput->GetNumberOfCells() == 0)
  {
    output->ShallowCopy(otherOutput);
    return 1;
  }
  if (otherOutput->GetNumberOfCells() == 0)
  {
    output->ShallowCopy(solidOutput);
    return 1;
  }
  // Only the other half is given normals, after both halves have run, so the appended output keeps
  // the solid half's normals.
  AddMissingNormals(solidOutput, otherOutput);
  vtkNew<vtkAppendPolyData> append;
  append->AddInputData(solidOutput);
  append->AddInputData(otherOutput);
  append->Update();
  output->ShallowCopy(append->GetOutput());
  return 1;
}
