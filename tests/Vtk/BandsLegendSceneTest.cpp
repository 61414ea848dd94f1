// A value is painted in the colour the legend gives it: a field rising linearly along a bar,
// drawn with the surface bands alone, shows the scalar bar's colours in the bar's order, in
// bands of equal width; the band edges, the isolines and the labels lie on the bar's colour
// boundaries. Both are read from the rendered image; the images go to render_images/.
#include "Vtk/CVTKFemProjScene.h"
#include "tests/Vtk/ContourValuesOf.h"
#include "tests/Vtk/RenderImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCellData.h>
#include <vtkContourFilter.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include "Vtk/cScalarField.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkScalarBarActor.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "fe/CDataField.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/support/HexBlockProject.h"

namespace
{

using new_version::CVTKFemProjScene;
using Rgb = std::array<int, 3>;

const int ImageWidth = 960;
const int ImageHeight = 360;
// The bar: 72 long along x, 12 high, 1 deep, of 10 x 2 x 1 hexahedra whose nodes fall on no
// colour boundary but the ends and the middle.
const double BarLength = 72.0;
const double BarHeight = 12.0;
const unsigned CellsAlong = 10;
const unsigned CellsAcross = 2;
// The colours of the map the FE view gives its fields.
const int Colours = 8;
// A pixel is of a colour when no channel differs by more than this; pixels on a boundary, where
// two colours blend, are of neither.
const int ColourTolerance = 12;

struct Probe
{
  double value;
  int colourClass;
};

struct LegendCase
{
  const char* name;
  double low;
  double high;
  std::vector<Probe> probes;
};

void PrintTo(const LegendCase& c, std::ostream* out)
{
  *out << c.name;
}

std::unique_ptr<CFEMProject1> LinearBar(double low, double high)
{
  auto project = MakeHexBlock(CellsAlong, CellsAcross, 1, 1);
  auto* field = new CDataField(static_cast<int>(project->nodes.size()), 1);
  field->name = "field";
  for (std::size_t i = 0; i < project->nodes.size(); ++i)
  {
    CDenseMatrix& c = project->nodes[i]->coordinates;
    c(0, 0) *= BarLength / CellsAlong;
    c(1, 0) *= BarHeight / CellsAcross;
    field->values[i] = {low + (high - low) * c(0, 0) / BarLength};
  }
  project->nodeData.push_back(field);
  return project;
}

// The legend's colour boundaries: low + i (high - low) / Colours, i = 0 .. Colours.
std::vector<double> Boundaries(double low, double high)
{
  std::vector<double> values;
  for (int i = 0; i <= Colours; ++i)
  {
    values.push_back(low + (high - low) * i / Colours);
  }
  return values;
}

bool Near(const Rgb& a, const Rgb& b)
{
  for (int k = 0; k < 3; ++k)
  {
    if (std::abs(a[k] - b[k]) > ColourTolerance)
    {
      return false;
    }
  }
  return true;
}

// The index of the palette colour the pixel shows, or -1 for none.
int ClassOf(const Rgb& pixel, const std::vector<Rgb>& palette)
{
  for (std::size_t i = 0; i < palette.size(); ++i)
  {
    if (Near(pixel, palette[i]))
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

struct ColourRun
{
  Rgb colour;
  int length;
};

// Runs of one colour along a line of pixels; blended pixels between runs belong to none.
std::vector<ColourRun> RunsOf(const std::vector<Rgb>& line)
{
  std::vector<ColourRun> runs;
  for (const Rgb& pixel : line)
  {
    if (!runs.empty() && Near(pixel, runs.back().colour))
    {
      ++runs.back().length;
    }
    else
    {
      runs.push_back({pixel, 1});
    }
  }
  // A blended pixel makes a run of its own: one or two pixels long between two long ones.
  runs.erase(
      std::remove_if(runs.begin(), runs.end(), [](const ColourRun& r) { return r.length <= 2; }),
      runs.end());
  return runs;
}

class Image
{
public:
  explicit Image(vtkRenderWindow* window)
  {
    grab->SetInput(window);
    grab->SetInputBufferTypeToRGB();
    grab->ReadFrontBufferOff();
    grab->Update();
    rgb = vtkUnsignedCharArray::SafeDownCast(grab->GetOutput()->GetPointData()->GetScalars());
  }

  void Save(const std::string& name)
  {
    vtkNew<vtkPNGWriter> writer;
    writer->SetInputConnection(grab->GetOutputPort());
    writer->SetFileName((RenderImageDirectory() / (name + ".png")).c_str());
    writer->Write();
  }

  Rgb At(int x, int y) const
  {
    const vtkIdType p = static_cast<vtkIdType>(y) * ImageWidth + x;
    return {rgb->GetTypedComponent(p, 0), rgb->GetTypedComponent(p, 1),
            rgb->GetTypedComponent(p, 2)};
  }

private:
  vtkNew<vtkWindowToImageFilter> grab;
  vtkUnsignedCharArray* rgb = nullptr;
};

std::array<double, 2> ToDisplay(vtkRenderer* renderer, double x, double y, double z)
{
  renderer->SetWorldPoint(x, y, z, 1.0);
  renderer->WorldToDisplay();
  const double* d = renderer->GetDisplayPoint();
  return {d[0], d[1]};
}

// Half a unit of the label's last digit: 0.05 for "1.1".
double HalfLastDigit(const std::string& label)
{
  const std::size_t point = label.find('.');
  const int decimals = point == std::string::npos ? 0 : int(label.size() - point - 1);
  return 0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9);
}

class BandsLegendScene : public testing::TestWithParam<LegendCase>
{
};

TEST_P(BandsLegendScene, BandsShowTheBarsColoursInItsOrderOnItsBoundaries)
{
  const LegendCase& c = GetParam();
  const std::vector<double> boundaries = Boundaries(c.low, c.high);
  const double span = c.high - c.low;
  auto project = LinearBar(c.low, c.high);

  CapturedVtkOutput output;
  OffscreenWindow offscreen(ImageWidth, ImageHeight);
  vtkRenderWindow* window = offscreen.window;
  CVTKFemProjScene scene;
  scene.SetRenderWindow(window);
  scene.SetFemProject(project.get());
  cVtkFemViewObject* view = scene.GetFemView();
  cScalarField* field = view->GetScalarField();
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->GetCount(), Colours);
  // Every scene object but the surface bands switched off, as the scene-object panel does.
  cVtkSurfaceContours* surface = field->GetSurfaceContours();
  for (vtkActor* actor : {view->GetMainView()->GetActor(), view->GetPointsView()->GetActor(),
                          field->GetContours()->GetActor(), surface->GetEdges()->GetActor()})
  {
    actor->SetVisibility(0);
  }
  window->Render();
  Image image(window);
  image.Save(std::string("bands_legend_") + c.name);
  vtkRenderer* renderer = scene.GetRenderer();

  // The bar's colours, read from the image from the bottom up, are the table's in its order.
  auto* bar = cVtkScalarBarActor::SafeDownCast(field->GetScalarBarActor());
  ASSERT_NE(bar, nullptr);
  int rect[4];
  bar->GetScalarBarRect(rect, renderer);
  std::vector<Rgb> column;
  for (int y = rect[1]; y < rect[1] + rect[3]; ++y)
  {
    column.push_back(image.At(rect[0] + rect[2] / 2, y));
  }
  const std::vector<ColourRun> legend = RunsOf(column);
  ASSERT_EQ(legend.size(), static_cast<std::size_t>(Colours));
  std::vector<Rgb> palette;
  vtkLookupTable* table = field->GetLookupTable();
  for (int i = 0; i < Colours; ++i)
  {
    double entry[4];
    table->GetTableValue(i, entry);
    const Rgb expected = {int(std::lround(255 * entry[0])), int(std::lround(255 * entry[1])),
                          int(std::lround(255 * entry[2]))};
    EXPECT_TRUE(Near(legend[i].colour, expected)) << "bar colour " << i;
    EXPECT_NEAR(legend[i].length, rect[3] / double(Colours), 2.0) << "bar colour " << i;
    palette.push_back(legend[i].colour);
  }

  // Along the middle of the bar's front, left to right: the bar's colours in the bar's order,
  // each over an equal share of the length.
  const auto left = ToDisplay(renderer, 0.0, BarHeight / 2, 1.0);
  const auto right = ToDisplay(renderer, BarLength, BarHeight / 2, 1.0);
  const int row = static_cast<int>(std::lround(left[1]));
  ASSERT_GT(right[0] - left[0], 300.0) << "the bar is drawn large enough to measure";
  ASSERT_LT(right[0], rect[0] - 100.0) << "the bar is drawn clear of the legend";
  std::vector<Rgb> line;
  for (int x = static_cast<int>(std::ceil(left[0])) + 1; x < static_cast<int>(right[0]); ++x)
  {
    line.push_back(image.At(x, row));
  }
  const std::vector<ColourRun> bands = RunsOf(line);
  ASSERT_EQ(bands.size(), static_cast<std::size_t>(Colours));
  const double bandWidth = (right[0] - left[0]) / Colours;
  for (int i = 0; i < Colours; ++i)
  {
    EXPECT_EQ(ClassOf(bands[i].colour, palette), i) << "band " << i;
    EXPECT_NEAR(bands[i].length, bandWidth, 3.0) << "band " << i;
  }

  // A value is painted in the colour of the bar's class that holds it.
  for (const Probe& probe : c.probes)
  {
    const double x = (probe.value - c.low) / span * BarLength;
    const auto at = ToDisplay(renderer, x, BarHeight / 2, 1.0);
    const Rgb pixel = image.At(static_cast<int>(std::lround(at[0])), row);
    EXPECT_EQ(ClassOf(pixel, palette), probe.colourClass) << "value " << probe.value;
  }

  // Band edges and isolines on the bar's boundaries.
  const std::vector<double> bandValues = ValuesOf(surface->GetBandFilter());
  const std::vector<double> lineValues = ValuesOf(field->GetContours()->GetContourFilter());
  ASSERT_EQ(bandValues.size(), boundaries.size());
  ASSERT_EQ(lineValues.size(), boundaries.size());
  for (std::size_t i = 0; i < boundaries.size(); ++i)
  {
    EXPECT_NEAR(bandValues[i], boundaries[i], 1e-12 * span) << "band edge " << i;
    EXPECT_NEAR(lineValues[i], boundaries[i], 1e-12 * span) << "isoline " << i;
  }
  // Each band cell maps through the table to the colour of the boundaries around it.
  vtkPolyData* banded = surface->GetBandFilter()->GetOutput();
  vtkDataArray* cellScalars = banded->GetCellData()->GetScalars();
  ASSERT_NE(cellScalars, nullptr);
  for (vtkIdType cell = 0; cell < banded->GetNumberOfCells(); ++cell)
  {
    double bounds[6];
    banded->GetCellBounds(cell, bounds);
    const vtkIdType k = table->GetIndex(cellScalars->GetTuple1(cell));
    ASSERT_GE(k, 0);
    ASSERT_LT(k, Colours);
    const double step = BarLength / Colours;
    EXPECT_GE(bounds[0], k * step - 1e-6 * BarLength) << "band cell " << cell;
    EXPECT_LE(bounds[1], (k + 1) * step + 1e-6 * BarLength) << "band cell " << cell;
  }
  // The isolines cross the bar where the colours change, at every inner boundary.
  auto* lineMapper = vtkPolyDataMapper::SafeDownCast(field->GetContours()->GetMapper());
  vtkPolyData* lines = lineMapper->GetInput();
  ASSERT_GT(lines->GetNumberOfPoints(), 0);
  std::vector<bool> crossed(boundaries.size(), false);
  for (vtkIdType i = 0; i < lines->GetNumberOfPoints(); ++i)
  {
    double p[3];
    lines->GetPoint(i, p);
    const double t = p[0] / BarLength * Colours;
    const long nearest = std::lround(t);
    ASSERT_NEAR(t, double(nearest), 1e-6) << "isoline point at x = " << p[0];
    crossed[static_cast<std::size_t>(nearest)] = true;
  }
  for (int i = 1; i < Colours; ++i)
  {
    EXPECT_TRUE(crossed[static_cast<std::size_t>(i)]) << "no isoline at boundary " << i;
  }

  // A label on each boundary, from the bottom up.
  const std::vector<std::string> labels = bar->GetLabelTexts();
  ASSERT_EQ(labels.size(), boundaries.size());
  for (std::size_t i = 0; i < labels.size(); ++i)
  {
    EXPECT_NEAR(std::strtod(labels[i].c_str(), nullptr), boundaries[i], HalfLastDigit(labels[i]))
        << "label " << labels[i];
  }
  EXPECT_EQ(output.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BandsLegendScene,
    testing::Values(LegendCase{"Ramp", 0.0, 1.0, {{0.05, 0}, {0.3, 2}, {0.6, 4}, {0.99, 7}}},
                    LegendCase{"Kelvin", 293.0, 373.0, {{305.0, 1}, {340.0, 4}, {372.0, 7}}},
                    LegendCase{"Negative", -50.0, -10.0, {{-49.0, 0}, {-31.0, 3}, {-12.0, 7}}},
                    LegendCase{"Bar72", 0.0, 72.0, {{12.0, 1}, {20.0, 2}, {40.0, 4}, {46.0, 5}}},
                    // Boundaries no double holds exactly, far from zero.
                    LegendCase{"Pascal",
                               101325.0,
                               101325.08,
                               {{101325.005, 0}, {101325.043, 4}, {101325.079, 7}}}),
    [](const testing::TestParamInfo<LegendCase>& info) { return info.param.name; });

} // namespace
