// How long the arrows of a solve are drawn on a unit cube, and what their name in the scene says
// of it: too short to see, they are lengthened until the longest reaches a tenth of the
// diagonal; too long, shortened to half of it; in between, drawn at their true length.
#include "Vtk/CVTKFemProjScene.h"
#include "tests/Vtk/ListedActors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkActorCollection.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CDOF.h"
#include "fe/CDataField.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "tests/Vtk/OffscreenWindow.h"
#include "tests/support/HexBlockProject.h"

namespace
{

using new_version::CVTKFemProjScene;

const std::string ArrowsName = "Displacement vector Arrows";
const double CubeDiagonal = std::sqrt(3.0);
// Corner (1, 1, 1) of the cube moves the most, corner (0, 1, 1) half as far, the rest not.
const std::size_t LongestNode = 7;
const std::size_t HalfNode = 6;
const double Direction[3] = {0.6, 0.0, 0.8};
const double FloatPrecision = 1e-6;

// The names the scene-object list shows that begin as the arrows' name.
std::vector<std::string> ListedArrows(CVTKScene& scene)
{
  std::vector<std::string> arrows;
  for (const std::string& name : ListedActors(scene))
  {
    if (name.compare(0, ArrowsName.size(), ArrowsName) == 0)
    {
      arrows.push_back(name);
    }
  }
  return arrows;
}

// How far the arrow drawn on each node reaches from it: the tip of VTK's arrow lies one drawn
// length along the vector, every other point of it nearer. The glyphs' points are floats.
std::vector<double> DrawnLengths(cVtkGlyph3D& arrows, const CFEMProject1& project)
{
  vtkGlyph3D* glyph = arrows.GetGlyphFilter();
  glyph->GeneratePointIdsOn();
  glyph->Update();
  vtkPolyData* drawn = glyph->GetOutput();
  vtkDataArray* ids = drawn->GetPointData()->GetArray(glyph->GetPointIdsName());
  std::vector<double> lengths(project.nodes.size(), 0.0);
  if (!ids)
  {
    ADD_FAILURE() << "the glyph filter gave no point ids";
    return lengths;
  }
  double p[3];
  for (vtkIdType i = 0; i < drawn->GetNumberOfPoints(); ++i)
  {
    const auto node = static_cast<std::size_t>(ids->GetTuple1(i));
    drawn->GetPoint(i, p);
    const CDenseMatrix& at = project.nodes.at(node)->coordinates;
    lengths[node] =
        std::max(lengths[node], std::hypot(p[0] - at(0, 0), p[1] - at(1, 0), p[2] - at(2, 0)));
  }
  return lengths;
}

void Move(CFEMProject1& project, std::size_t node, double length)
{
  for (int kind = 0; kind < 3; ++kind)
  {
    project.nodes[node]->FindDOF(kind)->solution = Direction[kind] * length;
  }
}

struct ArrowCase
{
  const char* name;
  // The largest displacement, of corner (1, 1, 1).
  double longest;
  // What the list shows after the arrows' name.
  const char* suffix;
  // The drawn length of the longest arrow, as a share of the diagonal: within [low, high].
  double low;
  double high;
};

void PrintTo(const ArrowCase& c, std::ostream* os)
{
  *os << c.name;
}

class ArrowLengthSceneTest : public ::testing::TestWithParam<ArrowCase>
{
};

TEST_P(ArrowLengthSceneTest, LongestArrowIsSeenAndTheListSaysTheFactor)
{
  const ArrowCase& c = GetParam();
  auto project = MakeHexBlock(1, 1, 1, 1);
  Move(*project, LongestNode, c.longest);
  Move(*project, HalfNode, c.longest / 2);

  OffscreenWindow w(160, 120);
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(project.get());
  scene.ShowDisplacements();

  cVtkGlyph3D* arrows = scene.GetFemView()->GetArrows();
  const std::string name = ArrowsName + c.suffix;
  EXPECT_EQ(arrows->Name, name);
  EXPECT_EQ(ListedArrows(scene), std::vector<std::string>{name});

  const std::vector<double> lengths = DrawnLengths(*arrows, *project);
  const double longest = lengths[LongestNode] / CubeDiagonal;
  EXPECT_GE(longest, c.low * (1 - FloatPrecision));
  EXPECT_LE(longest, c.high * (1 + FloatPrecision) + 1e-9);
  // All arrows by one factor: the half-length one stays half as long.
  EXPECT_NEAR(lengths[HalfNode], lengths[LongestNode] / 2, FloatPrecision * CubeDiagonal);
  // The factor the list says is the one drawn.
  if (*c.suffix)
  {
    const double said = std::strtod(c.suffix + 3, nullptr);
    EXPECT_NEAR(lengths[LongestNode] / (c.longest * said), 1.0, FloatPrecision);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displacements, ArrowLengthSceneTest,
    ::testing::Values(
        // 0.1 sqrt(3) / 0.001 = 173.2, said in two digits and applied as said.
        ArrowCase{"TooShortToSee", 1e-3, " x 170", 0.09, 0.1},
        ArrowCase{"FarTooShortToSquare", 1e-200, " x 1.7e+199", 0.09, 0.1},
        // 0.16 of the cube is 0.092 of its diagonal: a factor of 1.08 reads as none.
        ArrowCase{"NearlyLongEnough", 0.16, "", 0.16 / CubeDiagonal, 0.16 / CubeDiagonal},
        ArrowCase{"MidRangeAtTrueLength", 0.5, "", 0.5 / CubeDiagonal, 0.5 / CubeDiagonal},
        ArrowCase{"TooLongShortened", 100.0, "", 0.5, 0.5}, ArrowCase{"Zero", 0.0, "", 0.0, 0.0},
        // No finite factor lengthens the smallest double to a tenth of the diagonal.
        ArrowCase{"Subnormal", 5e-324, "", 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A three-component node field of the next project is drawn at its true length, under the
// plain name: the factor was the solve's.
TEST(ArrowLengthSceneTest, NextProjectDropsTheFactor)
{
  auto solved = MakeHexBlock(1, 1, 1, 1);
  Move(*solved, LongestNode, 1e-3);
  auto next = MakeHexBlock(1, 1, 1, 1);
  auto* field = new CDataField(static_cast<int>(next->nodes.size()), 3);
  field->name = "velocity";
  for (std::vector<double>& row : field->values)
  {
    row = {0.0, 0.0, 0.0};
  }
  field->values[LongestNode] = {0.0, 0.0, 0.5};
  next->nodeData.push_back(field);

  OffscreenWindow w(160, 120);
  CVTKFemProjScene scene;
  scene.SetRenderWindow(w.window);
  scene.SetFemProject(solved.get());
  scene.ShowDisplacements();
  ASSERT_NE(scene.GetFemView()->GetArrows()->Name, ArrowsName);

  scene.SetFemProject(next.get());
  cVtkGlyph3D* arrows = scene.GetFemView()->GetArrows();
  EXPECT_EQ(ListedArrows(scene), std::vector<std::string>{ArrowsName});
  EXPECT_NEAR(DrawnLengths(*arrows, *next)[LongestNode], 0.5, FloatPrecision);
}

} // namespace
