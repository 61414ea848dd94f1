/*
 * Tests cVtkPlaneClipperClbk, a VTK command that owns a vtkPlane and a vtkClipDataSet that uses
 * that plane as its clip function. Attach makes the command an InteractionEvent observer of an
 * implicit plane widget and copies the widget's plane immediately. Each later InteractionEvent
 * from the widget copies its origin and normal again. The tests clip a one-hexahedron brick and
 * compare the bounds of the cells kept. They also check that callers other than a plane widget
 * change nothing, and that the clipper and plane are released with the command.
 */
#include "Vtk/cVtkPlaneClipperClbk.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

#include <vtkCellType.h>
#include <vtkClipDataSet.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkUnstructuredGrid.h>
#include <vtkWeakPointer.h>

namespace
{

using Vec3 = std::array<double, 3>;
using Bounds = std::array<double, 6>;

// One hexahedron over [0,2] x [0,1] x [0,1].
vtkSmartPointer<vtkUnstructuredGrid> MakeBrick()
{
  vtkNew<vtkPoints> points;
  // Corners follow VTK's hexahedron order: the bottom face around, then the top face above it.
  const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0},
                                {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
  for (const auto& c : corners)
  {
    points->InsertNextPoint(c);
  }
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->SetPoints(points);
  const vtkIdType ids[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  grid->InsertNextCell(VTK_HEXAHEDRON, 8, ids);
  return grid;
}

// The widget placed on the brick as the scene places it.
vtkSmartPointer<vtkImplicitPlaneWidget> MakeWidget()
{
  auto widget = vtkSmartPointer<vtkImplicitPlaneWidget>::New();
  // PlaceWidget scales the given bounds by this factor about their centre, so the widget's box
  // encloses the whole brick.
  widget->SetPlaceFactor(1.25);
  double bounds[6] = {0, 2, 0, 1, 0, 1};
  widget->PlaceWidget(bounds);
  return widget;
}

// Over the cells only: the clip filter passes every input point on, used or not.
Bounds ClippedBounds(cVtkPlaneClipperClbk* callback)
{
  // The clipper only executes on demand; changing the plane just marks it modified.
  callback->GetClipper()->Update();
  vtkUnstructuredGrid* output = callback->GetClipper()->GetOutput();
  // Bounds start inverted so that the first cell replaces them; with no cells they stay inverted.
  Bounds b = {1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
  for (vtkIdType c = 0; c < output->GetNumberOfCells(); ++c)
  {
    double cell[6];
    output->GetCellBounds(c, cell);
    for (int i = 0; i < 6; i += 2)
    {
      b[i] = std::min(b[i], cell[i]);
      b[i + 1] = std::max(b[i + 1], cell[i + 1]);
    }
  }
  return b;
}

void ExpectBounds(const Bounds& actual, const Bounds& expected)
{
  for (int i = 0; i < 6; ++i)
  {
    // The tolerance allows for the new points interpolated where the plane cuts the cell.
    EXPECT_NEAR(actual[i], expected[i], 1e-6) << "bound " << i;
  }
}

void ExpectPlane(vtkPlane* plane, const Vec3& origin, const Vec3& normal)
{
  for (int i = 0; i < 3; ++i)
  {
    // The plane values are copied, not computed, so they must match almost exactly.
    EXPECT_NEAR(plane->GetOrigin()[i], origin[i], 1e-12) << "origin " << i;
    EXPECT_NEAR(plane->GetNormal()[i], normal[i], 1e-12) << "normal " << i;
  }
}

TEST(cVtkPlaneClipperClbkTest, ClipsByItsOwnPlane)
{
  auto callback = vtk::TakeSmartPointer(cVtkPlaneClipperClbk::New());
  ASSERT_NE(callback->GetPlane(), nullptr);
  ASSERT_NE(callback->GetClipper(), nullptr);
  // The clipper must use the very plane the command owns, so that moving the plane moves the cut.
  EXPECT_EQ(callback->GetClipper()->GetClipFunction(), callback->GetPlane());
  EXPECT_STREQ(callback->GetClassName(), "cVtkPlaneClipperClbk");
  EXPECT_TRUE(callback->IsA("vtkCommand"));
}

TEST(cVtkPlaneClipperClbkTest, AttachObservesInteractionAndTakesThePlaneAtOnce)
{
  auto callback = vtk::TakeSmartPointer(cVtkPlaneClipperClbk::New());
  callback->GetClipper()->SetInputData(MakeBrick());
  // VTK's default plane (z = 0, normal +z) keeps the whole brick.
  ExpectBounds(ClippedBounds(callback), {0, 2, 0, 1, 0, 1});

  auto widget = MakeWidget();
  widget->SetOrigin(1.5, 0.5, 0.5);
  widget->SetNormal(1, 0, 0);
  // vtkClipDataSet keeps the side where the plane function is positive, the side the normal points
  // to, so a normal of +x at x = 1.5 keeps x from 1.5 to 2.
  callback->Attach(widget);
  // Only InteractionEvent is observed; ending a drag triggers nothing further.
  EXPECT_TRUE(widget->HasObserver(vtkCommand::InteractionEvent, callback));
  EXPECT_FALSE(widget->HasObserver(vtkCommand::WarningEvent, callback));
  EXPECT_FALSE(widget->HasObserver(vtkCommand::EndInteractionEvent, callback));
  ExpectPlane(callback->GetPlane(), {1.5, 0.5, 0.5}, {1, 0, 0});
  ExpectBounds(ClippedBounds(callback), {1.5, 2, 0, 1, 0, 1});
}

struct DragCase
{
  Vec3 origin;
  Vec3 normal;
  Bounds kept;
};

TEST(cVtkPlaneClipperClbkTest, EveryInteractionStepMovesTheCut)
{
  auto callback = vtk::TakeSmartPointer(cVtkPlaneClipperClbk::New());
  callback->GetClipper()->SetInputData(MakeBrick());
  auto widget = MakeWidget();
  callback->Attach(widget);

  // Each row gives an origin, a normal and the box that should remain. For example, the second
  // row's normal -x at x = 0.5 keeps x from 0 to 0.5.
  const DragCase steps[] = {
      {{1.5, 0.5, 0.5}, {1, 0, 0}, {1.5, 2, 0, 1, 0, 1}},
      {{0.5, 0.5, 0.5}, {-1, 0, 0}, {0, 0.5, 0, 1, 0, 1}},
      {{1.0, 0.5, 0.25}, {0, 0, 1}, {0, 2, 0, 1, 0.25, 1}},
      {{1.0, 0.75, 0.5}, {0, -1, 0}, {0, 2, 0, 0.75, 0, 1}},
  };
  for (const DragCase& step : steps)
  {
    widget->SetOrigin(step.origin[0], step.origin[1], step.origin[2]);
    widget->SetNormal(step.normal[0], step.normal[1], step.normal[2]);
    // Invoking the event on the widget makes the widget the caller, just as a real drag would.
    widget->InvokeEvent(vtkCommand::InteractionEvent);
    ExpectPlane(callback->GetPlane(), step.origin, step.normal);
    ExpectBounds(ClippedBounds(callback), step.kept);
  }
}

TEST(cVtkPlaneClipperClbkTest, CallersOtherThanAPlaneWidgetAreIgnored)
{
  auto callback = vtk::TakeSmartPointer(cVtkPlaneClipperClbk::New());
  callback->GetClipper()->SetInputData(MakeBrick());
  callback->GetPlane()->SetOrigin(0.5, 0, 0);
  callback->GetPlane()->SetNormal(1, 0, 0);
  ExpectBounds(ClippedBounds(callback), {0.5, 2, 0, 1, 0, 1});
  // The clipper's modification time shows whether the ignored calls touched the clipper at all.
  const vtkMTimeType before = callback->GetClipper()->GetMTime();

  vtkNew<vtkSphereSource> other;
  // A sphere source stands in as a caller that is not a plane widget.
  other->AddObserver(vtkCommand::InteractionEvent, callback);
  other->InvokeEvent(vtkCommand::InteractionEvent);
  // A null caller must be ignored in the same way.
  callback->Execute(nullptr, vtkCommand::InteractionEvent, nullptr);

  EXPECT_EQ(callback->GetClipper()->GetMTime(), before);
  ExpectPlane(callback->GetPlane(), {0.5, 0, 0}, {1, 0, 0});
  ExpectBounds(ClippedBounds(callback), {0.5, 2, 0, 1, 0, 1});
}

TEST(cVtkPlaneClipperClbkTest, ReleasesClipperAndPlaneWithItself)
{
  // Weak pointers become null when their object is destroyed, so they show that the command held
  // the last references.
  vtkWeakPointer<vtkClipDataSet> clipper;
  vtkWeakPointer<vtkPlane> plane;
  {
    auto callback = vtk::TakeSmartPointer(cVtkPlaneClipperClbk::New());
    clipper = callback->GetClipper();
    plane = callback->GetPlane();
    ASSERT_NE(clipper, nullptr);
    ASSERT_NE(plane, nullptr);
  }
  // The test took no references of its own, so destroying the command must have destroyed both.
  EXPECT_EQ(clipper, nullptr);
  EXPECT_EQ(plane, nullptr);
}

} // namespace
