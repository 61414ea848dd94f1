// Data fields as files carry them (views on part of the nodes, missing rows, nan, infinities,
// values near the double limits, degenerate ranges) put into the FE scene and rendered: every
// range VTK is given stays finite, the contours and bands keep to cells with finite values (the
// other faces follow the bands whole, so that they cover the surface), and VTK prints nothing.
#include "Vtk/CVTKFemProjScene.h"
#include "tests/Vtk/ContourValuesOf.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCellData.h>
#include <vtkContourFilter.h>
#include <vtkDataArray.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkIdList.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include "Vtk/cScalarField.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "fe/CDOF.h"
#include "fe/CDataField.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/support/HexBlockProject.h"

namespace
{

using new_version::CVTKFemProjScene;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
const double Widest = std::numeric_limits<double>::max();

// A row per node of the block, or an empty row where the value is missing.
using RowOf = std::function<std::vector<double>(std::size_t index, double x, double y, double z)>;

void AddField(CFEMProject1& project, int components, std::size_t rows, const RowOf& row)
{
  auto* field = new CDataField(static_cast<int>(rows), components);
  field->name = "field";
  for (std::size_t i = 0; i < rows && i < project.nodes.size(); ++i)
  {
    const CDenseMatrix& c = project.nodes[i]->coordinates;
    field->values[i] = row(i, c(0, 0), c(1, 0), c(2, 0));
  }
  project.nodeData.push_back(field);
}

struct FieldCase
{
  const char* name;
  // Adds the project's fields or sets its solutions.
  std::function<void(CFEMProject1&)> build;
  bool displacements;
  // The finite values' range; none when no value is finite.
  bool anyFinite;
  double low;
  double high;
  // Bands and contours lie at x <= this (the block spans x = 0 to 4).
  double coveredUpTo = 4.0;
};

void PrintTo(const FieldCase& c, std::ostream* out)
{
  *out << c.name;
}

bool AllFinite(const double* values, std::size_t count)
{
  for (std::size_t i = 0; i < count; ++i)
  {
    if (!std::isfinite(values[i]))
    {
      return false;
    }
  }
  return true;
}

// Every point of the poly data lies at a finite place, at x <= xMax.
void ExpectFinitePoints(vtkPolyData* data, double xMax, const char* what)
{
  ASSERT_NE(data, nullptr) << what;
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    double p[3];
    data->GetPoint(i, p);
    ASSERT_TRUE(AllFinite(p, 3)) << what << " point " << i;
    ASSERT_LE(p[0], xMax + 1e-9) << what << " point " << i;
  }
}

// The 4 x 3 x 2 block's outer surface.
const double BlockSurfaceArea = 2 * (4 * 3 + 4 * 2 + 3 * 2);

// The polygons' area, each fanned out from its first corner: bands and faces are convex.
double SurfaceArea(vtkPolyData* data)
{
  double area = 0.0;
  vtkNew<vtkIdList> corners;
  for (vtkIdType cell = 0; cell < data->GetNumberOfCells(); ++cell)
  {
    data->GetCellPoints(cell, corners);
    double first[3];
    data->GetPoint(corners->GetId(0), first);
    for (vtkIdType k = 1; k + 1 < corners->GetNumberOfIds(); ++k)
    {
      double b[3];
      double c[3];
      data->GetPoint(corners->GetId(k), b);
      data->GetPoint(corners->GetId(k + 1), c);
      double u[3];
      double v[3];
      double normal[3];
      vtkMath::Subtract(b, first, u);
      vtkMath::Subtract(c, first, v);
      vtkMath::Cross(u, v, normal);
      area += vtkMath::Norm(normal) / 2;
    }
  }
  return area;
}

class FieldCasesScene : public testing::TestWithParam<FieldCase>
{
};

