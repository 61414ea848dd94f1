/*
 * Contours an unstructured grid on one of three routes. Input with non-finite point scalars first
 * goes through cVtkFiniteCellsFilter, clamped between the lowest and highest contour value, and is
 * then contoured by a nested instance of this filter with the same settings. Otherwise, when the
 * arrays and settings suit it, the crossed linear solids are gathered into a grid on the input's
 * points and contoured by vtkContour3DLinearGrid. The other cells go to a plain vtkContourFilter,
 * whose result is appended to the first. Everything else takes the superclass's path.
 */
#include "Vtk/Filters/cVtkLinearContourFilter.h"
#include "Vtk/Filters/CountScanFill.h"
#include "Vtk/Filters/FiniteRange.h"
#include "Vtk/Filters/cVtkFiniteCellsFilter.h"

#include <algorithm>
#include <vector>

#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkContour3DLinearGrid.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

vtkStandardNewMacro(cVtkLinearContourFilter);

cVtkLinearContourFilter::cVtkLinearContourFilter() = default;

cVtkLinearContourFilter::~cVtkLinearContourFilter() = default;

void cVtkLinearContourFilter::PrintSelf(ostream& os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
  os << indent << "StockProcessing: " << StockProcessing << "\n";
}

namespace
{

// The cell types handed to vtkContour3DLinearGrid; every other type, each 2-D cell included, goes
// to the serial path.
bool IsLinearSolid(int type)
{
  return type == VTK_TETRA || type == VTK_HEXAHEDRON || type == VTK_WEDGE || type == VTK_PYRAMID ||
         type == VTK_VOXEL;
}

// Float and double are the only types CrossedSolids is instantiated for, and points and scalars
// must both be one of them.
bool IsRealArray(vtkDataArray* array)
{
  return array && (array->GetDataType() == VTK_FLOAT || array->GetDataType() == VTK_DOUBLE);
}

// The linear solids that some contour value crosses (their scalars reach it from both sides or
// touch it), on the input's own points and point data. The threaded filter sweeps all its cells
// once per value: given only the cells near the contours, each sweep is short, and the triangles
// drawn are the same, in the same order.
template <typename Scalar>
vtkSmartPointer<vtkUnstructuredGrid>
CrossedSolids(vtkUnstructuredGrid* input, const Scalar* scalars, std::vector<double> values)
{
  // Sorted so that lower_bound can find the smallest value not below a cell's minimum.
  std::sort(values.begin(), values.end());
  vtkCellArray* cells = input->GetCells();
  const unsigned char* types = input->GetCellTypesArray()->GetPointer(0);
  const vtkIdType cellCount = input->GetNumberOfCells();
  // One flag per cell, set in the count pass and read in the fill pass, so each cell's range is
  // tested only once.
  std::vector<unsigned char> crossed(static_cast<std::size_t>(cellCount), 0);
  // Two sequences: the connectivity of the crossed cells and the cells themselves.
  enum
  {
    Ids,
    Cells
  };
  // Blocks of 16384 cells are counted in parallel. The scan turns the per-block counts into each
  // block's starting positions, and the fill writes each block from there, so the crossed cells
  // keep their input order.
  CountScanFill scan(cellCount, 16384, 2);
  scan.Count(
      [&](vtkIdType first, vtkIdType last, vtkIdType* count)
      {
        // Each block opens its own iterator, as the lambda runs on several threads at once.
        auto cursor = vtk::TakeSmartPointer(cells->NewIterator());
        for (vtkIdType cell = first; cell < last; ++cell)
        {
          if (!IsLinearSolid(types[cell]))
            continue;
          vtkIdType size = 0;
          const vtkIdType* ids = nullptr;
          cursor->GetCellAtId(cell, size, ids);
          double low = scalars[ids[0]];
          double high = low;
          for (vtkIdType k = 1; k < size; ++k)
          {
            low = std::min(low, double(scalars[ids[k]]));
            high = std::max(high, double(scalars[ids[k]]));
          }
          // A cell is crossed when the first value not below its minimum is at most its maximum.
          // With scalars from 2 to 5, values {1, 3, 7} give 3, which is at most 5, so the cell is
          // crossed; values {6, 7} give 6, so it is skipped. A value equal to either end counts.
          const auto value = std::lower_bound(values.begin(), values.end(), low);
          if (value != values.end() && *value <= high)
          {
            crossed[static_cast<std::size_t>(cell)] = 1;
            count[Ids] += size;
            count[Cells] += 1;
          }
        }
      });
  scan.Scan();

  vtkNew<vtkIdTypeArray> offsets;
  // One offset more than there are cells, the last one closing the final cell.
  offsets->SetNumberOfValues(scan.GetTotal(Cells) + 1);
  vtkNew<vtkIdTypeArray> connectivity;
  connectivity->SetNumberOfValues(scan.GetTotal(Ids));
  vtkNew<vtkUnsignedCharArray> cellTypes;
  cellTypes->SetNumberOfValues(scan.GetTotal(Cells));
  scan.Fill(
      [&](vtkIdType first, vtkIdType last, vtkIdType* next)
      {
        auto cursor = vtk::TakeSmartPointer(cells->NewIterator());
        for (vtkIdType cell = first; cell < last; ++cell)
        {
          if (!crossed[static_cast<std::size_t>(cell)])
            continue;
          vtkIdType size = 0;
          const vtkIdType* ids = nullptr;
          cursor->GetCellAtId(cell, size, ids);
          // The cell's offset is the number of ids written before it, which the scan supplies for
          // the block's first cell.
          offsets->GetPointer(0)[next[Cells]] = next[Ids];
          cellTypes->GetPointer(0)[next[Cells]++] = types[cell];
          std::copy(ids, ids + size, connectivity->GetPointer(next[Ids]));
          next[Ids] += size;
        }
      });
  // The closing offset is the total number of ids.
  offsets->SetValue(scan.GetTotal(Cells), scan.GetTotal(Ids));

  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  // The connectivity keeps the input's point ids, so the input's points and point data come along
  // unchanged, the ones no crossed cell uses included.
  grid->SetPoints(input->GetPoints());
  grid->GetPointData()->ShallowCopy(input->GetPointData());
  vtkNew<vtkCellArray> crossedCells;
  crossedCells->SetData(offsets, connectivity);
  grid->SetCells(cellTypes, crossedCells);
  return grid;
}

// The cells that are not linear solids, on the input's own points and point data: contouring
// ignores the points no cell uses.
vtkSmartPointer<vtkUnstructuredGrid> OtherCells(vtkUnstructuredGrid* input)
{
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->SetPoints(input->GetPoints());
  grid->GetPointData()->ShallowCopy(input->GetPointData());
  // Only an initial capacity; InsertNextCell grows it.
  grid->Allocate(1024);
  vtkNew<vtkIdList> ids;
  vtkUnsignedCharArray* types = input->GetCellTypesArray();
  // A serial pass that copies each non-solid cell with its original point ids and type.
  for (vtkIdType cell = 0; cell < types->GetNumberOfValues(); ++cell)
  {
    const int type = types->GetValue(cell);
    if (!IsLinearSolid(type))
    {
      input->GetCellPoints(cell, ids);
      grid->InsertNextCell(type, ids);
    }
  }
  return grid;
}

// Appends from's points, point data and cells to into, which holds the far larger part and is
// the only holder of its points and arrays, so they grow in place. A point array from lacks gets
// zeros: lines contoured from 2-D cells carry no normals, as vtkPolyDataNormals leaves points of
// no polygon at zero.
void Append(vtkPolyData* from, vtkPolyData* into)
{
  // The appended points take ids from offset on, and from's cells are shifted by the same amount
  // below.
  const vtkIdType offset = into->GetNumberOfPoints();
  const vtkIdType added = from->GetNumberOfPoints();
  // With no points, from has nothing to append.
  if (added == 0)
  {
    return;
  }
  into->GetPoints()->InsertPoints(offset, added, 0, from->GetPoints());
  into->GetPoints()->Modified();

  vtkPointData* intoData = into->GetPointData();
  vtkPointData* fromData = from->GetPointData();
  // Only into's arrays are kept: an array that from has and into lacks is dropped.
  for (int i = 0; i < intoData->GetNumberOfArrays(); ++i)
  {
    vtkAbstractArray* target = intoData->GetAbstractArray(i);
    // Arrays are matched by name. An unnamed array, or one whose component count or type differs,
    // is zero-filled for the new points instead.
    vtkAbstractArray* source =
        target->GetName() ? fromData->GetAbstractArray(target->GetName()) : nullptr;
    if (source && source->GetNumberOfComponents() == target->GetNumberOfComponents() &&
        source->GetDataType() == target->GetDataType())
    {
      target->InsertTuples(offset, added, 0, source);
      continue;
    }
    // Resizing keeps the values, where setting the number of tuples may not.
    target->Resize(offset + added);
    target->SetNumberOfTuples(offset + added);
    if (auto* numbers = vtkDataArray::SafeDownCast(target))
    {
      for (int c = 0; c < numbers->GetNumberOfComponents(); ++c)
      {
        for (vtkIdType t = offset; t < offset + added; ++t)
          numbers->SetComponent(t, c, 0.0);
      }
    }
  }

  // The cell arrays are copied before they grow: an empty one may be shared.
  auto append = [offset](vtkCellArray* add, vtkCellArray* to, auto set)
  {
    if (add->GetNumberOfCells() == 0)
      return;
    vtkNew<vtkCellArray> cells;
    cells->DeepCopy(to);
    // Every point id in add is raised by offset, so from's cells refer to the points inserted
    // above.
    cells->Append(add, offset);
    set(cells.GetPointer());
  };
  // The same step for each of the four cell kinds, each replacing into's array only if from has
  // cells of that kind.
  append(from->GetVerts(), into->GetVerts(), [into](vtkCellArray* c) { into->SetVerts(c); });
  append(from->GetLines(), into->GetLines(), [into](vtkCellArray* c) { into->SetLines(c); });
  append(from->GetPolys(), into->GetPolys(), [into](vtkCellArray* c) { into->SetPolys(c); });
  append(from->GetStrips(), into->GetStrips(), [into](vtkCellArray* c) { into->SetStrips(c); });
}

} // namespace

