/*
 * Checks that cVtkFiniteGlyph3D, given points carrying vectors from length 2 up to near the
 * largest double, puts a copy of a unit x-segment at each point, turned along the point's vector
 * and left one unit long. Each parameter case passes a lambda that sets one unscaled way of
 * glyphing on the vtkGlyph3D interface. The test builds the input points and vectors and the
 * segment source, applies that setting after the vector mode, updates, and then compares each
 * glyph's two output points with the point and with the point plus the unit vector.
 */
#include "Vtk/Filters/cVtkFiniteGlyph3D.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkDoubleArray.h>
#include <vtkLineSource.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace
{

struct Arrow
{
  double at[3];
  double vector[3];
};

struct UnscaledCase
{
  const char* name;
  // Sets a way of glyphing that does not scale by the vectors' lengths.
  std::function<void(vtkGlyph3D*)> configure;
};

void PrintTo(const UnscaledCase& c, std::ostream* out)
{
  *out << c.name;
}

class FiniteGlyph3DUnscaled : public testing::TestWithParam<UnscaledCase>
{
};

// Glyphs that are not scaled by their vectors keep their own size and point along the vectors,
// for vectors of any finite length: those whose squares overflow a double among them.
TEST_P(FiniteGlyph3DUnscaled, GlyphsOfUnitSizePointAlongVectorsOfAnyLength)
{
  // Three of these vectors have a sum of squares beyond the largest double, about 1.8e308: 1e200
  // squared is 1e400, 3e300 squared is 9e600, and 4e307 squared is 1.6e615. The pair of 1e160
  // components gives 2e320.
  const std::vector<Arrow> arrows = {{{0.0, 0.0, 0.0}, {0.0, 2.0, 0.0}},
                                     {{5.0, 0.0, 0.0}, {0.0, 1e200, 0.0}},
                                     {{0.0, 5.0, 0.0}, {0.0, 0.0, -3e300}},
                                     {{5.0, 5.0, 0.0}, {-1e160, 1e160, 0.0}},
                                     {{0.0, 0.0, 5.0}, {4e307, 0.0, 0.0}}};
  vtkNew<vtkPolyData> input;
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetNumberOfComponents(3);
  for (const Arrow& a : arrows)
  {
    points->InsertNextPoint(a.at);
    vectors->InsertNextTuple(a.vector);
  }
  input->SetPoints(points);
  input->GetPointData()->SetVectors(vectors);
  // A unit segment along x, from the point on.
  vtkNew<vtkLineSource> segment;
  segment->SetPoint1(0.0, 0.0, 0.0);
  segment->SetPoint2(1.0, 0.0, 0.0);

  vtkNew<cVtkFiniteGlyph3D> glyphs;
  glyphs->SetInputData(input);
  glyphs->SetSourceConnection(segment->GetOutputPort());
  glyphs->SetVectorModeToUseVector();
  // Runs after SetVectorModeToUseVector, so that each case changes only how glyphs are scaled.
  GetParam().configure(glyphs);
  glyphs->Update();

  vtkPolyData* output = glyphs->GetOutput();
  // The loop below relies on glyph i owning output points 2i and 2i+1, in the input's point order.
  ASSERT_EQ(output->GetNumberOfPoints(), 2 * static_cast<vtkIdType>(arrows.size()));
  for (std::size_t i = 0; i < arrows.size(); ++i)
  {
    const Arrow& a = arrows[i];
    // The three-argument std::hypot gives a finite length for every vector here. For example {0,
    // 2, 0} at the origin gives length 2, so the segment is expected to end at (0, 1, 0).
    const double length = std::hypot(a.vector[0], a.vector[1], a.vector[2]);
    double start[3];
    double end[3];
    output->GetPoint(2 * static_cast<vtkIdType>(i), start);
    output->GetPoint(2 * static_cast<vtkIdType>(i) + 1, end);
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(start[k], a.at[k], 1e-6) << "glyph " << i << " starts on its point";
      EXPECT_NEAR(end[k], a.at[k] + a.vector[k] / length, 1e-6)
          << "glyph " << i << " is one long along its vector";
    }
  }
}

// The input has no scalars array, so in the last case scaling by scalar has no values to scale
// with.
INSTANTIATE_TEST_SUITE_P(Modes, FiniteGlyph3DUnscaled,
                         testing::Values(UnscaledCase{"ScalingOff",
                                                      [](vtkGlyph3D* g) { g->ScalingOff(); }},
                                         UnscaledCase{"DataScalingOff", [](vtkGlyph3D* g)
                                                      { g->SetScaleModeToDataScalingOff(); }},
                                         UnscaledCase{"ByScalarWithoutScalars", [](vtkGlyph3D* g)
                                                      { g->SetScaleModeToScaleByScalar(); }}),
                         [](const testing::TestParamInfo<UnscaledCase>& info)
                         { return std::string(info.param.name); });

} // namespace