TEST_P(FieldCasesScene, RendersWithFiniteRangesAndNoVtkOutput)
{
  const FieldCase& c = GetParam();
  auto project = MakeHexBlock(4, 3, 2, 1);
  c.build(*project);

  CapturedVtkOutput output;
  OffscreenWindow offscreen(200, 150);
  vtkRenderWindow* window = offscreen.window;
  {
    CVTKFemProjScene scene;
    scene.SetRenderWindow(window);
    ASSERT_EQ(scene.SetFemProject(project.get()), 1);
    if (c.displacements)
    {
      scene.ShowDisplacements();
    }
    window->Render();

    cVtkFemViewObject* view = scene.GetFemView();
    cScalarField* field = view->GetScalarField();
    ASSERT_NE(field, nullptr);
    vtkLookupTable* table = field->GetLookupTable();
    const double* range = table->GetRange();
    ASSERT_TRUE(AllFinite(range, 2)) << range[0] << " " << range[1];
    EXPECT_LE(range[0], range[1]);
    if (c.anyFinite)
    {
      EXPECT_EQ(range[0], c.low);
      EXPECT_EQ(range[1], c.high);
    }
    // No value: the NaN colour, apart from the blue-to-red hues, shows it.
    double nan[4];
    table->GetNanColor(nan);
    EXPECT_EQ(nan[0], nan[1]);
    EXPECT_EQ(nan[1], nan[2]);
    // Mappers colour whole arrays: no value takes the NaN colour, infinities the end colours.
    vtkNew<vtkDoubleArray> probe;
    for (double v : {NaN, -Inf, Inf, range[0], range[1]})
    {
      probe->InsertNextValue(v);
    }
    vtkSmartPointer<vtkUnsignedCharArray> colours = vtkSmartPointer<vtkUnsignedCharArray>::Take(
        table->MapScalars(probe, VTK_COLOR_MODE_DEFAULT, -1));
    auto colourOf = [&](vtkIdType i)
    {
      unsigned char rgba[4];
      colours->GetTypedTuple(i, rgba);
      return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    auto entry = [&](vtkIdType i)
    {
      const unsigned char* rgba = table->GetPointer(i);
      return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    const int grey = static_cast<int>(std::lround(255 * nan[0]));
    EXPECT_EQ(colourOf(0), (std::vector<int>{grey, grey, grey}));
    EXPECT_EQ(colourOf(1), entry(0));
    EXPECT_EQ(colourOf(2), entry(table->GetNumberOfColors() - 1));
    EXPECT_EQ(colourOf(3), entry(0));
    if (range[1] > range[0])
    {
      EXPECT_EQ(colourOf(4), entry(table->GetNumberOfColors() - 1));
    }

    const std::vector<double> lines = ValuesOf(field->GetContours()->GetContourFilter());
    const std::vector<double> bands = ValuesOf(field->GetSurfaceContours()->GetBandFilter());
    EXPECT_TRUE(AllFinite(lines.data(), lines.size()));
    EXPECT_TRUE(AllFinite(bands.data(), bands.size()));
    for (double value : lines)
    {
      EXPECT_GE(value, range[0]);
      EXPECT_LE(value, range[1]);
    }
    if (!c.anyFinite)
    {
      EXPECT_TRUE(lines.empty());
      EXPECT_TRUE(bands.empty());
    }

    vtkPolyDataMapper* contourMapper =
        vtkPolyDataMapper::SafeDownCast(field->GetContours()->GetMapper());
    ExpectFinitePoints(contourMapper->GetInput(), c.coveredUpTo, "contours");
    vtkPolyData* bandData = field->GetSurfaceContours()->GetBandFilter()->GetOutput();
    ExpectFinitePoints(bandData, 1e6, "bands");
    // The bands and the faces without a value they carry whole cover the block's surface: none
    // of it shows the half-transparent main view alone.
    EXPECT_NEAR(SurfaceArea(bandData), BlockSurfaceArea, 1e-6) << "bands";
    vtkDataArray* bandScalars = bandData->GetCellData()->GetScalars();
    // Each band carries the middle of two adjacent band values (in single precision, as VTK
    // keeps them), the one value of a constant field's bands, and lies where the values are
    // finite; a face with a value that is not finite carries NaN or its infinity.
    const double slack = 1e-6 * std::max({1.0, std::abs(range[0]), std::abs(range[1])});
    std::vector<double> middles;
    for (std::size_t k = 0; k + 1 < bands.size(); ++k)
    {
      middles.push_back(bands[k] / 2 + bands[k + 1] / 2);
    }
    vtkIdType banded = 0;
    for (vtkIdType i = 0; bandScalars && i < bandScalars->GetNumberOfTuples(); ++i)
    {
      const double v = bandScalars->GetTuple1(i);
      if (!std::isfinite(v))
      {
        continue;
      }
      ++banded;
      ASSERT_TRUE(std::any_of(middles.begin(), middles.end(),
                              [&](double b) { return std::abs(v - b) <= slack; }))
          << "band " << i << " carries " << v;
      double bounds[6];
      bandData->GetCellBounds(i, bounds);
      ASSERT_LE(bounds[1], c.coveredUpTo + 1e-9) << "band " << i;
    }
    if (!c.anyFinite)
    {
      EXPECT_EQ(banded, 0);
      EXPECT_EQ(contourMapper->GetInput()->GetNumberOfCells(), 0);
    }
    if (view->GetArrows()->Visible)
    {
      ExpectFinitePoints(view->GetArrows()->GetGlyphFilter()->GetOutput(), 1e6, "arrows");
    }
    EXPECT_TRUE(AllFinite(scene.GetRenderer()->ComputeVisiblePropBounds(), 6));
  }
  EXPECT_EQ(output.Text(), "");
}

// The block spans x = 0..4, y = 0..3, z = 0..2: 60 nodes, numbered on from 1.
const std::size_t NodeCount = 60;

RowOf Linear()
{
  return [](std::size_t, double x, double y, double z) { return std::vector<double>{x + y + z}; };
}

void SetSolution(CFEMProject1& project, std::size_t node, double ux, double uy, double uz)
{
  CNode* n = project.nodes[node];
  n->FindDOF(0)->solution = ux;
  n->FindDOF(1)->solution = uy;
  n->FindDOF(2)->solution = uz;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldCasesScene,
    testing::Values(
        // A view on the nodes at x <= 2 only: the other rows are empty.
        FieldCase{"PartialView",
                  [](CFEMProject1& p)
                  {
                    AddField(p, 1, NodeCount,
                             [](std::size_t, double x, double y, double z) {
                               return x <= 2 ? std::vector<double>{x + y + z}
                                             : std::vector<double>{};
                             });
                  },
                  false, true, 0.0, 7.0, 2.0},
        // Rows for the nodes of z = 0 and z = 1 only.
        FieldCase{"RowsMissing", [](CFEMProject1& p) { AddField(p, 1, 40, Linear()); }, false, true,
                  0.0, 8.0},
        FieldCase{"NanValues",
                  [](CFEMProject1& p)
                  {
                    AddField(p, 1, NodeCount,
                             [](std::size_t i, double x, double, double)
                             { return std::vector<double>{i % 7 == 3 ? NaN : x}; });
                  },
                  false, true, 0.0, 4.0},
        FieldCase{"Infinities",
                  [](CFEMProject1& p)
                  {
                    AddField(p, 1, NodeCount,
                             [](std::size_t i, double x, double, double) {
                               return std::vector<double>{i == 7 ? Inf : i == 30 ? -Inf : x};
                             });
                  },
                  false, true, 0.0, 4.0},
        FieldCase{"NearDoubleLimits",
                  [](CFEMProject1& p)
                  {
                    AddField(p, 1, NodeCount,
                             [](std::size_t, double x, double, double)
                             { return std::vector<double>{(x - 2.0) * 0.5e308}; });
                  },
                  false, true, -Widest / 2, Widest / 2},
        FieldCase{"OneUlpRange",
                  [](CFEMProject1& p)
                  {
                    AddField(p, 1, NodeCount,
                             [](std::size_t i, double, double, double) {
                               return std::vector<double>{i % 2 ? std::nextafter(1.0, 2.0) : 1.0};
                             });
                  },
                  false, true, 1.0, std::nextafter(1.0, 2.0)},
        FieldCase{"AllNan",
                  [](CFEMProject1& p)
                  {
                    AddField(p, 1, NodeCount,
                             [](std::size_t, double, double, double)
                             { return std::vector<double>{NaN}; });
                  },
                  false, false, 0.0, 0.0},
        FieldCase{"NoRowAtAll", [](CFEMProject1& p) { AddField(p, 1, 0, Linear()); }, false, false,
                  0.0, 0.0},
        FieldCase{"Constant",
                  [](CFEMProject1& p)
                  {
                    AddField(p, 1, NodeCount,
                             [](std::size_t, double, double, double)
                             { return std::vector<double>{3.5}; });
                  },
                  false, true, 3.5, 3.5},
        // Arrows of a vector field with missing, nan and infinite vectors.
        FieldCase{"VectorsNotFinite",
                  [](CFEMProject1& p)
                  {
                    AddField(p, 3, NodeCount,
                             [](std::size_t i, double x, double, double)
                             {
                               if (i % 5 == 0)
                                 return std::vector<double>{};
                               if (i % 5 == 1)
                                 return std::vector<double>{NaN, 0, 0};
                               if (i % 5 == 2)
                                 return std::vector<double>{0, Inf, 0};
                               return std::vector<double>{0.1 * x, 0, 0};
                             });
                    AddField(p, 1, NodeCount, Linear());
                  },
                  false, true, 0.0, 9.0},
        // Solutions of nan and inf at a few nodes.
        FieldCase{"DisplacementsNotFinite",
                  [](CFEMProject1& p)
                  {
                    for (std::size_t i = 0; i < NodeCount; ++i)
                    {
                      SetSolution(p, i, 0.0, 0.0, 0.25);
                    }
                    SetSolution(p, 5, NaN, 0.0, 0.0);
                    SetSolution(p, 17, 0.0, Inf, 0.0);
                    SetSolution(p, 40, 3.0, 4.0, 0.0);
                  },
                  true, true, 0.25, 5.0}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

} // namespace
