// A block whose field has no value at one corner node, rendered offscreen with that corner facing
// the camera: the faces around the corner are drawn opaque in the NaN colour, as a surface
// without a value, and do not show the inside of the block through them.
#include "Vtk/CVTKFemProjScene.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/Vtk/RenderImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>

#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "fe/CDataField.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "tests/support/HexBlockProject.h"

namespace
{

using new_version::CVTKFemProjScene;

const int Width = 400;
const int Height = 300;

// The 4 x 3 x 2 block with `corner` at node 0, at (0, 0, 0), and s = x + y + z at the nodes of
// the faces around it (s <= 2). Mirrored, the other nodes take 12 - s: the same range (1 to 9),
// but other colours and contours inside and on the far faces.
std::unique_ptr<CFEMProject1> BlockWithCornerValue(double corner, bool mirrored)
{
  auto project = MakeHexBlock(4, 3, 2, 1);
  auto* field = new CDataField(static_cast<int>(project->nodes.size()), 1);
  field->name = "temperature";
  for (std::size_t i = 0; i < project->nodes.size(); ++i)
  {
    const CDenseMatrix& c = project->nodes[i]->coordinates;
    const double s = c(0, 0) + c(1, 0) + c(2, 0);
    field->values[i] = {i == 0 ? corner : mirrored && s > 2.5 ? 12.0 - s : s};
  }
  project->nodeData.push_back(field);
  return project;
}

using Rgb = std::array<int, 3>;

struct Picture
{
  vtkNew<vtkImageData> image;

  Rgb At(const double world[3], vtkRenderer* renderer) const
  {
    renderer->SetWorldPoint(world[0], world[1], world[2], 1.0);
    renderer->WorldToDisplay();
    const double* display = renderer->GetDisplayPoint();
    const int x = static_cast<int>(display[0] + 0.5);
    const int y = static_cast<int>(display[1] + 0.5);
    Rgb rgb{};
    for (int c = 0; c < 3; ++c)
    {
      rgb[c] = static_cast<int>(image->GetScalarComponentAsDouble(x, y, 0, c));
    }
    return rgb;
  }
};

// Renders the scene from the corner (0, 0, 0) side, below and in front, and keeps the image
// under `name` in the render images folder.
void Render(CVTKFemProjScene& scene, vtkRenderWindow* window, const std::string& name,
            Picture& picture)
{
  vtkCamera* camera = scene.GetRenderer()->GetActiveCamera();
  camera->SetFocalPoint(2.0, 1.5, 1.0);
  camera->SetPosition(-3.0, -4.0, -2.5);
  camera->SetViewUp(0.0, 0.0, 1.0);
  scene.GetRenderer()->ResetCamera();
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  picture.image->DeepCopy(grab->GetOutput());
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(picture.image);
  writer->SetFileName((RenderImageDirectory() / (name + ".png")).c_str());
  writer->Write();
}

// Inside the three unit faces that meet at the corner, away from their edges and nodes; the
// first of each face nearest the corner.
const double Samples[][3] = {{0.3, 0.3, 0.0}, {0.6, 0.35, 0.0}, {0.35, 0.6, 0.0},
                             {0.3, 0.0, 0.3}, {0.6, 0.0, 0.35}, {0.35, 0.0, 0.6},
                             {0.0, 0.3, 0.3}, {0.0, 0.6, 0.35}, {0.0, 0.35, 0.6}};
const std::size_t SamplesPerFace = 3;
const Rgb Background{128, 179, 204};

struct CornerCase
{
  const char* name;
  double corner;
};

void PrintTo(const CornerCase& c, std::ostream* out)
{
  *out << c.name;
}

// `seen` is `colour` lit: each channel the same share of it, a few steps either way.
bool Lit(const Rgb& seen, const Rgb& colour)
{
  const int top = *std::max_element(colour.begin(), colour.end());
  const double share = double(*std::max_element(seen.begin(), seen.end())) / top;
  for (int c = 0; c < 3; ++c)
  {
    if (std::abs(seen[c] - share * colour[c]) > 4.0)
    {
      return false;
    }
  }
  return share > 0.2;
}

std::string Text(const Rgb& rgb)
{
  return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
}

class NoValueFacesScene : public testing::TestWithParam<CornerCase>
{
};

// The faces at the corner look the same whatever lies behind them: with the inside and the far
// faces coloured otherwise, not a pixel of them changes. Next to the corner they show the
// colour the table gives its value, lit: the NaN colour, or that of its end of the scale.
TEST_P(NoValueFacesScene, CornerFacesAreOpaqueInTheCornersColour)
{
  const CornerCase& c = GetParam();
  Rgb seen[2][std::size(Samples)];
  for (bool mirrored : {false, true})
  {
    auto project = BlockWithCornerValue(c.corner, mirrored);
    OffscreenWindow offscreen(Width, Height);
    CVTKFemProjScene scene;
    scene.SetRenderWindow(offscreen.window);
    ASSERT_EQ(scene.SetFemProject(project.get()), 1);
    vtkLookupTable* table = scene.GetFemView()->GetScalarField()->GetLookupTable();
    EXPECT_EQ(table->GetRange()[0], 1.0);
    EXPECT_EQ(table->GetRange()[1], 9.0);
    const unsigned char* mapped = table->MapValue(c.corner);
    const Rgb colour{mapped[0], mapped[1], mapped[2]};

    Picture picture;
    const std::string name =
        std::string("no_value_faces_") + c.name + (mirrored ? "_mirrored" : "");
    Render(scene, offscreen.window, name, picture);
    for (std::size_t k = 0; k < std::size(Samples); ++k)
    {
      const double* world = Samples[k];
      seen[mirrored][k] = picture.At(world, scene.GetRenderer());
      const std::string where = name + " at (" + std::to_string(world[0]) + ", " +
                                std::to_string(world[1]) + ", " + std::to_string(world[2]) +
                                "): " + Text(seen[mirrored][k]);
      EXPECT_NE(seen[mirrored][k], Background) << where;
      if (k % SamplesPerFace == 0)
      {
        EXPECT_TRUE(Lit(seen[mirrored][k], colour)) << where << ", not lit " << Text(colour);
      }
    }
  }
  for (std::size_t k = 0; k < std::size(Samples); ++k)
  {
    EXPECT_EQ(seen[0][k], seen[1][k]) << "sample " << k << " changes with what lies behind";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Corners, NoValueFacesScene,
    testing::Values(CornerCase{"nan", std::numeric_limits<double>::quiet_NaN()},
                    CornerCase{"minus_inf", -std::numeric_limits<double>::infinity()},
                    CornerCase{"plus_inf", std::numeric_limits<double>::infinity()},
                    CornerCase{"finite", 1.0}),
    [](const testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

} // namespace
