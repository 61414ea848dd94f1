// A camera broken by bounds the view cannot hold is mended by the scene, so that the next reset
// frames the next model and it draws.
#include "Vtk/CVTKScene.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

struct BrokenCamera
{
  const char* name;
  std::function<void(vtkRenderer*)> breakIt;
};

void PrintTo(const BrokenCamera& c, std::ostream* os)
{
  *os << c.name;
}

const BrokenCamera BrokenCameras[] = {
    // What the molecules at 1e160 did: the squared extent overflows.
    {"ResetOnFarBounds",
     [](vtkRenderer* renderer)
     {
       const double bounds[6] = {-1e160, 1e160, -1, 1, 0, 0};
       renderer->ResetCamera(bounds);
     }},
    {"NaNPosition",
     [](vtkRenderer* renderer) { renderer->GetActiveCamera()->SetPosition(NaN, 0, 5); }},
    {"InfiniteFocalPoint",
     [](vtkRenderer* renderer) { renderer->GetActiveCamera()->SetFocalPoint(0, Inf, 0); }},
    {"NaNViewUp",
     [](vtkRenderer* renderer) { renderer->GetActiveCamera()->SetViewUp(NaN, NaN, NaN); }},
    {"InfiniteClippingRange",
     [](vtkRenderer* renderer) { renderer->GetActiveCamera()->SetClippingRange(1, Inf); }},
};

bool IsFinite(vtkCamera* camera)
{
  double values[11];
  camera->GetPosition(values);
  camera->GetFocalPoint(values + 3);
  camera->GetViewUp(values + 6);
  camera->GetClippingRange(values + 9);
  for (double value : values)
  {
    if (!std::isfinite(value))
    {
      return false;
    }
  }
  return true;
}

class CameraFiniteTest : public ::testing::TestWithParam<BrokenCamera>
{
protected:
  void SetUp() override
  {
    window->SetOffScreenRendering(1);
    window->SetSize(64, 64);
    scene.SetRenderWindow(window);
    mapper->SetInputConnection(cube->GetOutputPort());
    actor->SetMapper(mapper);
    scene.GetRenderer()->AddActor(actor);
  }

  // A camera that no default reset gives: turned off the z axis and zoomed in on the cube.
  void TurnAndFrame()
  {
    vtkRenderer* renderer = scene.GetRenderer();
    renderer->ResetCamera();
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->Azimuth(40);
    camera->Elevation(25);
    camera->OrthogonalizeViewUp();
    camera->Dolly(1.5);
    renderer->ResetCameraClippingRange();
  }

  void ExpectFramedOn(double x, double y, double z)
  {
    vtkCamera* camera = scene.GetRenderer()->GetActiveCamera();
    ASSERT_TRUE(IsFinite(camera));
    double focal[3];
    camera->GetFocalPoint(focal);
    EXPECT_NEAR(focal[0], x, 1e-9);
    EXPECT_NEAR(focal[1], y, 1e-9);
    EXPECT_NEAR(focal[2], z, 1e-9);
  }

  // Pixels of the last render that are not black, the renderer's background.
  int Drawn()
  {
    window->Render();
    vtkNew<vtkUnsignedCharArray> pixels;
    window->GetPixelData(0, 0, 63, 63, 0, pixels);
    int drawn = 0;
    for (vtkIdType i = 0; i < pixels->GetNumberOfValues(); i += 3)
    {
      drawn +=
          pixels->GetValue(i) != 0 || pixels->GetValue(i + 1) != 0 || pixels->GetValue(i + 2) != 0;
    }
    return drawn;
  }

  vtkNew<vtkRenderWindow> window;
  CVTKScene scene;
  vtkNew<vtkCubeSource> cube;
  vtkNew<vtkPolyDataMapper> mapper;
  vtkNew<vtkActor> actor;
};

TEST_P(CameraFiniteTest, TheLastFiniteCameraComesBack)
{
  vtkRenderer* renderer = scene.GetRenderer();
  TurnAndFrame();
  ASSERT_GT(Drawn(), 0);
  EXPECT_FALSE(scene.KeepCameraFinite());
  double position[3];
  renderer->GetActiveCamera()->GetPosition(position);

  GetParam().breakIt(renderer);
  ASSERT_FALSE(IsFinite(renderer->GetActiveCamera()));
  EXPECT_TRUE(scene.KeepCameraFinite());
  EXPECT_TRUE(IsFinite(renderer->GetActiveCamera()));
  double mended[3];
  renderer->GetActiveCamera()->GetPosition(mended);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_DOUBLE_EQ(mended[i], position[i]);
  }
  // The next model is framed by a plain reset.
  cube->SetCenter(10, 20, 30);
  renderer->ResetCamera();
  EXPECT_GT(Drawn(), 0);
}

// A camera broken before a load, and not mended by a picture since, gives way to the next
// model's own framing, seen from where the last finite camera looked.
TEST_P(CameraFiniteTest, TheResetAfterABrokenCameraFramesTheNextModel)
{
  vtkRenderer* renderer = scene.GetRenderer();
  TurnAndFrame();
  double direction[3];
  renderer->GetActiveCamera()->GetDirectionOfProjection(direction);
  EXPECT_FALSE(scene.KeepCameraFinite());
  GetParam().breakIt(renderer);
  ASSERT_FALSE(IsFinite(renderer->GetActiveCamera()));

  cube->SetCenter(10, 20, 30);
  scene.ResetCamera();
  ExpectFramedOn(10, 20, 30);
  double now[3];
  renderer->GetActiveCamera()->GetDirectionOfProjection(now);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(now[i], direction[i], 1e-9) << "the kept camera's direction";
  }
  EXPECT_GT(Drawn(), 0);
}

TEST_P(CameraFiniteTest, WithoutAKeptCameraTheResetFramesTheNextModel)
{
  GetParam().breakIt(scene.GetRenderer());
  ASSERT_FALSE(IsFinite(scene.GetRenderer()->GetActiveCamera()));
  cube->SetCenter(10, 20, 30);
  scene.ResetCamera();
  ExpectFramedOn(10, 20, 30);
  EXPECT_GT(Drawn(), 0);
}

TEST_P(CameraFiniteTest, WithoutAKeptCameraTheDefaultFramesTheScene)
{
  vtkRenderer* renderer = scene.GetRenderer();
  GetParam().breakIt(renderer);
  ASSERT_FALSE(IsFinite(renderer->GetActiveCamera()));
  EXPECT_TRUE(scene.KeepCameraFinite());
  EXPECT_TRUE(IsFinite(renderer->GetActiveCamera()));
  EXPECT_GT(Drawn(), 0);
}

INSTANTIATE_TEST_SUITE_P(Breaks, CameraFiniteTest, ::testing::ValuesIn(BrokenCameras),
                         [](const ::testing::TestParamInfo<BrokenCamera>& info)
                         { return std::string(info.param.name); });

} // namespace
