#include "Vtk/Filters/cVtkFiniteBandsFilter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <vtkAppendPolyData.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSetAttributes.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "Vtk/Filters/cVtkFiniteCellsFilter.h"

vtkStandardNewMacro(cVtkFiniteBandsFilter);

cVtkFiniteBandsFilter::cVtkFiniteBandsFilter() = default;

cVtkFiniteBandsFilter::~cVtkFiniteBandsFilter() = default;

namespace
{
// (v - low) / (high - low) in halves, so that neither difference overflows.
double Normalised(double v, double low, double high)
{
  return (v / 2 - low / 2) / (high / 2 - low / 2);
}

// The value whose normalised form is t: low (1 - t) + high t stays finite for finite ends.
double Denormalised(double t, double low, double high)
{
  return low * (1.0 - t) + high * t;
}

// Replaces the attributes' scalars by value(scalar) of each, as doubles under the same name.
void ReplaceScalars(vtkDataSetAttributes* attributes, const std::function<double(double)>& value)
{
  vtkDataArray* scalars = attributes ? attributes->GetScalars() : nullptr;
  if (!scalars)
  {
    return;
  }
  vtkNew<vtkDoubleArray> restored;
  restored->SetName(scalars->GetName());
  restored->SetNumberOfTuples(scalars->GetNumberOfTuples());
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    restored->SetValue(i, value(scalars->GetComponent(i, 0)));
  }
  attributes->SetScalars(restored);
}

// The contour value whose normalised form lies nearest t.
std::size_t NearestValue(double t, const std::vector<double>& normalised)
{
  std::size_t nearest = 0;
  for (std::size_t k = 1; k < normalised.size(); ++k)
  {
    if (std::abs(normalised[k] - t) < std::abs(normalised[nearest] - t))
    {
      nearest = k;
    }
  }
  return nearest;
}

// Cell scalars of normalised contour values back to the contour values they stand for.
void RestoreEdgeValues(vtkPolyData* edges, const std::vector<double>& values,
                       const std::vector<double>& normalised)
{
  ReplaceScalars(edges ? edges->GetCellData() : nullptr,
                 [&](double t) { return values[NearestValue(t, normalised)]; });
}

// Each band's cell scalar becomes the middle of the band, between its contour value and the next.
// A band's lower value lies on a colour boundary of a table over the same values, where a
// rounding tips the colour to the one below; the middle maps to the band's own colour. The band
// of the topmost value (only where the field reaches it, no wider than the clip tolerance) takes
// the band below it, so that it gets no colour beyond the table's last.
void RestoreBandValues(vtkPolyData* bands, const std::vector<double>& values,
                       const std::vector<double>& normalised)
{
  ReplaceScalars(bands ? bands->GetCellData() : nullptr,
                 [&](double t)
                 {
                   const std::size_t k = NearestValue(t, normalised);
                   if (values.size() < 2)
                   {
                     return values[k];
                   }
                   const std::size_t lower = std::min(k, values.size() - 2);
                   return values[lower] / 2 + values[lower + 1] / 2;
                 });
}

// NaN where a corner has no value or where infinities of both signs meet, else the infinity:
// a face the table colours as no value or in the colour of its end of the scale.
double NotFiniteFaceValue(vtkDataArray* values, vtkIdList* corners)
{
  double infinity = 0.0;
  for (vtkIdType k = 0; k < corners->GetNumberOfIds(); ++k)
  {
    const double v = values->GetComponent(corners->GetId(k), 0);
    if (std::isnan(v) || (std::isinf(v) && infinity != 0.0 && v != infinity))
    {
      return std::numeric_limits<double>::quiet_NaN();
    }
    infinity = std::isinf(v) ? v : infinity;
  }
  return infinity != 0.0 ? infinity : std::numeric_limits<double>::quiet_NaN();
}

// An empty array of like's type and name, or doubles named `name` without one.
vtkSmartPointer<vtkDataArray> ArrayLike(vtkDataArray* like, const char* name)
{
  vtkSmartPointer<vtkDataArray> array;
  if (like)
  {
    array.TakeReference(like->NewInstance());
  }
  else
  {
    array = vtkSmartPointer<vtkDoubleArray>::New();
  }
  array->SetName(like ? like->GetName() : name);
  return array;
}

