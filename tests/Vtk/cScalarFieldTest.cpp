/*
 * Exercises the contour, glyph and scalar-field view objects with GoogleTest against small
 * hand-built VTK data. Most tests build an object, feed it through a vtkTrivialProducer connected
 * to the object's input filter, update that filter alone and check its output. Others add the
 * object to a CVTKScene and check which props the renderer holds. The cScalarField tests follow
 * one lookup table from the field into its two contour children and its scalar bar. They also
 * check that a new scalar array moves the table range, the contour values and the bar title
 * together, and weak pointers check what each object releases when it goes out of scope.
 */
#include "Vtk/cScalarField.h"
#include "tests/Vtk/ContourValuesOf.h"

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkAlgorithmOutput.h>
#include <vtkArrowSource.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCellData.h>
#include <vtkContourFilter.h>
#include <vtkCubeSource.h>
#include <vtkDataSetSurfaceFilter.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkScalarBarWidget.h>
#include <vtkTrivialProducer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkWeakPointer.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkSurfaceContours.h"

namespace
{

// Builds a named double array holding the given values in order. An empty list gives an empty
// array that the caller fills afterwards, as MakeStrip does.
vtkSmartPointer<vtkDoubleArray> MakeScalars(const std::vector<double>& values,
                                            const char* name = "f")
{
  auto array = vtkSmartPointer<vtkDoubleArray>::New();
  array->SetName(name);
  for (double v : values)
  {
    array->InsertNextValue(v);
  }
  return array;
}

// A 4 x 1 strip of quads in the z = 0 plane whose point scalar is x (0 to 4).
vtkSmartPointer<vtkUnstructuredGrid> MakeStrip()
{
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  vtkNew<vtkPoints> points;
  auto scalars = MakeScalars({});
  // Points are numbered row by row as j * 5 + i, so the point above bottom point i is i + 5. The
  // scalar equals x, so contour positions can be checked against x.
  for (int j = 0; j <= 1; ++j)
  {
    for (int i = 0; i <= 4; ++i)
    {
      points->InsertNextPoint(i, j, 0.0);
      scalars->InsertNextValue(i);
    }
  }
  grid->SetPoints(points);
  for (vtkIdType i = 0; i < 4; ++i)
  {
    // Counter-clockwise quad i runs (i, 0), (i + 1, 0), (i + 1, 1), (i, 1); for i = 2 the ids are
    // 2, 3, 8, 7.
    const vtkIdType quad[4] = {i, i + 1, i + 6, i + 5};
    // 9 is the VTK_QUAD cell type, and 4 is the number of ids in the quad array.
    grid->InsertNextCell(9, 4, quad);
  }
  // Set as the active point scalars, so the contour filters downstream pick them up without naming
  // the array.
  grid->GetPointData()->SetScalars(scalars);
  return grid;
}

bool InRenderer(CVTKScene& scene, vtkProp* prop)
{
  // IsItemPresent returns the item's position plus one, or 0 when the item is absent, so the
  // comparison with 0 gives a plain bool.
  return scene.GetRenderer()->GetViewProps()->IsItemPresent(prop) != 0;
}

// One parameter set: the contour count, the scalar range, and the values both contour objects must
// produce, in order.
struct ValuesCase
{
  int count;
  double range[2];
  std::vector<double> expected;
};

class ContourValuesTest : public ::testing::TestWithParam<ValuesCase>
{
};

// The expected values are count values spaced evenly from range[0] to range[1] with both ends
// included. For count 3 on (-1, 1) the step is 2 / 2 = 1, giving -1, 0, 1. A count of 1 keeps only
// range[0], and a zero-width range repeats its one value count times.
TEST_P(ContourValuesTest, ContoursAndBandsSpanTheRangeBothEndsIncluded)
{
  const ValuesCase& c = GetParam();
  cVtkContours contours(c.count, c.range);
  cVtkSurfaceContours surface(c.count, c.range);
  const std::vector<double> lines = ValuesOf(contours.GetContourFilter());
  const std::vector<double> bands = ValuesOf(surface.GetBandFilter());
  ASSERT_EQ(lines.size(), c.expected.size());
  ASSERT_EQ(bands.size(), c.expected.size());
  for (std::size_t i = 0; i < c.expected.size(); ++i)
  {
    EXPECT_NEAR(lines[i], c.expected[i], 1e-12) << "value " << i;
    EXPECT_NEAR(bands[i], c.expected[i], 1e-12) << "value " << i;
  }

  // A new range replaces every value.
  const double shifted[2] = {c.range[0] + 10.0, c.range[1] + 10.0};
  // Keeping the count and shifting the range by 10 checks that SetRange recomputes every value
  // from the new range, not only the two ends.
  contours.SetRange(c.count, shifted);
  surface.SetRange(c.count, shifted);
  for (std::size_t i = 0; i < c.expected.size(); ++i)
  {
    EXPECT_NEAR(contours.GetContourFilter()->GetValue(static_cast<int>(i)), c.expected[i] + 10.0,
                1e-9);
    EXPECT_NEAR(surface.GetBandFilter()->GetValue(static_cast<int>(i)), c.expected[i] + 10.0, 1e-9);
  }
}

// The cases cover a unit step, a range across zero, a single contour, a zero-width range, and the
// two ends alone.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ContourValuesTest,
    ::testing::Values(ValuesCase{10, {0.0, 9.0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      ValuesCase{3, {-1.0, 1.0}, {-1.0, 0.0, 1.0}},
                      ValuesCase{1, {2.0, 5.0}, {2.0}},
                      ValuesCase{4, {7.5, 7.5}, {7.5, 7.5, 7.5, 7.5}},
                      ValuesCase{2, {-3.0, 6.0}, {-3.0, 6.0}}));

// Checks the wiring before any data arrives. The glyph filter is both the object's input and the
// mapper's producer, and the given source feeds the filter's port 1. Scalars are not coloured.
// Vector mode 0 and scale mode 1 with factor 1 orient and size each glyph by its point vector, as
// the bounds checked below confirm.
TEST(cVtkGlyph3DTest, GlyphsFollowPointVectorsFromTheGlyphSource)
{
  vtkNew<vtkCubeSource> cube;
  cVtkGlyph3D glyphs(cube);
  EXPECT_EQ(glyphs.Name, "");
  EXPECT_TRUE(glyphs.Visible);
  EXPECT_EQ(glyphs.GetGlyphSource(), cube.GetPointer());
  EXPECT_EQ(glyphs.GetInput(), glyphs.GetGlyphFilter());
  EXPECT_EQ(GetInputProducer(glyphs.GetMapper()), glyphs.GetGlyphFilter());
  ASSERT_EQ(glyphs.GetGlyphFilter()->GetNumberOfInputConnections(1), 1);
  EXPECT_EQ(glyphs.GetGlyphFilter()->GetInputConnection(1, 0)->GetProducer(), cube.GetPointer());
  EXPECT_EQ(glyphs.GetMapper()->GetScalarVisibility(), 0);
  EXPECT_EQ(glyphs.GetGlyphFilter()->GetVectorMode(), 0);
  EXPECT_EQ(glyphs.GetGlyphFilter()->GetScaleMode(), 1);
  EXPECT_DOUBLE_EQ(glyphs.GetGlyphFilter()->GetScaleFactor(), 1.0);
  EXPECT_TRUE(glyphs.IsValid());

  // Two points: a vector of length 2 along z at the origin, one of length 1 along x at (10, 0, 0).
  vtkNew<vtkPolyData> points;
  vtkNew<vtkPoints> xyz;
  xyz->InsertNextPoint(0.0, 0.0, 0.0);
  xyz->InsertNextPoint(10.0, 0.0, 0.0);
  points->SetPoints(xyz);
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetNumberOfComponents(3);
  vectors->InsertNextTuple3(0.0, 0.0, 2.0);
  vectors->InsertNextTuple3(1.0, 0.0, 0.0);
  points->GetPointData()->SetVectors(vectors);
  // A trivial producer turns the hand-built poly data into a pipeline source, so it can be
  // connected to the filter's input port.
  vtkNew<vtkTrivialProducer> producer;
  producer->SetOutput(points);
  ConnectAlgorithms(producer, glyphs.GetInput());

  vtkGlyph3D* filter = glyphs.GetGlyphFilter();
  filter->Update();
  vtkPolyData* output = filter->GetOutput();
  EXPECT_EQ(output->GetNumberOfPoints(), 2 * 24) << "one unit cube of 24 points per input point";
  double bounds[6];
  output->GetBounds(bounds);
  // Worked bounds: the unit cube at the origin, scaled by 2, spans -1 to 1 in x and z. The unit
  // cube at x = 10 spans 9.5 to 10.5, so x runs from -1 to 10.5.
  EXPECT_NEAR(bounds[0], -1.0, 1e-6) << "the first cube is scaled by 2";
  EXPECT_NEAR(bounds[1], 10.5, 1e-6) << "the second keeps unit size";
  EXPECT_NEAR(bounds[4], -1.0, 1e-6);
  EXPECT_NEAR(bounds[5], 1.0, 1e-6);
}

// Glyph points of cubes on (0, 0, 0) and (10, 0, 0) with the vectors (0, 0, 2 s) and (s, 0, 0),
// and a third vector (inf, 0, 0) at (5, 0, 0) when `withInfinite`.
std::vector<double> CubeGlyphPoints(double s, bool withInfinite)
{
  vtkNew<vtkCubeSource> cube;
  cVtkGlyph3D glyphs(cube);
  vtkNew<vtkPolyData> points;
  vtkNew<vtkPoints> xyz;
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetNumberOfComponents(3);
  xyz->InsertNextPoint(0.0, 0.0, 0.0);
  vectors->InsertNextTuple3(0.0, 0.0, 2.0 * s);
  xyz->InsertNextPoint(10.0, 0.0, 0.0);
  vectors->InsertNextTuple3(s, 0.0, 0.0);
  // The extra point at x = 5 lies between the other two, so the input's bounds and diagonal stay
  // the same whether or not it is present.
  if (withInfinite)
  {
    xyz->InsertNextPoint(5.0, 0.0, 0.0);
    vectors->InsertNextTuple3(std::numeric_limits<double>::infinity(), 0.0, 0.0);
  }
  points->SetPoints(xyz);
  points->GetPointData()->SetVectors(vectors);
  vtkNew<vtkTrivialProducer> producer;
  producer->SetOutput(points);
  ConnectAlgorithms(producer, glyphs.GetInput());
  glyphs.GetGlyphFilter()->Update();
  vtkPolyData* output = glyphs.GetGlyphFilter()->GetOutput();
  std::vector<double> coordinates;
  // Flattens the glyph points into x, y, z triples in output order, so two runs can be compared
  // coordinate by coordinate.
  for (vtkIdType i = 0; i < output->GetNumberOfPoints(); ++i)
  {
    double p[3];
    output->GetPoint(i, p);
    coordinates.insert(coordinates.end(), p, p + 3);
  }
  return coordinates;
}

// Beyond half the input's diagonal (5 here) the glyphs are shrunk alike, so that vectors of any
// finite size, 1e305 and those whose squares overflow among them, draw the glyphs of the vectors
// scaled until the longest is 5 long; an infinite vector alone is left out.
TEST(cVtkGlyph3DTest, LongVectorsOfAnyFiniteSizeGiveTheSameGlyphs)
{
  // With s = 2.5 the vectors are 5 and 2.5 long, and the longest sits exactly at half the diagonal
  // of 10. These glyphs therefore need no shrinking and serve as the expected points.
  const std::vector<double> reference = CubeGlyphPoints(2.5, false);
  ASSERT_EQ(reference.size(), 2u * 24u * 3u);
  // For s = 3 the longest vector is 6, and both vectors are scaled by 5 / 6, giving 5 and 2.5
  // again. From 1e200 up the squared lengths exceed the largest double, and 8e307 itself is close
  // to it, yet the same points must come out.
  for (double s : {3.0, 1e100, 1e154, 1e200, 1e305, 8e307})
  {
    for (bool withInfinite : {false, true})
    {
      const std::vector<double> glyphs = CubeGlyphPoints(s, withInfinite);
      // The point with the infinite vector must add no glyph, so the count matches the two-cube
      // reference in both passes.
      ASSERT_EQ(glyphs.size(), reference.size()) << s;
      for (std::size_t i = 0; i < glyphs.size(); ++i)
      {
        ASSERT_NEAR(glyphs[i], reference[i], 1e-5) << s << " coordinate " << i;
      }
    }
  }
}

// Built without a source, the object holds a plain vtkAlgorithm rather than null and leaves the
// filter's glyph port unconnected. The mapper is still wired to the glyph filter.
TEST(cVtkGlyph3DTest, WithoutGlyphSourceAPlaceholderStandsIn)
{
  cVtkGlyph3D glyphs;
  ASSERT_NE(glyphs.GetGlyphSource(), nullptr);
  EXPECT_STREQ(glyphs.GetGlyphSource()->GetClassName(), "vtkAlgorithm");
  EXPECT_EQ(glyphs.GetGlyphFilter()->GetNumberOfInputConnections(1), 0);
  EXPECT_EQ(GetInputProducer(glyphs.GetMapper()), glyphs.GetGlyphFilter());
}

// The weak pointers are set inside the scope and read after it. Each one turning null shows that
// the filter, the source and the actor were freed once the object and the local arrow source were
// gone.
TEST(cVtkGlyph3DTest, ReleasesFilterAndSourceWithIt)
{
  vtkWeakPointer<vtkGlyph3D> filter;
  vtkWeakPointer<vtkAlgorithm> source;
  vtkWeakPointer<vtkActor> actor;
  {
    vtkNew<vtkArrowSource> arrow;
    cVtkGlyph3D glyphs(arrow);
    filter = glyphs.GetGlyphFilter();
    source = glyphs.GetGlyphSource();
    actor = glyphs.GetActor();
  }
  EXPECT_EQ(filter, nullptr);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(actor, nullptr);
}

// Five contours on (0, 4) fall at 0, 1, 2, 3 and 4, the x positions of the strip's point columns.
// The mapper colours by scalar through the lookup table's own range rather than the data's.
TEST(cVtkContoursTest, DrawsIsoLinesColouredThroughTheTable)
{
  const double range[2] = {0.0, 4.0};
  cVtkContours contours(5, range);
  EXPECT_EQ(contours.GetInput(), contours.GetContourFilter());
  EXPECT_EQ(GetInputProducer(contours.GetMapper()), contours.GetContourFilter());
  EXPECT_EQ(contours.GetMapper()->GetScalarVisibility(), 1);
  EXPECT_EQ(contours.GetMapper()->GetUseLookupTableScalarRange(), 1);

  vtkNew<vtkTrivialProducer> producer;
  producer->SetOutput(MakeStrip());
  ConnectAlgorithms(producer, contours.GetInput());
  vtkContourFilter* filter = contours.GetContourFilter();
  filter->Update();
  vtkPolyData* lines = filter->GetOutput();
  // Values 1, 2 and 3 cross the strip as one segment each; 0 and 4 run along its ends.
  EXPECT_GE(lines->GetNumberOfLines(), 3);
  vtkDataArray* scalars = lines->GetPointData()->GetScalars();
  ASSERT_NE(scalars, nullptr);
  // Each output point carries its contour's value as scalar. On this strip, where the scalar
  // equals x, every point must therefore sit at x equal to its scalar.
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    double p[3];
    lines->GetPoint(i, p);
    EXPECT_NEAR(scalars->GetTuple1(i), p[0], 1e-6) << "a line of value v lies at x = v";
  }
}

// The banded filter reads the extracted outer surface. Its output port 0 feeds the band mapper and
// port 1, the contour edges, feeds the edge mapper. Both mappers use scalar mode 2, which reads
// cell data, but only the bands show scalars.
TEST(cVtkSurfaceContoursTest, BandsAndEdgesOfTheOuterSurface)
{
  const double range[2] = {0.0, 4.0};
  cVtkSurfaceContours surface(5, range);
  EXPECT_EQ(surface.Name, "");
  EXPECT_TRUE(surface.Visible);
  EXPECT_TRUE(surface.IsValid());
  EXPECT_EQ(surface.GetInput(), surface.GetSurfaceFilter());
  EXPECT_EQ(surface.GetBands()->Name, "Surface Contour Bands");
  EXPECT_EQ(surface.GetEdges()->Name, "Surface Contour Edges");

  vtkBandedPolyDataContourFilter* bands = surface.GetBandFilter();
  EXPECT_EQ(bands->GetScalarMode(), 1);
  EXPECT_EQ(bands->GetGenerateContourEdges(), 1);
  EXPECT_EQ(GetInputProducer(bands), surface.GetSurfaceFilter());

  vtkMapper* bandsMapper = surface.GetBands()->GetMapper();
  EXPECT_EQ(bandsMapper->GetScalarVisibility(), 1);
  EXPECT_EQ(bandsMapper->GetScalarMode(), 2);
  EXPECT_EQ(GetInputProducer(bandsMapper), bands);
  EXPECT_EQ(bandsMapper->GetInputConnection(0, 0)->GetIndex(), 0);

  vtkMapper* edgesMapper = surface.GetEdges()->GetMapper();
  EXPECT_EQ(edgesMapper->GetScalarVisibility(), 0);
  EXPECT_EQ(edgesMapper->GetScalarMode(), 2);
  EXPECT_EQ(GetInputProducer(edgesMapper), bands);
  EXPECT_EQ(edgesMapper->GetInputConnection(0, 0)->GetIndex(), 1) << "the contour edges";

  // Setting a table reaches only the band mapper. The edge mapper, which shows no scalars, keeps a
  // different table.
  vtkNew<vtkLookupTable> table;
  surface.SetLookupTable(table);
  EXPECT_EQ(bandsMapper->GetLookupTable(), table.GetPointer());
  EXPECT_EQ(bandsMapper->GetUseLookupTableScalarRange(), 1);
  EXPECT_NE(edgesMapper->GetLookupTable(), table.GetPointer());

  vtkNew<vtkTrivialProducer> producer;
  producer->SetOutput(MakeStrip());
  ConnectAlgorithms(producer, surface.GetInput());
  bands->Update();
  vtkPolyData* banded = bands->GetOutput();
  vtkDataArray* cellScalars = banded->GetCellData()->GetScalars();
  ASSERT_NE(cellScalars, nullptr);
  // The set collapses the many cells of each band to one value apiece.
  std::set<double> seen;
  for (vtkIdType i = 0; i < cellScalars->GetNumberOfTuples(); ++i)
  {
    seen.insert(cellScalars->GetTuple1(i));
  }
  // Every band's scalar is the middle of two adjacent contour values, and the four bands of the
  // strip appear.
  EXPECT_EQ(seen, (std::set<double>{0.5, 1.5, 2.5, 3.5}));
  EXPECT_GT(bands->GetContourEdgesOutput()->GetNumberOfLines(), 0);
}

// Adding the object puts two actors into the renderer in a fixed order, bands before edges, each
// registered under its child's name. Removing it takes both actors out and drops the names.
TEST(cVtkSurfaceContoursTest, EntersAndLeavesTheSceneAsBandsThenEdges)
{
  const double range[2] = {0.0, 1.0};
  cVtkSurfaceContours surface(3, range);
  CVTKScene scene;
  ASSERT_TRUE(scene.AddViewObject(&surface));
  vtkActor* bands = surface.GetBands()->GetActor();
  vtkActor* edges = surface.GetEdges()->GetActor();
  ASSERT_EQ(scene.GetRenderer()->GetViewProps()->GetNumberOfItems(), 2);
  EXPECT_EQ(scene.GetRenderer()->GetViewProps()->GetItemAsObject(0), bands);
  EXPECT_EQ(scene.GetRenderer()->GetViewProps()->GetItemAsObject(1), edges);
  EXPECT_EQ(*scene.GetObjectName(bands), "Surface Contour Bands");
  EXPECT_EQ(*scene.GetObjectName(edges), "Surface Contour Edges");

  ASSERT_TRUE(scene.RemoveViewObject(&surface));
  EXPECT_FALSE(InRenderer(scene, bands));
  EXPECT_FALSE(InRenderer(scene, edges));
  EXPECT_EQ(scene.GetObjectName(bands), nullptr);
}

TEST(cScalarFieldTest, BuildsColourMapContoursAndScalarBar)
{
  // The range comes from the data, minimum -2 and maximum 6, regardless of the order the values
  // are stored in.
  auto scalars = MakeScalars({3.0, -2.0, 6.0, 0.5});
  cScalarField field("temperature", scalars, 8);

  EXPECT_EQ(field.Name, "");
  EXPECT_EQ(field.GetTitle(), "temperature");
  EXPECT_EQ(field.GetScalars(), scalars.GetPointer());
  EXPECT_EQ(field.GetCount(), 8);
  EXPECT_DOUBLE_EQ(field.GetRange()[0], -2.0);
  EXPECT_DOUBLE_EQ(field.GetRange()[1], 6.0);
  EXPECT_EQ(field.GetInput(), nullptr) << "the field feeds nothing";

  // This one table is shared by the field, both contour children and the scalar bar, as the checks
  // below confirm.
  vtkLookupTable* table = field.GetLookupTable();
  EXPECT_DOUBLE_EQ(table->GetRange()[0], -2.0);
  EXPECT_DOUBLE_EQ(table->GetRange()[1], 6.0);
  // Hues run from about 0.667 down to 0, blue to red, so entry 0 has red 0 and blue 1, and entry 7
  // the reverse.
  EXPECT_NEAR(table->GetHueRange()[0], 0.66667, 1e-5) << "blue at the minimum";
  EXPECT_DOUBLE_EQ(table->GetHueRange()[1], 0.0) << "red at the maximum";
  EXPECT_EQ(table->GetNumberOfColors(), 8);
  // The table is usable as it stands (the scalar bar reads it without building it): eight
  // entries from blue to red.
  ASSERT_EQ(table->GetNumberOfTableValues(), 8);
  double first[4];
  double last[4];
  table->GetTableValue(0, first);
  table->GetTableValue(7, last);
  EXPECT_DOUBLE_EQ(first[0], 0.0);
  EXPECT_DOUBLE_EQ(first[2], 1.0);
  EXPECT_DOUBLE_EQ(last[0], 1.0);
  EXPECT_DOUBLE_EQ(last[2], 0.0);

  ASSERT_NE(field.GetContours(), nullptr);
  ASSERT_NE(field.GetSurfaceContours(), nullptr);
  EXPECT_EQ(field.GetContours()->Name, "Contours");
  EXPECT_EQ(field.GetSurfaceContours()->Name, "Surface Contours");
  const std::vector<cVtkAbstractViewObject*> children = {field.GetContours(),
                                                         field.GetSurfaceContours()};
  EXPECT_EQ(field.GetChildren(), children);
  // With 8 colours on (-2, 6), each colour spans (6 - -2) / 8 = 1. That puts nine contour values
  // on the colour boundaries, one more than the colour count.
  const std::vector<double> lines = ValuesOf(field.GetContours()->GetContourFilter());
  const std::vector<double> bands = ValuesOf(field.GetSurfaceContours()->GetBandFilter());
  // On the table's colour boundaries: -2 + i (6 - -2) / 8.
  ASSERT_EQ(lines.size(), 9u);
  ASSERT_EQ(bands.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i)
  {
    EXPECT_NEAR(lines[i], -2.0 + static_cast<double>(i), 1e-12);
    EXPECT_NEAR(bands[i], lines[i], 1e-12);
  }
  EXPECT_EQ(field.GetContours()->GetMapper()->GetLookupTable(), table);
  EXPECT_EQ(field.GetSurfaceContours()->GetBands()->GetMapper()->GetLookupTable(), table);

  // The bar's representation starts at (0.9, 0.02) and spans 0.1 by 0.75 of the viewport. With
  // auto-orient off, it stays vertical.
  vtkScalarBarActor* bar = field.GetScalarBarActor();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar, field.GetScalarBarWidget()->GetScalarBarActor());
  EXPECT_STREQ(bar->GetTitle(), "temperature");
  EXPECT_EQ(bar->GetLookupTable(), table);
  EXPECT_EQ(bar->GetTextPosition(), 0);
  EXPECT_EQ(bar->GetNumberOfLabels(), 9) << "a label on every colour boundary";
  EXPECT_DOUBLE_EQ(bar->GetHeight(), 0.95);
  vtkScalarBarRepresentation* representation =
      field.GetScalarBarWidget()->GetScalarBarRepresentation();
  ASSERT_NE(representation, nullptr);
  EXPECT_DOUBLE_EQ(representation->GetPosition()[0], 0.9);
  EXPECT_DOUBLE_EQ(representation->GetPosition()[1], 0.02);
  EXPECT_DOUBLE_EQ(representation->GetPosition2()[0], 0.1);
  EXPECT_DOUBLE_EQ(representation->GetPosition2()[1], 0.75);
  EXPECT_FALSE(representation->GetAutoOrient());
  EXPECT_EQ(bar->GetOrientation(), VTK_ORIENT_VERTICAL);
  EXPECT_EQ(field.GetScalarBarWidget()->GetEnabled(), 0) << "enabled only in a scene";
}

