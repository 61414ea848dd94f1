// Renders the FE scene offscreen and compares each image with a committed baseline. The image
// made and its differences from the baseline (.diff.png) are written beside the test program
// (render_images/) so they can be looked at; setting KORVAN_UPDATE_BASELINES=1 copies the image
// over the baseline instead of comparing.
#include "Vtk/CVTKFemProjScene.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/Vtk/RenderImages.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkImageDifference.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPNGWriter.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "fe/CDOF.h"
#include "fe/CDataField.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "import/baseMolecularModel.h"
#include "import/cKorvanProjectBuilder_GMSH.h"
#include "tests/support/HexBlockProject.h"

namespace
{

namespace fs = std::filesystem;
using new_version::CVTKFemProjScene;

const int ImageWidth = 400;
const int ImageHeight = 300;
// The scene's background (0.5, 0.7, 0.8) as 8-bit RGB.
const unsigned char Background[3] = {128, 179, 204};

// The block of the first two images: 4 x 3 x 2 with a bowl-shaped temperature field.
std::unique_ptr<CFEMProject1> MakeFieldBlock()
{
  auto project = MakeHexBlock(4, 3, 2, 1);
  auto* field = new CDataField(static_cast<int>(project->nodes.size()), 1);
  field->name = "temperature";
  for (std::size_t i = 0; i < project->nodes.size(); ++i)
  {
    const CDenseMatrix& c = project->nodes[i]->coordinates;
    const double dx = c(0, 0) - 2.0;
    const double dy = c(1, 0) - 1.5;
    field->values[i] = {dx * dx + dy * dy + 0.5 * c(2, 0)};
  }
  project->nodeData.push_back(field);
  return project;
}

// Everything one image needs, torn down scene first.
struct Stage : OffscreenWindow
{
  Stage() : OffscreenWindow(ImageWidth, ImageHeight)
  {
    scene = std::make_unique<CVTKFemProjScene>();
    scene->SetRenderWindow(window);
  }
  ~Stage() { scene.reset(); }

  // A three-quarter view from the front right, z up: the faces y = 0, x = max and z = max.
  void TurnCamera()
  {
    vtkCamera* camera = scene->GetRenderer()->GetActiveCamera();
    camera->SetFocalPoint(0.0, 0.0, 0.0);
    camera->SetPosition(1.0, -1.6, 1.1);
    camera->SetViewUp(0.0, 0.0, 1.0);
    scene->GetRenderer()->ResetCamera();
  }

