#include "Vtk/Filters/cVtkFiniteBandsFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCell.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

namespace
{

// Bands of a field rising linearly along a strip of quads 0..Length in x, 0..1 in y.
const int Length = 4;
const int Bands = 4;

struct FieldCase
{
  const char* name;
  int components;
  // The component banded; the others hold a field falling along the strip.
  int component;
  double offset;
  double scale;
};

void PrintTo(const FieldCase& c, std::ostream* out)
{
  *out << c.name;
}

double FieldAt(const FieldCase& c, double x)
{
  return c.offset + c.scale * x;
}

// Cells end at x = 0.7, 1.4, ... so that band edges cut them.
vtkSmartPointer<vtkPolyData> Strip(const FieldCase& c)
{
  const int cells = 6;
  auto strip = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> scalars;
  scalars->SetName("field");
  scalars->SetNumberOfComponents(c.components);
  for (int j = 0; j <= 1; ++j)
  {
    for (int i = 0; i <= cells; ++i)
    {
      const double x = double(Length) * i / cells;
      points->InsertNextPoint(x, j, 0.0);
      std::vector<double> tuple(static_cast<std::size_t>(c.components), -7.0 * x + 100.0);
      tuple[static_cast<std::size_t>(c.component)] = FieldAt(c, x);
      scalars->InsertNextTuple(tuple.data());
    }
  }
  vtkNew<vtkCellArray> quads;
  for (vtkIdType i = 0; i < cells; ++i)
  {
    const vtkIdType quad[4] = {i, i + 1, i + cells + 2, i + cells + 1};
    quads->InsertNextCell(4, quad);
  }
  strip->SetPoints(points);
  strip->SetPolys(quads);
  strip->GetPointData()->SetScalars(scalars);
  return strip;
}

class FiniteBandsFilterTest : public testing::TestWithParam<FieldCase>
{
protected:
  void Band(const FieldCase& c)
  {
    filter->SetInputData(Strip(c));
    filter->SetScalarModeToValue();
    filter->SetGenerateContourEdges(1);
    filter->SetComponent(c.component);
    filter->SetNumberOfContours(Bands + 1);
    for (int i = 0; i <= Bands; ++i)
    {
      filter->SetValue(i, FieldAt(c, double(Length) * i / Bands));
    }
    filter->Update();
  }