int cVtkLinearContourFilter::RequestData(vtkInformation* request,
                                         vtkInformationVector** inputVector,
                                         vtkInformationVector* outputVector)
{
  vtkUnstructuredGrid* input = vtkUnstructuredGrid::GetData(inputVector[0]);
  vtkPolyData* output = vtkPolyData::GetData(outputVector);
  vtkDataArray* scalars = GetInputArrayToProcess(0, inputVector);
  // Read as any data set, since input is null for anything but an unstructured grid. The
  // finite-cells branch below therefore covers every input type, and only the active point scalars
  // are checked.
  vtkDataSet* anyInput = vtkDataSet::GetData(inputVector[0]);
  // Contours come only from cells whose values are all finite: VTK's contouring reads NaN as
  // a crossing anywhere. The contour values bound the clamp of values that span too much.
  if (anyInput && output && scalars && scalars == anyInput->GetPointData()->GetScalars() &&
      scalars->GetNumberOfComponents() == 1 && GetNumberOfContours() > 0 &&
      SurveyFiniteRange(scalars).NeedsFiniteCells())
  {
    // The lowest and highest contour value bound the clamp. With values {0, 10} and a span that
    // overflows, a point at 1e308 becomes 10 and one at -1e308 becomes 0.
    const double* first = GetValues();
    const auto [low, high] = std::minmax_element(first, first + GetNumberOfContours());
    vtkNew<cVtkFiniteCellsFilter> finite;
    finite->SetInputData(anyInput);
    finite->SetClampRange(*low, *high);
    finite->Update();
    // A fresh instance with this filter's settings contours the filtered output, and its own
    // checks run again on that output.
    vtkNew<cVtkLinearContourFilter> contours;
    contours->SetInputData(finite->GetOutputDataObject(0));
    contours->SetInputArrayToProcess(0, GetInputArrayInformation(0));
    contours->SetStockProcessing(StockProcessing);
    contours->SetNumberOfContours(GetNumberOfContours());
    for (int i = 0; i < GetNumberOfContours(); ++i)
    {
      contours->SetValue(i, GetValue(i));
    }
    contours->SetComputeNormals(GetComputeNormals());
    contours->SetComputeGradients(GetComputeGradients());
    contours->SetComputeScalars(GetComputeScalars());
    contours->SetGenerateTriangles(GetGenerateTriangles());
    contours->SetUseScalarTree(GetUseScalarTree());
    contours->SetArrayComponent(GetArrayComponent());
    contours->SetOutputPointsPrecision(GetOutputPointsPrecision());
    contours->Update();
    output->ShallowCopy(contours->GetOutput());
    return 1;
  }
  // Set by the call below to where the array to process lives; only point data suits the threaded
  // path.
  int association = -1;
  if (input)
  {
    GetInputArrayToProcess(0, input, association);
  }
  // StockProcessing, any cell data, gradients, a scalar tree, untriangulated output, non-real
  // points or scalars, or no contour values send the input to the superclass.
  const bool suitable = !StockProcessing && input && output && input->GetPoints() &&
                        input->GetCellTypesArray() && IsRealArray(input->GetPoints()->GetData()) &&
                        IsRealArray(scalars) && scalars->GetNumberOfComponents() == 1 &&
                        association == vtkDataObject::FIELD_ASSOCIATION_POINTS &&
                        input->GetCellData()->GetNumberOfArrays() == 0 && !GetComputeGradients() &&
                        GetGenerateTriangles() && !GetUseScalarTree() && GetNumberOfContours() > 0;
  if (!suitable)
  {
    return Superclass::RequestData(request, inputVector, outputVector);
  }

  vtkUnsignedCharArray* types = input->GetCellTypesArray();
  vtkIdType solids = 0;
  // Counted before any work, so that an input with no solids, or with only solids, takes a single
  // route.
  for (vtkIdType cell = 0; cell < types->GetNumberOfValues(); ++cell)
  {
    solids += IsLinearSolid(types->GetValue(cell)) ? 1 : 0;
  }
  if (solids == 0)
  {
    return Superclass::RequestData(request, inputVector, outputVector);
  }

  std::vector<double> values(static_cast<std::size_t>(GetNumberOfContours()));
  for (int i = 0; i < GetNumberOfContours(); ++i)
  {
    values[static_cast<std::size_t>(i)] = GetValue(i);
  }
  // Scalars are read raw by point id, which the one-component check above allows; IsRealArray has
  // limited the type to float or double.
  vtkSmartPointer<vtkUnstructuredGrid> grid =
      scalars->GetDataType() == VTK_FLOAT
          ? CrossedSolids(input, static_cast<float*>(scalars->GetVoidPointer(0)), values)
          : CrossedSolids(input, static_cast<double*>(scalars->GetVoidPointer(0)), values);

  vtkNew<vtkContour3DLinearGrid> solidContours;
  solidContours->SetInputData(grid);
  solidContours->SetInputArrayToProcess(0, GetInputArrayInformation(0));
  solidContours->SetNumberOfContours(GetNumberOfContours());
  for (int i = 0; i < GetNumberOfContours(); ++i)
  {
    solidContours->SetValue(i, GetValue(i));
  }
  // Coincident contour points are merged and point arrays interpolated onto them.
  solidContours->SetMergePoints(1);
  solidContours->SetInterpolateAttributes(1);
  solidContours->SetComputeNormals(GetComputeNormals());
  solidContours->SetComputeScalars(GetComputeScalars());
  solidContours->SetOutputPointsPrecision(GetOutputPointsPrecision());
  solidContours->Update();
  vtkPolyData* solidOutput = vtkPolyData::SafeDownCast(solidContours->GetOutputDataObject(0));

  // Every cell is a linear solid, so the threaded result is the whole output and no serial pass
  // runs.
  if (solids == types->GetNumberOfValues())
  {
    output->ShallowCopy(solidOutput);
    return 1;
  }
  // A plain vtkContourFilter contours a grid of the non-solid cells with the same values and
  // settings.
  vtkNew<vtkContourFilter> otherContours;
  otherContours->SetInputData(OtherCells(input));
  otherContours->SetInputArrayToProcess(0, GetInputArrayInformation(0));
  otherContours->SetNumberOfContours(GetNumberOfContours());
  for (int i = 0; i < GetNumberOfContours(); ++i)
  {
    otherContours->SetValue(i, GetValue(i));
  }
  otherContours->SetComputeNormals(GetComputeNormals());
  otherContours->SetComputeScalars(GetComputeScalars());
  otherContours->SetArrayComponent(GetArrayComponent());
  otherContours->SetOutputPointsPrecision(GetOutputPointsPrecision());
  otherContours->Update();
  vtkPolyData* otherOutput = otherContours->GetOutput();

  // No solid triangles: the serial result stands alone, and no append is needed.
  if (!solidOutput || solidOutput->GetNumberOfCells() == 0)
  {
    output->ShallowCopy(otherOutput);
    return 1;
  }
  // The threaded output is taken as the base, and the serial result is appended onto it.
  output->ShallowCopy(solidOutput);
  Append(otherOutput, output);
  return 1;
}
