// A field draws the same picture whatever its offset and scale: the same bands in the same
// colours, contours at the same places, scalar-bar labels that tell every step apart; and a
// solved model with displacements near 1e305 shows what the same model near 1 shows. The
// images go to render_images/ beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "tests/Vtk/RenderImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCamera.h>
#include <vtkCellData.h>
#include <vtkContourFilter.h>
#include <vtkDataArray.h>
#include <vtkGlyph3D.h>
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
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include "Vtk/ScalarBarLabels.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkScalarBarActor.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "fe/CDataField.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "import/CFEMProjectCreator.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/support/HexBlockProject.h"

namespace
{

namespace fs = std::filesystem;
using new_version::CVTKFemProjScene;

// Wide, so that the model stands clear of the scalar bar in the right tenth and its labels,
// which differ between pictures, in the tenth and more before it.
const int ImageWidth = 600;
const int ImageHeight = 300;
const int PictureWidth = ImageWidth * 3 / 4;

// What a scene shows, read after a render.
struct Picture
{
  std::size_t bandValues = 0;
  std::vector<double> bandPoints;
  std::vector<int> bandIndices;
  std::vector<std::vector<int>> bandColours;
  std::vector<std::vector<int>> pointColours;
  vtkIdType contourPoints = 0;
  std::vector<double> arrowPoints;
  std::vector<std::string> labels;
  double range[2] = {0.0, 0.0};
  std::vector<unsigned char> pixels;
  std::string vtkOutput;
};

std::vector<int> Colour(vtkLookupTable* table, double v)
{
  const unsigned char* rgb = table->MapValue(v);
  return {rgb[0], rgb[1], rgb[2]};
}

std::vector<double> PointsOf(vtkPolyData* data)
{
  std::vector<double> points;
  for (vtkIdType i = 0; data && i < data->GetNumberOfPoints(); ++i)
  {
    double p[3];
    data->GetPoint(i, p);
    points.insert(points.end(), p, p + 3);
  }
  return points;
}

// Renders the project (solved and with its displacements shown when `displacements`) and
// reads back what it drew; the image is written as render_images/NAME.png.
Picture Draw(CFEMProject1& project, bool displacements, const std::string& name)
{
  Picture picture;
  CapturedVtkOutput output;
  OffscreenWindow offscreen(ImageWidth, ImageHeight);
  vtkRenderWindow* window = offscreen.window;
  {
    CVTKFemProjScene scene;
    scene.SetRenderWindow(window);
    scene.SetFemProject(&project);
    if (displacements)
    {
      scene.ShowDisplacements();
      // From aside and above: the arrows, which point up, show their length.
      scene.GetRenderer()->GetActiveCamera()->Elevation(-60.0);
      scene.GetRenderer()->GetActiveCamera()->Azimuth(30.0);
      scene.GetRenderer()->ResetCamera();
    }
    window->Render();

    cVtkFemViewObject* view = scene.GetFemView();
    cScalarField* field = view->GetScalarField();
    if (!field)
    {
      ADD_FAILURE() << name << ": no scalar field";
      return picture;
    }
    vtkLookupTable* table = field->GetLookupTable();
    std::copy(field->GetRange(), field->GetRange() + 2, picture.range);

    vtkBandedPolyDataContourFilter* bandFilter = field->GetSurfaceContours()->GetBandFilter();
    std::vector<double> bandValues;
    for (int i = 0; i < bandFilter->GetNumberOfContours(); ++i)
    {
      bandValues.push_back(bandFilter->GetValue(i));
    }
    picture.bandValues = bandValues.size();
    vtkPolyData* bands = bandFilter->GetOutput();
    picture.bandPoints = PointsOf(bands);
    vtkDataArray* bandScalars = bands->GetCellData()->GetScalars();
    for (vtkIdType i = 0; bandScalars && i < bandScalars->GetNumberOfTuples(); ++i)
    {
      const double v = bandScalars->GetTuple1(i);
      picture.bandIndices.push_back(static_cast<int>(table->GetIndex(v)));
      picture.bandColours.push_back(Colour(table, v));
    }
    vtkDataArray* scalars = field->GetScalars();
    for (vtkIdType i = 0; scalars && i < scalars->GetNumberOfTuples(); ++i)
    {
      picture.pointColours.push_back(Colour(table, scalars->GetTuple1(i)));
    }
    picture.contourPoints = vtkPolyDataMapper::SafeDownCast(field->GetContours()->GetMapper())
                                ->GetInput()
                                ->GetNumberOfPoints();
    if (view->GetArrows()->Visible)
    {
      picture.arrowPoints = PointsOf(view->GetArrows()->GetGlyphFilter()->GetOutput());
    }
    auto* bar = cVtkScalarBarActor::SafeDownCast(field->GetScalarBarActor());
    if (bar)
    {
      picture.labels = bar->GetLabelTexts();
    }

    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    grab->SetInputBufferTypeToRGB();
    grab->ReadFrontBufferOff();
    grab->Update();
    vtkNew<vtkPNGWriter> writer;
    writer->SetInputConnection(grab->GetOutputPort());
    writer->SetFileName((RenderImageDirectory() / (name + ".png")).c_str());
    writer->Write();
    auto* rgb = vtkUnsignedCharArray::SafeDownCast(grab->GetOutput()->GetPointData()->GetScalars());
    for (int y = 0; rgb && y < ImageHeight; ++y)
    {
      for (int x = 0; x < PictureWidth; ++x)
      {
        for (int k = 0; k < 3; ++k)
        {
          picture.pixels.push_back(rgb->GetTypedComponent(y * ImageWidth + x, k));
        }
      }
    }
  }
  picture.vtkOutput = output.Text();
  return picture;
}

void ExpectDistinctNeighbours(const std::vector<std::string>& labels)
{
  ASSERT_EQ(labels.size(), 9u);
  for (std::size_t i = 1; i < labels.size(); ++i)
  {
    EXPECT_NE(labels[i - 1], labels[i]) << "labels " << i - 1 << " and " << i;
  }
}

// Pixels of the two pictures (the scalar bar left aside) that differ by more than a rounding.
int DifferingPixels(const Picture& a, const Picture& b)
{
  if (a.pixels.size() != b.pixels.size())
  {
    return -1;
  }
  int differing = 0;
  for (std::size_t p = 0; p + 2 < a.pixels.size(); p += 3)
  {
    int d = 0;
    for (int k = 0; k < 3; ++k)
    {
      d = std::max(d, std::abs(int(a.pixels[p + k]) - int(b.pixels[p + k])));
    }
    differing += d > 2 ? 1 : 0;
  }
  return differing;
}

void ExpectSamePoints(const std::vector<double>& actual, const std::vector<double>& expected,
                      double tolerance, const char* what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  double worst = 0.0;
  for (std::size_t i = 0; i < actual.size(); ++i)
  {
    worst = std::max(worst, std::abs(actual[i] - expected[i]));
  }
  EXPECT_LE(worst, tolerance) << what;
}

// Half a unit of the label's last digit: 0.05 for "1.1", 5e303 for "1.1e+305".
double HalfLastDigit(const std::string& label)
{
  const std::size_t e = label.find('e');
  const std::string mantissa = label.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(label.c_str() + e + 1);
  return 0.5 * std::pow(10.0, exponent - decimals) * (1.0 + 1e-9);
}

// The block of 4 x 3 x 2 unit hexahedra with the field offset + scale * r, r running from 0 to
// 1 across the block; no node value but the ends falls on a colour's or band's edge, where a
// rounding of the offset field would tip the colour.
std::unique_ptr<CFEMProject1> RampBlock(double offset, double scale)
{
  auto project = MakeHexBlock(4, 3, 2, 1);
  auto* field = new CDataField(static_cast<int>(project->nodes.size()), 1);
  field->name = "ramp";
  for (std::size_t i = 0; i < project->nodes.size(); ++i)
  {
    const CDenseMatrix& p = project->nodes[i]->coordinates;
    const double r = (p(0, 0) + 0.3 * p(1, 0) + 0.1 * p(2, 0)) / 5.1;
    field->values[i] = {offset + scale * r};
  }
  project->nodeData.push_back(field);
  return project;
}

struct OffsetScaleCase
{
  const char* name;
  double offset;
  double scale;
};

void PrintTo(const OffsetScaleCase& c, std::ostream* out)
{
  *out << c.name;
}

class FieldRangeScene : public testing::TestWithParam<OffsetScaleCase>
{
};

TEST_P(FieldRangeScene, DrawsTheRampsBandsColoursAndDistinctLabels)
{
  const OffsetScaleCase& c = GetParam();
  auto rampProject = RampBlock(0.0, 1.0);
  const Picture ramp = Draw(*rampProject, false, "field_range_ramp");
  auto project = RampBlock(c.offset, c.scale);
  const Picture picture = Draw(*project, false, std::string("field_range_") + c.name);

  // Every band takes its colour: the nine colour boundaries cut a band in each of the eight
  // colours.
  const std::set<int> bands(picture.bandIndices.begin(), picture.bandIndices.end());
  EXPECT_EQ(picture.bandValues, 9u);
  EXPECT_EQ(bands.size(), picture.bandValues - 1);
  const std::set<std::vector<int>> colours(picture.bandColours.begin(), picture.bandColours.end());
  EXPECT_EQ(colours.size(), 8u);
  EXPECT_EQ(picture.bandIndices, ramp.bandIndices);
  EXPECT_EQ(picture.bandColours, ramp.bandColours);
  ExpectSamePoints(picture.bandPoints, ramp.bandPoints, 1e-5, "band geometry");
  EXPECT_EQ(picture.pointColours, ramp.pointColours);
  EXPECT_EQ(picture.contourPoints, ramp.contourPoints);

  ExpectDistinctNeighbours(picture.labels);
  EXPECT_EQ(DifferingPixels(picture, ramp), 0);
  EXPECT_EQ(picture.vtkOutput, "");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldRangeScene,
    testing::Values(OffsetScaleCase{"Ramp", 0.0, 1.0}, OffsetScaleCase{"Pascal", 101325.0, 0.01},
                    OffsetScaleCase{"Kelvin", 293.15, 0.5}, OffsetScaleCase{"Nano", 0.0, 1e-9},
                    OffsetScaleCase{"NegativeMillion", -1e6, 1.0},
                    OffsetScaleCase{"ShiftedBy1e5", 1e5, 1.0},
                    OffsetScaleCase{"ScaledByMicro", 0.0, 1e-6},
                    OffsetScaleCase{"Huge", 0.0, 1e305}),
    [](const testing::TestParamInfo<OffsetScaleCase>& info) { return info.param.name; });

std::unique_ptr<CFEMProject1> SolvedCube(const std::string& file)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFEMProjectFileCreator());
  creator->LoadFromFile(std::string(KORVAN_TEST_DATA) + "/native/" + file);
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  if (project)
  {
    project->Solve();
  }
  return project;
}