// A constant array gives a zero-width range, so every contour and band value, and both ends of the
// table range, equal that constant.
TEST(cScalarFieldTest, ConstantScalarsPutEveryContourOnTheValue)
{
  cScalarField field("c", MakeScalars({4.25, 4.25, 4.25}), 8);
  for (double v : ValuesOf(field.GetContours()->GetContourFilter()))
  {
    EXPECT_DOUBLE_EQ(v, 4.25);
  }
  for (double v : ValuesOf(field.GetSurfaceContours()->GetBandFilter()))
  {
    EXPECT_DOUBLE_EQ(v, 4.25);
  }
  EXPECT_DOUBLE_EQ(field.GetLookupTable()->GetRange()[0], 4.25);
  EXPECT_DOUBLE_EQ(field.GetLookupTable()->GetRange()[1], 4.25);
}

// New scalars recompute the range, the table range and the contour values, while the colour count
// and hues stay. For (0.5, 0, 2.5) the range is 0 to 2.5, and the nine values step by 2.5 / 8 =
// 0.3125. The bar takes the new title, but GetTitle keeps the one passed at construction.
TEST(cScalarFieldTest, ScalarsOfAnotherRangeMoveValuesAndRenameTheBar)
{
  cScalarField field("temperature", MakeScalars({0.0, 100.0}), 8);
  auto magnitudes = MakeScalars({0.5, 0.0, 2.5}, "Displacement magnitude");
  field.SetScalars(magnitudes, "Displacement magnitude");

  EXPECT_EQ(field.GetScalars(), magnitudes.GetPointer());
  EXPECT_DOUBLE_EQ(field.GetRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(field.GetRange()[1], 2.5);
  EXPECT_DOUBLE_EQ(field.GetLookupTable()->GetRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(field.GetLookupTable()->GetRange()[1], 2.5);
  EXPECT_NEAR(field.GetLookupTable()->GetHueRange()[0], 0.66667, 1e-5) << "hues stay";
  EXPECT_EQ(field.GetLookupTable()->GetNumberOfColors(), 8);
  const std::vector<double> lines = ValuesOf(field.GetContours()->GetContourFilter());
  const std::vector<double> bands = ValuesOf(field.GetSurfaceContours()->GetBandFilter());
  ASSERT_EQ(lines.size(), 9u);
  ASSERT_EQ(bands.size(), 9u);
  EXPECT_DOUBLE_EQ(lines.front(), 0.0);
  EXPECT_DOUBLE_EQ(lines.back(), 2.5);
  EXPECT_DOUBLE_EQ(bands.back(), 2.5);
  EXPECT_STREQ(field.GetScalarBarActor()->GetTitle(), "Displacement magnitude");
  EXPECT_EQ(field.GetTitle(), "temperature") << "the stored title stays";

  // A null array is kept but changes nothing else.
  field.SetScalars(nullptr, "ignored");
  EXPECT_EQ(field.GetScalars(), nullptr);
  EXPECT_DOUBLE_EQ(field.GetLookupTable()->GetRange()[1], 2.5);
  EXPECT_STREQ(field.GetScalarBarActor()->GetTitle(), "Displacement magnitude");
}

// A null array at construction builds no contours, bar or children, only the lookup table. The
// scene accepts such a field yet adds no props to the renderer, and scalars given later still set
// the range.
TEST(cScalarFieldTest, WithoutScalarsThereIsNothingToShow)
{
  cScalarField field("none", nullptr, 8);
  EXPECT_EQ(field.GetContours(), nullptr);
  EXPECT_EQ(field.GetSurfaceContours(), nullptr);
  EXPECT_EQ(field.GetScalarBarWidget(), nullptr);
  EXPECT_EQ(field.GetScalarBarActor(), nullptr);
  EXPECT_TRUE(field.GetChildren().empty());
  ASSERT_NE(field.GetLookupTable(), nullptr);

  CVTKScene scene;
  EXPECT_TRUE(scene.AddViewObject(&field));
  EXPECT_EQ(scene.GetRenderer()->GetViewProps()->GetNumberOfItems(), 0);
  EXPECT_TRUE(scene.RemoveViewObject(&field));
  field.SetScalars(MakeScalars({1.0, 2.0}), "late");
  EXPECT_DOUBLE_EQ(field.GetRange()[1], 2.0);
}

// Without a render window the scene leaves the bar widget disabled and without an interactor. In a
// scene whose window has an interactor, adding the field hands the widget that interactor, enables
// it and puts its representation in the renderer.
TEST(cScalarFieldTest, SceneEnablesTheBarOnlyWithAnInteractor)
{
  auto scalars = MakeScalars({0.0, 1.0});
  cScalarField field("f", scalars, 8);
  vtkScalarBarWidget* bar = field.GetScalarBarWidget();

  CVTKScene windowless;
  ASSERT_TRUE(windowless.AddViewObject(&field));
  EXPECT_EQ(bar->GetEnabled(), 0);
  EXPECT_EQ(bar->GetInteractor(), nullptr);
  EXPECT_TRUE(InRenderer(windowless, field.GetContours()->GetActor()));
  ASSERT_TRUE(windowless.RemoveViewObject(&field));

  vtkNew<vtkRenderWindow> window;
  // Off-screen rendering lets the window and interactor exist without a visible window.
  window->SetOffScreenRendering(1);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  CVTKScene scene;
  scene.SetRenderWindow(window);
  // Two rounds check that removal disables the widget and clears its interactor in a way that lets
  // a second add enable it again.
  for (int round = 0; round < 2; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(scene.AddViewObject(&field));
    EXPECT_EQ(bar->GetInteractor(), interactor.GetPointer());
    EXPECT_EQ(bar->GetEnabled(), 1);
    EXPECT_TRUE(InRenderer(scene, bar->GetRepresentation()));
    EXPECT_TRUE(InRenderer(scene, field.GetContours()->GetActor()));
    EXPECT_TRUE(InRenderer(scene, field.GetSurfaceContours()->GetBands()->GetActor()));
    EXPECT_TRUE(InRenderer(scene, field.GetSurfaceContours()->GetEdges()->GetActor()));
    EXPECT_EQ(*scene.GetObjectName(field.GetContours()->GetActor()), "Contours");

    ASSERT_TRUE(scene.RemoveViewObject(&field));
    EXPECT_EQ(bar->GetEnabled(), 0);
    EXPECT_EQ(bar->GetInteractor(), nullptr);
    EXPECT_FALSE(InRenderer(scene, bar->GetRepresentation()));
    EXPECT_FALSE(InRenderer(scene, field.GetContours()->GetActor()));
    EXPECT_FALSE(InRenderer(scene, field.GetSurfaceContours()->GetBands()->GetActor()));
  }
}

// While the field is hidden, the scene refuses it. A parent holding the field's contour children
// then still puts none of their actors in the renderer. Once the field is visible again, the
// parent brings the actors in and the field itself is accepted.
TEST(cScalarFieldTest, HiddenFieldKeepsItsContoursOutOfAParent)
{
  cScalarField field("f", MakeScalars({0.0, 1.0}), 8);
  cVtkViewObject parent;
  parent.AddChild(field.GetContours());
  parent.AddChild(field.GetSurfaceContours());
  CVTKScene scene;

  field.SetVisible(false);
  EXPECT_FALSE(field.Visible);
  EXPECT_FALSE(scene.AddViewObject(&field));
  ASSERT_TRUE(scene.AddViewObject(&parent));
  EXPECT_FALSE(InRenderer(scene, field.GetContours()->GetActor()));
  EXPECT_FALSE(InRenderer(scene, field.GetSurfaceContours()->GetBands()->GetActor()));
  ASSERT_TRUE(scene.RemoveViewObject(&parent));

  field.SetVisible(true);
  ASSERT_TRUE(scene.AddViewObject(&parent));
  EXPECT_TRUE(InRenderer(scene, field.GetContours()->GetActor()));
  EXPECT_TRUE(InRenderer(scene, field.GetSurfaceContours()->GetEdges()->GetActor()));
  EXPECT_TRUE(scene.AddViewObject(&field)) << "a visible field enters again";
  ASSERT_TRUE(scene.RemoveViewObject(&field));
  scene.RemoveViewObject(&parent);
}

// Attaching hands the mapper the field's own table, so a surface drawn elsewhere uses the same
// colours and range. A null mapper is passed afterwards, with nothing checked after that call.
TEST(cScalarFieldTest, AttachToMapperColoursItThroughTheTable)
{
  cScalarField field("f", MakeScalars({0.0, 1.0}), 8);
  vtkNew<vtkPolyDataMapper> mapper;
  field.AttachToMapper(mapper);
  EXPECT_EQ(mapper->GetLookupTable(), field.GetLookupTable());
  field.AttachToMapper(nullptr);
}

// After the field's scope ends, its table, bar widget and both child actors are gone. The caller's
// array is back to one reference, the local smart pointer, so the field holds no reference to it
// once destroyed.
TEST(cScalarFieldTest, ReleasesTableBarAndContoursWithIt)
{
  vtkWeakPointer<vtkLookupTable> table;
  vtkWeakPointer<vtkScalarBarWidget> bar;
  vtkWeakPointer<vtkActor> contours;
  vtkWeakPointer<vtkActor> bands;
  auto scalars = MakeScalars({0.0, 1.0});
  {
    cScalarField field("f", scalars, 8);
    table = field.GetLookupTable();
    bar = field.GetScalarBarWidget();
    contours = field.GetContours()->GetActor();
    bands = field.GetSurfaceContours()->GetBands()->GetActor();
  }
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(bar, nullptr);
  EXPECT_EQ(contours, nullptr);
  EXPECT_EQ(bands, nullptr);
  EXPECT_EQ(scalars->GetReferenceCount(), 1) << "the scalars are not the field's";
}

} // namespace
