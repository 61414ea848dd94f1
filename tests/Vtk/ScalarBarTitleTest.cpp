// The scalar bar's title keeps one readable size for short and long names and small, large and
// narrow windows, and stays whole inside the view, clear of its sides; one wider than the view
// begins clear of the left side. Each image is written to render_images/ for a look.
#include "Vtk/cScalarField.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <vtkCoordinate.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkTextActor.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/cVtkScalarBarActor.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/Vtk/RenderImages.h"

namespace
{

// Clear pixels kept at least between the title and the view's sides.
const int MarginPixels = 4;

struct TitleCase
{
  const char* name;
  const char* title;
  int width;
  int height;
  // A title wider than the view starts a margin inside its left side, where it is read from,
  // and is cut by the right side.
  bool widerThanView = false;
};

void PrintTo(const TitleCase& c, std::ostream* out)
{
  *out << c.name;
}

class ScalarBarTitleTest : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(ScalarBarTitleTest, TitleKeepsOneReadableSizeInsideTheView)
{
  const TitleCase& c = GetParam();
  auto scalars = vtkSmartPointer<vtkDoubleArray>::New();
  scalars->SetName(c.title);
  for (double v : {0.0, 0.104, 0.728})
  {
    scalars->InsertNextValue(v);
  }
  cScalarField field(c.title, scalars, 8);

  OffscreenWindow offscreen(c.width, c.height);
  vtkRenderWindow* window = offscreen.window;
  CVTKScene scene;
  scene.GetRenderer()->SetBackground(0.5, 0.7, 0.8);
  scene.SetRenderWindow(window);
  ASSERT_TRUE(scene.AddViewObject(&field));
  window->Render();

  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputConnection(grab->GetOutputPort());
  writer->SetFileName(
      (RenderImageDirectory() / ("scalar_bar_title_" + std::string(c.name) + ".png")).c_str());
  writer->Write();

  auto* bar = cVtkScalarBarActor::SafeDownCast(field.GetScalarBarActor());
  ASSERT_NE(bar, nullptr);
  EXPECT_STREQ(bar->GetTitle(), c.title);
  // The text's box around its anchor, moved to where the bar put the anchor.
  double box[4];
  vtkTextActor* title = bar->GetTitleActor();
  title->GetBoundingBox(scene.GetRenderer(), box);
  const int* anchor = title->GetPositionCoordinate()->GetComputedViewportValue(scene.GetRenderer());
  for (int i = 0; i < 4; ++i)
  {
    box[i] += anchor[i / 2];
  }
  const double titleWidth = box[1] - box[0];
  const double titleHeight = box[3] - box[2];
  SCOPED_TRACE("title box x " + std::to_string(box[0]) + ".." + std::to_string(box[1]) + ", y " +
               std::to_string(box[2]) + ".." + std::to_string(box[3]));
  // Above the text of the window's widgets, well below the bar's height.
  EXPECT_GE(titleHeight, 12.0);
  EXPECT_LE(titleHeight, 20.0);
  // About 9 pixels a letter: the title is not squeezed to the bar's width.
  EXPECT_GE(titleWidth, 6.0 * static_cast<double>(std::string(c.title).size()));

  // Wholly inside the view with a margin, above the colours, ending near the bar's right edge.
  int barRect[4];
  bar->GetScalarBarRect(barRect, scene.GetRenderer());
  const int barRight = barRect[0] + barRect[2];
  const int barTop = barRect[1] + barRect[3];
  EXPECT_GE(box[0], MarginPixels);
  EXPECT_LE(box[3], static_cast<double>(c.height) - MarginPixels);
  EXPECT_GE(box[2], static_cast<double>(barTop) - 1.0);
  if (c.widerThanView)
  {
    EXPECT_GT(titleWidth, static_cast<double>(c.width));
    EXPECT_LE(box[0], 4.0 * MarginPixels);
  }
  else
  {
    EXPECT_LE(box[1], static_cast<double>(c.width) - MarginPixels);
    EXPECT_NEAR(box[1], barRight, 16.0);
  }

  // And drawn there: white letters inside the box, none of them in the margins, where a letter
  // cut by the view's edge would reach.
  vtkUnsignedCharArray* rgb =
      vtkUnsignedCharArray::SafeDownCast(grab->GetOutput()->GetPointData()->GetScalars());
  int white = 0;
  int inkLeft = c.width;
  int inkRight = -1;
  for (int y = std::max(0, static_cast<int>(box[2])); y < std::min(c.height, int(box[3])); ++y)
  {
    for (int x = 0; x < c.width; ++x)
    {
      const vtkIdType p = static_cast<vtkIdType>(y) * c.width + x;
      if (rgb->GetTypedComponent(p, 0) > 230 && rgb->GetTypedComponent(p, 1) > 230 &&
          rgb->GetTypedComponent(p, 2) > 230)
      {
        ++white;
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    }
  }
  EXPECT_GT(white, 10);
  SCOPED_TRACE("letters drawn from x " + std::to_string(inkLeft) + " to " +
               std::to_string(inkRight));
  EXPECT_GE(inkLeft, MarginPixels);
  EXPECT_GE(inkLeft, box[0] - 1.0);
  EXPECT_LE(inkRight, box[1] + 1.0);
  if (!c.widerThanView)
  {
    EXPECT_LT(inkRight, c.width - MarginPixels);
  }
  ASSERT_TRUE(scene.RemoveViewObject(&field));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ScalarBarTitleTest,
    ::testing::Values(
        TitleCase{"OneLetterSmall", "T", 400, 300}, TitleCase{"OneLetterLarge", "T", 1200, 900},
        TitleCase{"OneLetterScreen", "T", 1280, 1024}, TitleCase{"UnitScreen", "x_mm", 1280, 1024},
        TitleCase{"UnitLargeScreen", "x_mm", 1600, 1200},
        TitleCase{"LongSmall", "Displacement magnitude", 400, 300},
        TitleCase{"LongLarge", "Displacement magnitude", 1200, 900},
        TitleCase{"LongScreen", "Displacement magnitude", 1280, 1024},
        TitleCase{"LongLargeScreen", "Displacement magnitude", 1600, 1200},
        TitleCase{"LongNarrow", "Displacement magnitude", 240, 600},
        TitleCase{"WordLowWide", "temperature", 900, 240},
        TitleCase{"WiderThanTheView", "Displacement magnitude of every node of the model", 240, 600,
                  true}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

} // namespace
