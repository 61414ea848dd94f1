// Engineering data opened in the main window as a user opens it: a temperature in kelvin and an
// acoustic pressure in pascals, far from zero, and the cube solved under a load of 1e308. The
// scalar bar tells every label apart, the bands take every colour, the huge solution shows its
// arrows; screenshots go beside the test program.
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkScalarBarActor.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "gui/cKorvanModelVTK.h"
#include "gui/cKorvanVtkWindow.h"
#include "import/CreateFileCreator.h"
#include "tests/Vtk/CapturedVtkOutput.h"
#include "tests/gui/TestWindow.h"
#include "tests/gui/WindowTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCamera.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkGlyph3D.h>
#include <vtkLookupTable.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

class EngineeringFieldsWindowTest : public WindowTest<TestWindow>
{
protected:
  void Open(const std::string& file, int fileType)
  {
    const std::string path = std::string(KORVAN_TEST_DATA) + "/" + file;
    ASSERT_NO_THROW(window->loadFemData(path.c_str(), fileType));
    ASSERT_NE(window->GetModel()->GetProject(), nullptr);
    window->UpdateModelView();
    QApplication::processEvents();
  }

  cScalarField* Field() const { return window->GetScene()->GetFemView()->GetScalarField(); }

  std::vector<std::string> Labels() const
  {
    auto* bar = cVtkScalarBarActor::SafeDownCast(Field()->GetScalarBarActor());
    return bar ? bar->GetLabelTexts() : std::vector<std::string>{};
  }

  // The colours the bands are drawn in, through the field's table.
  std::size_t BandColours() const
  {
    vtkPolyData* bands = Field()->GetSurfaceContours()->GetBandFilter()->GetOutput();
    vtkDataArray* scalars = bands->GetCellData()->GetScalars();
    std::set<std::vector<int>> colours;
    for (vtkIdType i = 0; scalars && i < scalars->GetNumberOfTuples(); ++i)
    {
      const unsigned char* rgb = Field()->GetLookupTable()->MapValue(scalars->GetTuple1(i));
      colours.insert({rgb[0], rgb[1], rgb[2]});
    }
    return colours.size();
  }

  void Save(const char* name)
  {
    const QString shot = QString("EngineeringFields_%1.png").arg(name);
    EXPECT_TRUE(window->grab().toImage().save(shot)) << shot.toStdString();
  }
};

// A label on each of the nine colour boundaries of the eight colours.
void ExpectDistinctNeighbours(const std::vector<std::string>& labels)
{
  ASSERT_EQ(labels.size(), 9u);
  for (std::size_t i = 1; i < labels.size(); ++i)
  {
    EXPECT_NE(labels[i - 1], labels[i]) << "labels " << i - 1 << " and " << i;
  }
}

TEST_F(EngineeringFieldsWindowTest, KelvinFieldShowsDistinctLabelsOnTheColourBoundaries)
{
  CapturedVtkOutput output;
  Open("gmsh/hex_kelvin.msh", GmshFileType);
  ASSERT_NE(Field(), nullptr);
  // 293.15 + 0.0625 i, each to the hundredth.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"293.15", "293.21", "293.27", "293.34", "293.40",
                                                "293.46", "293.52", "293.59", "293.65"}));
  EXPECT_EQ(BandColours(), 8u);
  Save("kelvin");
  EXPECT_EQ(output.Text(), "");
}

TEST_F(EngineeringFieldsWindowTest, PascalFieldTakesEveryBandColour)
{
  CapturedVtkOutput output;
  Open("gmsh/hex_pascal.msh", GmshFileType);
  ASSERT_NE(Field(), nullptr);
  EXPECT_EQ(BandColours(), 8u);
  ExpectDistinctNeighbours(Labels());
  EXPECT_EQ(Labels().front(), "101325.000");
  EXPECT_EQ(Labels().back(), "101325.010");
  Save("pascal");
  EXPECT_EQ(output.Text(), "");
}

TEST_F(EngineeringFieldsWindowTest, CubeUnderALoadOf1e308ShowsLabelsAndArrows)
{
  Open("native/cube_load_1e308.txt", NativeFileType);
  window->solve();
  QApplication::processEvents();
  ASSERT_NE(Field(), nullptr);
  EXPECT_EQ(Field()->GetTitle(), "Displacement magnitude");
  const double* range = Field()->GetLookupTable()->GetRange();
  EXPECT_EQ(range[0], 0.0);
  EXPECT_NEAR(range[1] / 1e305, std::sqrt(1.125), 1e-9);
  const std::vector<std::string> labels = Labels();
  ExpectDistinctNeighbours(labels);
  EXPECT_EQ(labels.back(), "1.06e+305");
  EXPECT_EQ(BandColours(), 8u);

  cVtkGlyph3D* arrows = window->GetScene()->GetFemView()->GetArrows();
  ASSERT_TRUE(arrows->Visible);
  vtkPolyData* glyphs = arrows->GetGlyphFilter()->GetOutput();
  ASSERT_GT(glyphs->GetNumberOfPoints(), 0);
  // Eight arrows, four of them of no length; the rest inside twice the cube.
  double bounds[6];
  glyphs->GetBounds(bounds);
  for (double b : bounds)
  {
    EXPECT_TRUE(std::isfinite(b));
    EXPECT_LE(std::abs(b), 2.0);
  }
  // From aside, where the arrows, which point up, show their length.
  vtkCamera* camera = window->GetScene()->GetRenderer()->GetActiveCamera();
  camera->Elevation(-60.0);
  camera->Azimuth(30.0);
  window->GetScene()->GetRenderer()->ResetCamera();
  window->UpdateModelView();
  QApplication::processEvents();
  Save("cube_1e308");
}

} // namespace