  vtkNew<cVtkFiniteBandsFilter> filter;
};

// The bands' points carry the field's own value where they lie, whichever component is banded
// and however far the field is from 0..1.
TEST_P(FiniteBandsFilterTest, BandPointsCarryTheFieldsValues)
{
  const FieldCase& c = GetParam();
  Band(c);
  vtkPolyData* bands = filter->GetOutput(0);
  ASSERT_GT(bands->GetNumberOfPoints(), 0);
  vtkDataArray* scalars = bands->GetPointData()->GetScalars();
  ASSERT_NE(scalars, nullptr);
  ASSERT_EQ(scalars->GetNumberOfTuples(), bands->GetNumberOfPoints());
  for (vtkIdType i = 0; i < bands->GetNumberOfPoints(); ++i)
  {
    double p[3];
    bands->GetPoint(i, p);
    ASSERT_NEAR(scalars->GetComponent(i, 0), FieldAt(c, p[0]), 1e-6 * std::abs(c.scale) * Length)
        << "point " << i << " at x = " << p[0];
  }
}

// Each band lies between two adjacent contour values, where the banded component takes them,
// and its cell scalar is the middle of the two.
TEST_P(FiniteBandsFilterTest, BandsLieBetweenTheirValuesAndCarryTheirMiddle)
{
  const FieldCase& c = GetParam();
  Band(c);
  vtkPolyData* bands = filter->GetOutput(0);
  vtkDataArray* cellScalars = bands->GetCellData()->GetScalars();
  ASSERT_NE(cellScalars, nullptr);
  const double step = c.scale * Length / Bands;
  const double tolerance = 1e-6 * Length;
  std::set<long> seen;
  for (vtkIdType cell = 0; cell < bands->GetNumberOfCells(); ++cell)
  {
    // Band k's scalar is offset + (k + 1/2) step.
    const double k = (cellScalars->GetTuple1(cell) - c.offset) / step - 0.5;
    const long band = std::lround(k);
    ASSERT_NEAR(k, double(band), 1e-9) << "cell " << cell;
    ASSERT_GE(band, 0);
    ASSERT_LT(band, Bands) << "no band beyond the last value";
    double bounds[6];
    bands->GetCellBounds(cell, bounds);
    const double width = double(Length) / Bands;
    EXPECT_GE(bounds[0], band * width - tolerance) << "cell " << cell;
    EXPECT_LE(bounds[1], (band + 1) * width + tolerance) << "cell " << cell;
    seen.insert(band);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(Bands));

  // The edges between the bands lie across the strip on the inner values.
  vtkPolyData* edges = filter->GetOutput(1);
  ASSERT_GT(edges->GetNumberOfCells(), 0);
  for (vtkIdType cell = 0; cell < edges->GetNumberOfCells(); ++cell)
  {
    double bounds[6];
    edges->GetCellBounds(cell, bounds);
    const double k = bounds[0] / Length * Bands;
    EXPECT_NEAR(bounds[1], bounds[0], tolerance) << "edge " << cell;
    EXPECT_NEAR(k, std::round(k), 1e-5) << "edge " << cell;
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, FiniteBandsFilterTest,
                         testing::Values(FieldCase{"Unit", 1, 0, 0.0, 0.25},
                                         FieldCase{"Kelvin", 1, 0, 293.15, 20.0},
                                         FieldCase{"Falling", 1, 0, 10.0, -2.5},
                                         FieldCase{"SecondOfTwo", 2, 1, 293.15, 20.0},
                                         FieldCase{"ThirdOfThree", 3, 2, -50.0, 10.0},
                                         FieldCase{"FirstOfThree", 3, 0, 101325.0, 0.01}),
                         [](const testing::TestParamInfo<FieldCase>& info)
                         { return std::string(info.param.name); });

} // namespace

namespace
{

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

struct CornerValuesCase
{
  const char* name;
  // At the strip's first quad's two corners on x = 0 (points 0 and 7).
  double bottom;
  double top;
  // The first quad's cell scalar.
  double expected;
};

void PrintTo(const CornerValuesCase& c, std::ostream* out)
{
  *out << c.name;
}

class FacesWithoutValueTest : public testing::TestWithParam<CornerValuesCase>
{
};

// The quad with a value that is not finite is not banded but follows the bands whole, so that
// with them it covers the strip, carrying NaN or its infinity for the table to colour.
TEST_P(FacesWithoutValueTest, FollowTheBandsWhole)
{
  const CornerValuesCase& c = GetParam();
  const FieldCase unit{"Unit", 1, 0, 0.0, 0.25};
  vtkSmartPointer<vtkPolyData> strip = Strip(unit);
  vtkDataArray* values = strip->GetPointData()->GetScalars();
  values->SetTuple1(0, c.bottom);
  values->SetTuple1(7, c.top);
  vtkNew<cVtkFiniteBandsFilter> filter;
  filter->SetInputData(strip);
  filter->SetScalarModeToValue();
  filter->SetNumberOfContours(Bands + 1);
  for (int i = 0; i <= Bands; ++i)
  {
    filter->SetValue(i, FieldAt(unit, double(Length) * i / Bands));
  }
  filter->Update();

  vtkPolyData* bands = filter->GetOutput(0);
  vtkDataArray* cellScalars = bands->GetCellData()->GetScalars();
  ASSERT_NE(cellScalars, nullptr);
  const double firstQuadEnd = double(Length) / 6;
  int whole = 0;
  double bandedFrom = Length;
  for (vtkIdType cell = 0; cell < bands->GetNumberOfCells(); ++cell)
  {
    double bounds[6];
    bands->GetCellBounds(cell, bounds);
    const double v = cellScalars->GetTuple1(cell);
    if (std::isfinite(v))
    {
      bandedFrom = std::min(bandedFrom, bounds[0]);
      continue;
    }
    ++whole;
    EXPECT_EQ(bands->GetCell(cell)->GetNumberOfPoints(), 4);
    EXPECT_EQ(bounds[0], 0.0);
    EXPECT_NEAR(bounds[1], firstQuadEnd, 1e-6);
    if (std::isnan(c.expected))
    {
      EXPECT_TRUE(std::isnan(v)) << v;
    }
    else
    {
      EXPECT_EQ(v, c.expected);
    }
  }
  EXPECT_EQ(whole, 1);
  EXPECT_NEAR(bandedFrom, firstQuadEnd, 1e-6) << "the other quads are banded";
}

INSTANTIATE_TEST_SUITE_P(Corners, FacesWithoutValueTest,
                         testing::Values(CornerValuesCase{"Nan", NaN, 0.0, NaN},
                                         CornerValuesCase{"NanBesideInfinity", NaN, Inf, NaN},
                                         CornerValuesCase{"MinusInfinity", -Inf, 0.0, -Inf},
                                         CornerValuesCase{"PlusInfinityTwice", Inf, Inf, Inf},
                                         CornerValuesCase{"BothInfinities", -Inf, Inf, NaN}),
                         [](const testing::TestParamInfo<CornerValuesCase>& info)
                         { return std::string(info.param.name); });

} // namespace