// The cube under a load of 1e308 moves by about 1e305; under 1e3 by about 1: the same picture,
// labels 1e305 times the other's.
TEST(FieldRangeSceneTest, HugeDisplacementsDrawAsTheSameSolutionNearOne)
{
  auto hugeProject = SolvedCube("cube_load_1e308.txt");
  auto unitProject = SolvedCube("cube_load_1e3.txt");
  ASSERT_NE(hugeProject, nullptr);
  ASSERT_NE(unitProject, nullptr);
  const Picture huge = Draw(*hugeProject, true, "displacements_1e305");
  const Picture unit = Draw(*unitProject, true, "displacements_1");

  const double scale = 1e305;
  // The largest magnitude is |(-0.25, -0.25, 1)| times the scale.
  EXPECT_NEAR(unit.range[1], std::sqrt(1.125), 1e-9);
  EXPECT_NEAR(huge.range[1] / scale, unit.range[1], 1e-9);
  EXPECT_EQ(huge.range[0], 0.0);
  EXPECT_EQ(huge.pointColours, unit.pointColours);
  EXPECT_EQ(huge.bandIndices, unit.bandIndices);
  EXPECT_EQ(huge.bandColours, unit.bandColours);
  ExpectSamePoints(huge.bandPoints, unit.bandPoints, 1e-5, "band geometry");
  EXPECT_EQ(std::set<std::vector<int>>(huge.bandColours.begin(), huge.bandColours.end()).size(),
            8u);

  ExpectDistinctNeighbours(huge.labels);
  ExpectDistinctNeighbours(unit.labels);
  ASSERT_EQ(huge.labels.size(), unit.labels.size());
  const std::vector<double> hugeValues = ScalarBarLabelValues(huge.range[0], huge.range[1], 9);
  const std::vector<double> unitValues = ScalarBarLabelValues(unit.range[0], unit.range[1], 9);
  for (std::size_t i = 0; i < huge.labels.size(); ++i)
  {
    SCOPED_TRACE(huge.labels[i] + " against " + unit.labels[i]);
    EXPECT_NEAR(hugeValues[i] / scale, unitValues[i], 1e-9);
    // Each label shows its value rounded to its last digit.
    const double hugeLabel = std::strtod(huge.labels[i].c_str(), nullptr);
    const double unitLabel = std::strtod(unit.labels[i].c_str(), nullptr);
    EXPECT_NEAR(hugeLabel / scale, hugeValues[i] / scale, HalfLastDigit(huge.labels[i]) / scale);
    EXPECT_NEAR(unitLabel, unitValues[i], HalfLastDigit(unit.labels[i]));
  }

  // One arrow per node, the longest half the cube's diagonal.
  ASSERT_FALSE(unit.arrowPoints.empty());
  ExpectSamePoints(huge.arrowPoints, unit.arrowPoints, 1e-5, "arrows");
  for (double coordinate : huge.arrowPoints)
  {
    ASSERT_TRUE(std::isfinite(coordinate));
    EXPECT_LE(std::abs(coordinate), 2.0);
  }
  EXPECT_EQ(DifferingPixels(huge, unit), 0);
  EXPECT_EQ(huge.vtkOutput, "");
  EXPECT_EQ(unit.vtkOutput, "");
}

} // namespace
