/*
 * Filters a data set down to the cells whose point scalars (component 0) are finite at every
 * point, or with Invert to the remaining cells. A survey of the whole scalar array first decides
 * whether any scan is needed, and inputs it clears pass through by shallow copy. Otherwise
 * vtkExtractCells picks the kept ids, and a polydata output is turned back into surface geometry.
 * Where the span overflows and Invert is off, the result's point scalars become a clamped double
 * array.
 */
#include "Vtk/Filters/cVtkFiniteCellsFilter.h"
#include "Vtk/Filters/FiniteRange.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkExtractCells.h>
#include <vtkGeometryFilter.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

vtkStandardNewMacro(cVtkFiniteCellsFilter);

cVtkFiniteCellsFilter::cVtkFiniteCellsFilter() = default;

cVtkFiniteCellsFilter::~cVtkFiniteCellsFilter() = default;

void cVtkFiniteCellsFilter::SetClampRange(double low, double high)
{
  if (low != ClampRange[0] || high != ClampRange[1])
  {
    ClampRange[0] = low;
    ClampRange[1] = high;
    Modified();
  }
}

void cVtkFiniteCellsFilter::SetInvert(bool invert)
{
  if (invert != Invert)
  {
    Invert = invert;
    Modified();
  }
}

int cVtkFiniteCellsFilter::FillInputPortInformation(int, vtkInformation* info)
{
  info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkDataSet");
  return 1;
}

int cVtkFiniteCellsFilter::RequestData(vtkInformation*, vtkInformationVector** inputVector,
                                       vtkInformationVector* outputVector)
{
  vtkDataSet* input = vtkDataSet::GetData(inputVector[0]);
  vtkDataSet* output = vtkDataSet::GetData(outputVector);
  if (!input || !output)
  {
    return 0;
  }
  vtkDataArray* scalars = input->GetPointData()->GetScalars();
  const FiniteRange survey = scalars ? SurveyFiniteRange(scalars) : FiniteRange();
  // Every value finite: no cell has one that is not, and a scan of the cells would find none.
  if (Invert && survey.allFinite)
  {
    output->Initialize();
    return 1;
  }
  // Inverted output is never clamped: it keeps the non-finite values it was chosen for.
  const bool overflows = survey.SpanOverflows() && !Invert;
  if (!Invert && !survey.NeedsFiniteCells())
  {
    output->ShallowCopy(input);
    return 1;
  }

  // Every value finite and Invert off: no cell is dropped, and only the clamp below applies.
  vtkSmartPointer<vtkDataSet> kept = input;
  if (!survey.allFinite || Invert)
  {
    vtkNew<vtkIdList> cellPoints;
    std::vector<vtkIdType> keptCells;
    for (vtkIdType cell = 0; cell < input->GetNumberOfCells(); ++cell)
    {
      input->GetCellPoints(cell, cellPoints);
      bool finite = true;
      // Without scalars every cell counts as finite.
      for (vtkIdType k = 0; scalars && k < cellPoints->GetNumberOfIds() && finite; ++k)
      {
        finite = std::isfinite(scalars->GetComponent(cellPoints->GetId(k), 0));
      }
      if (finite != Invert)
      {
        // Ids go in ascending order with no repeats, which lets the extractor skip its own sorting
        // below.
        keptCells.push_back(cell);
      }
    }
    vtkNew<vtkExtractCells> extract;
    extract->SetInputData(input);
    extract->SetCellIds(keptCells.data(), static_cast<vtkIdType>(keptCells.size()));
    extract->AssumeSortedAndUniqueIdsOn();
    extract->Update();
    kept = extract->GetOutput();
    if (vtkPolyData::SafeDownCast(output))
    {
      // vtkExtractCells yields an unstructured grid, so a polydata output needs surface geometry;
      // with merging off the extracted points stay as they are.
      vtkNew<vtkGeometryFilter> surface;
      surface->SetInputData(kept);
      surface->MergingOff();
      surface->Update();
      kept = surface->GetOutput();
    }
  }
  output->ShallowCopy(kept);

  vtkDataArray* keptScalars = output->GetPointData()->GetScalars();
  if (overflows && keptScalars)
  {
    // One component only, taken from component 0; with the default ClampRange {-1, 1} a value of
    // 1e308 becomes 1.
    vtkNew<vtkDoubleArray> clamped;
    clamped->SetName(keptScalars->GetName());
    clamped->SetNumberOfTuples(keptScalars->GetNumberOfTuples());
    for (vtkIdType i = 0; i < keptScalars->GetNumberOfTuples(); ++i)
    {
      clamped->SetValue(i,
                        std::clamp(keptScalars->GetComponent(i, 0), ClampRange[0], ClampRange[1]));
    }
    output->GetPointData()->SetScalars(clamped);
  }
  return 1;
}