  std::vector<std::unique_ptr<CFEMProject1>> projects;
  std::vector<std::unique_ptr<GLW::baseMolecularModel>> models;
  std::unique_ptr<CVTKFemProjScene> scene;
};

void ColouredBlock(Stage& s)
{
  s.projects.push_back(MakeFieldBlock());
  s.scene->SetFemProject(s.projects.back().get());
  s.TurnCamera();
}

// The bands cover the outer surface; switched off (as in the scene-object list), the contour
// surfaces inside show through the half-transparent main view.
void ContoursWithoutBands(Stage& s)
{
  ColouredBlock(s);
  s.scene->GetFemView()
      ->GetScalarField()
      ->GetSurfaceContours()
      ->GetBands()
      ->GetActor()
      ->SetVisibility(0);
}

void SolvedBlock(Stage& s)
{
  s.projects.push_back(MakeFieldBlock());
  CFEMProject1& project = *s.projects.back();
  // A bending-like displacement growing with height, large enough for the arrows to show.
  for (CNode* node : project.nodes)
  {
    const double x = node->coordinates(0, 0);
    const double z = node->coordinates(2, 0);
    node->FindDOF(0)->solution = 0.35 * z;
    node->FindDOF(1)->solution = 0.0;
    node->FindDOF(2)->solution = -0.05 * (x - 2.0) * (x - 2.0);
  }
  s.scene->SetFemProject(&project);
  s.scene->ShowDisplacements();
  s.TurnCamera();
}

void Molecules(Stage& s)
{
  auto model = std::make_unique<GLW::baseMolecularModel>();
  // A small hexagonal sheet of atoms 2.5 apart.
  for (int row = 0; row < 4; ++row)
  {
    for (int col = 0; col < 5; ++col)
    {
      GLW::atom a;
      a.x = 2.5 * col + (row % 2 ? 1.25 : 0.0);
      a.y = 2.165 * row;
      model->atoms.push_back(a);
    }
  }
  s.scene->LoadMolecules(model.get());
  s.models.push_back(std::move(model));
}

void ClippedByTwoPlanes(Stage& s)
{
  s.projects.push_back(MakeHexBlock(4, 4, 4, 1));
  s.scene->SetFemProject(s.projects.back().get());
  s.scene->ShowClippingPlane();
  s.scene->ShowClippingPlane();
  // Cut away the corner x > 3, y > 3 with two oblique planes, as two drags would.
  vtkImplicitPlaneWidget* first = s.scene->GetClippingPlaneWidget(0);
  first->SetOrigin(2.5, 2.0, 2.0);
  first->SetNormal(-1.0, 0.0, -0.3);
  first->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  vtkImplicitPlaneWidget* second = s.scene->GetClippingPlaneWidget(1);
  second->SetOrigin(2.0, 3.0, 2.0);
  second->SetNormal(0.2, -1.0, 0.0);
  second->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  // The widgets' half-transparent planes would hide the cut faces in a still image.
  first->DrawPlaneOff();
  second->DrawPlaneOff();
  s.TurnCamera();
}

// gmsh's mesh of two boxes side by side with a temperature view on the left box only: the
// left box is banded, the right one shows the NaN colour. The points view is left out, as its
// colours are not what this image is about.
void PartialView(Stage& s)
{
  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
  testing::internal::CaptureStdout();
  creator->LoadFromFile(std::string(KORVAN_TEST_DATA) + "/gmsh/tet_region.msh");
  testing::internal::GetCapturedStdout();
  s.projects.emplace_back(creator->GetProject());
  s.scene->SetFemProject(s.projects.back().get());
  s.scene->GetFemView()->GetPointsView()->GetActor()->SetVisibility(0);
  s.TurnCamera();
}

struct RenderCase
{
  const char* name;
  std::function<void(Stage&)> build;
};

void PrintTo(const RenderCase& c, std::ostream* out)
{
  *out << c.name;
}

std::string PrintCaseName(const ::testing::TestParamInfo<RenderCase>& info)
{
  return info.param.name;
}

vtkSmartPointer<vtkImageData> Capture(vtkRenderWindow* window)
{
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkSmartPointer<vtkImageData> image = grab->GetOutput();
  return image;
}

void WritePng(vtkImageData* image, const fs::path& path)
{
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->SetFileName(path.c_str());
  writer->Write();
}

// VTK's regression-test measure: vtkImageDifference's thresholded error, the sum over pixels of
// (|dR| + |dG| + |dB|) / (3 * 255), each pixel taking the closer of its direct and 3 x 3 averaged
// comparisons. Offscreen rendering here is deterministic, so neither a per-pixel threshold nor
// VTK's two-pixel shift is allowed: a faint tint or a picture moved by a pixel still counts.
struct Difference
{
  double error = 0.0;
  vtkSmartPointer<vtkImageData> image;
};

// About 40 wholly wrong pixels of the 120,000: one 8-bit step over the whole image scores about
// 450, a 24-pixel square of another colour 40 to 190; the two-plane image, whose clipped edges
// moved a little since its baseline was made, scores 18.
const double MaxImageError = 40.0;

Difference Compare(vtkImageData* made, vtkImageData* baseline)
{
  vtkNew<vtkImageDifference> difference;
  difference->SetInputData(made);
  difference->SetImageData(baseline);
  difference->SetThreshold(0);
  difference->AllowShiftOff();
  difference->AveragingOn();
  difference->Update();
  return {difference->GetThresholdedError(), difference->GetOutput()};
}

// Share of pixels that are not the background: a scene that drew nothing has none.
double DrawnShare(vtkImageData* image)
{
  vtkUnsignedCharArray* rgb =
      vtkUnsignedCharArray::SafeDownCast(image->GetPointData()->GetScalars());
  long drawn = 0;
  for (vtkIdType p = 0; p < rgb->GetNumberOfTuples(); ++p)
  {
    for (int c = 0; c < 3; ++c)
    {
      if (std::abs(int(rgb->GetTypedComponent(p, c)) - int(Background[c])) > 2)
      {
        ++drawn;
        break;
      }
    }
  }
  return static_cast<double>(drawn) / static_cast<double>(rgb->GetNumberOfTuples());
}

class RenderBaselineTest : public ::testing::TestWithParam<RenderCase>
{
};

TEST_P(RenderBaselineTest, MatchesBaseline)
{
  const RenderCase& c = GetParam();
  Stage stage;
  c.build(stage);
  stage.window->Render();
  vtkSmartPointer<vtkImageData> image = Capture(stage.window);
  int dims[3];
  image->GetDimensions(dims);
  ASSERT_EQ(dims[0], ImageWidth);
  ASSERT_EQ(dims[1], ImageHeight);

  const fs::path made = RenderImageDirectory() / (std::string(c.name) + ".png");
  WritePng(image, made);

  // The top-left corner is background; a good part of the image is not.
  vtkUnsignedCharArray* rgb =
      vtkUnsignedCharArray::SafeDownCast(image->GetPointData()->GetScalars());
  const vtkIdType corner = static_cast<vtkIdType>(ImageHeight - 1) * ImageWidth;
  for (int ch = 0; ch < 3; ++ch)
  {
    EXPECT_NEAR(rgb->GetTypedComponent(corner, ch), Background[ch], 2) << "channel " << ch;
  }
  EXPECT_GT(DrawnShare(image), 0.1) << made;

  const fs::path baseline = fs::path(KORVAN_BASELINES) / (std::string(c.name) + ".png");
  const char* update = std::getenv("KORVAN_UPDATE_BASELINES");
  if (update && std::string(update) == "1")
  {
    fs::copy_file(made, baseline, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "baseline written: " << baseline;
  }
  ASSERT_TRUE(fs::exists(baseline)) << "no baseline " << baseline << "; image made: " << made;
  vtkNew<vtkPNGReader> reader;
  reader->SetFileName(baseline.c_str());
  reader->Update();
  vtkImageData* expected = reader->GetOutput();
  int expectedDims[3];
  expected->GetDimensions(expectedDims);
  ASSERT_EQ(expectedDims[0], ImageWidth);
  ASSERT_EQ(expectedDims[1], ImageHeight);
  ASSERT_EQ(expected->GetNumberOfScalarComponents(), 3);

  const Difference d = Compare(image, expected);
  RecordProperty("image_error", std::to_string(d.error));
  const fs::path differences = RenderImageDirectory() / (std::string(c.name) + ".diff.png");
  WritePng(d.image, differences);
  EXPECT_LE(d.error, MaxImageError) << "image made: " << made << ", differences: " << differences;
}

// The nodes nearest the camera, where nothing but their own faces lies in front of them.
std::vector<vtkIdType> NearestPoints(vtkDataSet* points, vtkCamera* camera, std::size_t count)
{
  double eye[3];
  camera->GetPosition(eye);
  std::vector<std::pair<double, vtkIdType>> byDistance;
  for (vtkIdType p = 0; p < points->GetNumberOfPoints(); ++p)
  {
    double x[3];
    points->GetPoint(p, x);
    byDistance.emplace_back(vtkMath::Distance2BetweenPoints(x, eye), p);
  }
  std::sort(byDistance.begin(), byDistance.end());
  std::vector<vtkIdType> nearest;
  for (std::size_t i = 0; i < std::min(count, byDistance.size()); ++i)
  {
    nearest.push_back(byDistance[i].second);
  }
  return nearest;
}

class PointsColourTest : public ::testing::TestWithParam<RenderCase>
{
};

// The nodes are drawn in the points view's own colour (0.25, 0.15, 0.65), whatever scalars
// the grid carries: lighting may darken it, but its hue stays.
TEST_P(PointsColourTest, NodesShowThePointsViewColour)
{
  const RenderCase& c = GetParam();
  Stage stage;
  c.build(stage);
  stage.window->Render();
  vtkSmartPointer<vtkImageData> image = Capture(stage.window);
  WritePng(image, RenderImageDirectory() / (std::string(c.name) + "_points.png"));

  vtkRenderer* renderer = stage.scene->GetRenderer();
  vtkMapper* mapper = stage.scene->GetFemView()->GetPointsView()->GetMapper();
  EXPECT_EQ(mapper->GetScalarVisibility(), 0);
  vtkDataSet* points = mapper->GetInput();
  ASSERT_NE(points, nullptr);
  ASSERT_GT(points->GetNumberOfPoints(), 0);
  vtkUnsignedCharArray* rgb =
      vtkUnsignedCharArray::SafeDownCast(image->GetPointData()->GetScalars());
  const double expected[3] = {0.25 / 0.65, 0.15 / 0.65, 1.0};
  for (vtkIdType p : NearestPoints(points, renderer->GetActiveCamera(), 4))
  {
    double x[3];
    points->GetPoint(p, x);
    renderer->SetWorldPoint(x[0], x[1], x[2], 1.0);
    renderer->WorldToDisplay();
    double display[3];
    renderer->GetDisplayPoint(display);
    const int px = static_cast<int>(std::lround(display[0]));
    const int py = static_cast<int>(std::lround(display[1]));
    ASSERT_TRUE(px >= 0 && px < ImageWidth && py >= 0 && py < ImageHeight) << "node " << p;
    // An 8-pixel point covers most of the 7 x 7 pixels around its centre; contour lines and
    // edges through the node may cover some of them.
    int matching = 0;
    for (int dy = -3; dy <= 3; ++dy)
    {
      for (int dx = -3; dx <= 3; ++dx)
      {
        const vtkIdType pixel = static_cast<vtkIdType>(py + dy) * ImageWidth + (px + dx);
        double colour[3];
        for (int ch = 0; ch < 3; ++ch)
        {
          colour[ch] = rgb->GetTypedComponent(pixel, ch);
        }
        bool same = colour[2] > 60.0;
        for (int ch = 0; ch < 2 && same; ++ch)
        {
          same = std::abs(colour[ch] / colour[2] - expected[ch]) < 0.08;
        }
        matching += same ? 1 : 0;
      }
    }
    EXPECT_GE(matching, 16) << "node " << p << " at (" << px << ", " << py << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, PointsColourTest,
                         ::testing::Values(RenderCase{"hex_block_field", ColouredBlock},
                                           RenderCase{"hex_block_displacements", SolvedBlock}),
                         PrintCaseName);

INSTANTIATE_TEST_SUITE_P(Scenes, RenderBaselineTest,
                         ::testing::Values(RenderCase{"hex_block_field", ColouredBlock},
                                           RenderCase{"hex_block_contours", ContoursWithoutBands},
                                           RenderCase{"hex_block_displacements", SolvedBlock},
                                           RenderCase{"molecule_spheres", Molecules},
                                           RenderCase{"hex_block_two_planes", ClippedByTwoPlanes},
                                           RenderCase{"tet_region_partial_view", PartialView}),
                         PrintCaseName);

} // namespace