// The faces with a non-finite value, appended whole to the bands with their cell scalar from
// NotFiniteFaceValue. They carry only the scalars, in the bands' arrays, so that appending keeps
// the bands' scalars; nothing else of the bands is drawn.
void AddFacesWithoutValue(vtkPolyData* input, vtkPolyData* bands)
{
  vtkNew<cVtkFiniteCellsFilter> notFinite;
  notFinite->SetInputData(input);
  notFinite->SetInvert(true);
  notFinite->Update();
  vtkPolyData* faces = vtkPolyData::SafeDownCast(notFinite->GetOutputDataObject(0));
  vtkDataArray* values = faces ? faces->GetPointData()->GetScalars() : nullptr;
  if (!values || faces->GetNumberOfCells() == 0)
  {
    return;
  }
  vtkSmartPointer<vtkDataArray> pointScalars =
      ArrayLike(bands->GetPointData()->GetScalars(), values->GetName());
  pointScalars->SetNumberOfTuples(values->GetNumberOfTuples());
  for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
  {
    pointScalars->SetTuple1(i, values->GetComponent(i, 0));
  }
  vtkSmartPointer<vtkDataArray> cellScalars =
      ArrayLike(bands->GetCellData()->GetScalars(), values->GetName());
  cellScalars->SetNumberOfTuples(faces->GetNumberOfCells());
  vtkNew<vtkIdList> corners;
  for (vtkIdType cell = 0; cell < faces->GetNumberOfCells(); ++cell)
  {
    faces->GetCellPoints(cell, corners);
    cellScalars->SetTuple1(cell, NotFiniteFaceValue(values, corners));
  }
  vtkNew<vtkPolyData> whole;
  whole->ShallowCopy(faces);
  whole->GetPointData()->Initialize();
  whole->GetPointData()->SetScalars(pointScalars);
  whole->GetCellData()->Initialize();
  whole->GetCellData()->SetScalars(cellScalars);
  if (bands->GetNumberOfCells() == 0)
  {
    bands->ShallowCopy(whole);
    return;
  }
  vtkNew<vtkPolyData> banded;
  banded->ShallowCopy(bands);
  vtkNew<vtkAppendPolyData> append;
  append->AddInputData(banded);
  append->AddInputData(whole);
  append->Update();
  bands->ShallowCopy(append->GetOutput());
}

// Point scalars interpolated on the normalised field back to the field's own values.
void RestorePointValues(vtkPolyData* data, double low, double high)
{
  ReplaceScalars(data ? data->GetPointData() : nullptr,
                 [=](double v) { return Denormalised(v, low, high); });
}
} // namespace

int cVtkFiniteBandsFilter::RequestData(vtkInformation*, vtkInformationVector** inputVector,
                                       vtkInformationVector* outputVector)
{
  vtkPolyData* input = vtkPolyData::GetData(inputVector[0]);
  vtkPolyData* bands = vtkPolyData::GetData(outputVector, 0);
  vtkPolyData* edges = vtkPolyData::GetData(outputVector, 1);
  if (!input || !bands || !edges)
  {
    return 0;
  }
  std::vector<double> values(static_cast<std::size_t>(GetNumberOfContours()));
  for (std::size_t i = 0; i < values.size(); ++i)
  {
    values[i] = GetValue(static_cast<int>(i));
  }
  // The superclass bands on its values in ascending order, without repeats: so does the
  // restoring of the band values, which takes each band up to the next value.
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  bands->Initialize();
  edges->Initialize();
  if (!input->GetPointData()->GetScalars())
  {
    return 1;
  }
  if (!values.empty())
  {
    BandFiniteFaces(input, values, bands, edges);
  }
  AddFacesWithoutValue(input, bands);
  return 1;
}

void cVtkFiniteBandsFilter::BandFiniteFaces(vtkPolyData* input, const std::vector<double>& values,
                                            vtkPolyData* bands, vtkPolyData* edges)
{
  vtkNew<cVtkFiniteCellsFilter> finite;
  finite->SetInputData(input);
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  const double low = *lowest;
  const double high = *highest;
  finite->SetClampRange(low, high);
  finite->Update();
  vtkPolyData* kept = vtkPolyData::SafeDownCast(finite->GetOutputDataObject(0));
  if (!kept || kept->GetNumberOfCells() == 0)
  {
    return;
  }

  vtkNew<vtkBandedPolyDataContourFilter> banding;
  banding->SetScalarMode(GetScalarMode());
  banding->SetGenerateContourEdges(GetGenerateContourEdges());
  banding->SetClipTolerance(GetClipTolerance());
  banding->SetComponent(GetComponent());
  banding->SetNumberOfContours(static_cast<int>(values.size()));

  vtkDataArray* scalars = kept->GetPointData()->GetScalars();
  // The superclass keeps its clip values and interpolated scalars in single precision, where an
  // offset (101325 + 0.01 r) swallows the variation; on 0..1 every field bands alike.
  const bool normalise = high > low && GetScalarMode() == VTK_SCALAR_MODE_VALUE;
  std::vector<double> normalised = values;
  if (normalise)
  {
    vtkNew<vtkDoubleArray> unit;
    unit->SetName(scalars->GetName());
    unit->SetNumberOfTuples(scalars->GetNumberOfTuples());
    for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
    {
      unit->SetValue(i, Normalised(scalars->GetComponent(i, GetComponent()), low, high));
    }
    vtkNew<vtkPolyData> unitInput;
    unitInput->ShallowCopy(kept);
    unitInput->GetPointData()->SetScalars(unit);
    for (double& v : normalised)
    {
      v = Normalised(v, low, high);
    }
    banding->SetInputData(unitInput);
    banding->SetComponent(0);
  }
  else
  {
    banding->SetInputData(kept);
  }
  for (std::size_t i = 0; i < normalised.size(); ++i)
  {
    banding->SetValue(static_cast<int>(i), normalised[i]);
  }
  banding->Update();
  bands->ShallowCopy(banding->GetOutput(0));
  edges->ShallowCopy(banding->GetOutput(1));
  if (normalise)
  {
    RestoreBandValues(bands, values, normalised);
    RestoreEdgeValues(edges, values, normalised);
    RestorePointValues(bands, low, high);
  }
}
