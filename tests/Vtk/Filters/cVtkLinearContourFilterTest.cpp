/*
 * Compares cVtkLinearContourFilter with the stock vtkContourFilter on unstructured grids built
 * over the unit cube. MakeGrid makes the grids from tetrahedra or hexahedra, boundary triangles
 * and optional detached triangles. They carry a "Temperature" field, either x or the distance from
 * kCentre, and a three-component "Displacement" array. Plain and Linear run the same Contour
 * helper on either filter, so both get the same input and values. Fast-path cases accept a
 * different cell order and kept collapsed triangles, so they compare counts, total area and
 * length, array names and per-point scalars, planes, displacements and normals. The superclass
 * cases and stock processing require identical points, connectivity and arrays.
 */
#include "Vtk/Filters/cVtkLinearContourFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellType.h>
#include <vtkContourFilter.h>
#include <vtkDataArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

namespace
{

using Point = std::array<double, 3>;
using GridPtr = vtkSmartPointer<vtkUnstructuredGrid>;

// X makes each contour the plane x = value. Distance makes each one a sphere piece about kCentre.
enum class Field
{
  X,
  Distance
};

// The largest Distance value is at corner (1, 1, 1), sqrt(0.81 + 0.64 + 0.49), about 1.393.
constexpr Point kCentre = {0.1, 0.2, 0.3};

struct GridShape
{
  // False leaves only 2-D cells, whose contours are lines; the superclass cases use this.
  bool solids = true;
  bool boundaryTriangles = true;
  // A triangulated square beside the block, at x in [2, 3]: contour values there miss the solids.
  bool detachedTriangles = false;
  Field field = Field::X;
  // With VTK_INT the stored field is the value times 8, rounded (see where Temperature is filled).
  int scalarType = VTK_DOUBLE;
  // Cells along each side of the cube.
  int n = 4;
  // Hexahedra in place of the six tetrahedra of each cell.
  bool hexahedra = false;
};

// A unit cube of n x n x n cells, each split into six tetrahedra, with the two triangles of each
// outer square as 2-D cells; "Temperature" is the field, "Displacement" rides along.
GridPtr MakeGrid(const GridShape& shape)
{
  const int n = shape.n;
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  // Lattice index with i fastest and rows of n + 1. For n = 4, point (1, 2, 3) is 1 + 5 * (2 + 5 *
  // 3) = 86.
  auto id = [n](int i, int j, int k) { return vtkIdType(i + (n + 1) * (j + (n + 1) * k)); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        points->InsertNextPoint(double(i) / n, double(j) / n, double(k) / n);

  auto grid = GridPtr::New();
  grid->SetPoints(points);
  // Bit 0 adds 1 to i, bit 1 adds 1 to j and bit 2 adds 1 to k, so bits 0 and 7 are opposite
  // corners of cell (i, j, k).
  auto corner = [&](int i, int j, int k, int bits)
  { return id(i + (bits & 1), j + ((bits >> 1) & 1), k + (bits >> 2)); };
  // The six orderings of the three axes. Each tetrahedron walks from corner 0 to corner 7 one axis
  // at a time, so the six share the main diagonal and together fill the cell.
  const int axes[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
  // The shape flags sit in the loop condition, so a flag that is off runs the loop zero times.
  for (int k = 0; shape.solids && shape.hexahedra && k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
      {
        // VTK's hexahedron order takes one face round (bits 0, 1, 3, 2) and then the opposite face
        // in the same turn (4, 5, 7, 6).
        const vtkIdType ids[8] = {corner(i, j, k, 0), corner(i, j, k, 1), corner(i, j, k, 3),
                                  corner(i, j, k, 2), corner(i, j, k, 4), corner(i, j, k, 5),
                                  corner(i, j, k, 7), corner(i, j, k, 6)};
        grid->InsertNextCell(VTK_HEXAHEDRON, 8, ids);
      }
  for (int k = 0; shape.solids && !shape.hexahedra && k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        for (const auto& a : axes)
        {
          const int first = 1 << a[0];
          vtkIdType ids[4] = {corner(i, j, k, 0), corner(i, j, k, first),
                              corner(i, j, k, first | (1 << a[1])), corner(i, j, k, 7)};
          // Axis permutations of odd parity give left-handed tetrahedra.
          if ((a[0] + 1) % 3 != a[1])
            std::swap(ids[1], ids[2]);
          grid->InsertNextCell(VTK_TETRA, 4, ids);
        }
  // Each outer square split along the diagonal its tetrahedra use.
  for (int axis = 0; shape.boundaryTriangles && axis < 3; ++axis)
    for (int side : {0, n})
      for (int u = 0; u < n; ++u)
        for (int v = 0; v < n; ++v)
        {
          // Maps (du, dv) to the lattice id on the face where the coordinate along axis equals
          // side. u runs along the next axis and v along the one after, cyclically.
          auto at = [&](int du, int dv)
          {
            int c[3];
            c[axis] = side;
            c[(axis + 1) % 3] = u + du;
            c[(axis + 2) % 3] = v + dv;
            return id(c[0], c[1], c[2]);
          };
          // Both triangles share the diagonal from at(0, 0) to at(1, 1).
          const vtkIdType first[3] = {at(0, 0), at(1, 0), at(1, 1)};
          const vtkIdType second[3] = {at(0, 0), at(1, 1), at(0, 1)};
          grid->InsertNextCell(VTK_TRIANGLE, 3, first);
          grid->InsertNextCell(VTK_TRIANGLE, 3, second);
        }
  if (shape.detachedTriangles)
  {
    // The detached points follow the cube's lattice, so their ids start at base. They lie at y =
    // -1 with x from 2 to 3, so with the X field the value 2.6 cuts only these triangles and 0.6
    // only the cube.
    const vtkIdType base = points->GetNumberOfPoints();
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        points->InsertNextPoint(2.0 + double(i) / n, -1.0, double(j) / n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
      {
        // c is the square's lower corner in a row stride of n + 1, and c + n + 2 is its opposite
        // corner.
        const vtkIdType c = base + i + (n + 1) * j;
        const vtkIdType first[3] = {c, c + 1, c + n + 2};
        const vtkIdType second[3] = {c, c + n + 2, c + n + 1};
        grid->InsertNextCell(VTK_TRIANGLE, 3, first);
        grid->InsertNextCell(VTK_TRIANGLE, 3, second);
      }
  }

  // CreateDataArray hands back a new reference, which TakeSmartPointer adopts without adding
  // another.
  vtkSmartPointer<vtkDataArray> temperature =
      vtk::TakeSmartPointer(vtkDataArray::CreateDataArray(shape.scalarType));
  temperature->SetName("Temperature");
  // Sized after every point, the detached ones included, is in place.
  temperature->SetNumberOfTuples(points->GetNumberOfPoints());
  vtkSmartPointer<vtkDataArray> displacement =
      vtk::TakeSmartPointer(vtkDataArray::CreateDataArray(VTK_DOUBLE));
  displacement->SetName("Displacement");
  displacement->SetNumberOfComponents(3);
  displacement->SetNumberOfTuples(points->GetNumberOfPoints());
  for (vtkIdType p = 0; p < points->GetNumberOfPoints(); ++p)
  {
    Point x;
    points->GetPoint(p, x.data());
    const double distance = std::sqrt((x[0] - kCentre[0]) * (x[0] - kCentre[0]) +
                                      (x[1] - kCentre[1]) * (x[1] - kCentre[1]) +
                                      (x[2] - kCentre[2]) * (x[2] - kCentre[2]));
    // Integer scalars are scaled so that contour values between them stay meaningful.
    const double value = shape.field == Field::X ? x[0] : distance;
    // For VTK_INT with n = 4 the nodes x = 0, 0.25, ..., 1 store 0, 2, 4, 6, 8. The superclass
    // values 2.5 and 5.5 then fall strictly between nodes.
    temperature->SetComponent(p, 0, shape.scalarType == VTK_INT ? std::round(value * 8) : value);
    // The x component is 2x, so a point on the contour x = value should carry 2 * value after
    // interpolation, which the fast-path test checks.
    displacement->SetTuple3(p, 2 * x[0], x[1] - x[2], 1.0);
  }
  grid->GetPointData()->SetScalars(temperature);
  grid->GetPointData()->AddArray(displacement);
  return grid;
}

// Contour values given either as an evenly spaced run for GenerateValues or one by one.
struct Values
{
  std::vector<double> list;
  bool generate;
};

// GenerateValues uses only the count and the first and last entries. For example {0.3, 0.55, 0.8}
// yields 0.3, 0.55 and 0.8 evenly spaced; the inner entries serve only the later checks.
void SetValues(vtkContourFilter* filter, const Values& values)
{
  if (values.generate)
  {
    filter->GenerateValues(static_cast<int>(values.list.size()), values.list.front(),
                           values.list.back());
    return;
  }
  // Values go in as listed, so {0.8, 0.3, 0.62} stays unsorted.
  for (std::size_t i = 0; i < values.list.size(); ++i)
    filter->SetValue(static_cast<int>(i), values.list[i]);
}

// Both filters go through this same sequence. The returned smart pointer keeps a reference to the
// output, so the output stays valid after the caller's vtkNew releases the filter.
vtkSmartPointer<vtkPolyData> Contour(vtkContourFilter* filter, vtkUnstructuredGrid* grid,
                                     const Values& values)
{
  filter->SetInputData(grid);
  SetValues(filter, values);
  filter->Update();
  return filter->GetOutput();
}

vtkSmartPointer<vtkPolyData> Plain(vtkUnstructuredGrid* grid, const Values& values)
{
  vtkNew<vtkContourFilter> filter;
  return Contour(filter, grid, values);
}

vtkSmartPointer<vtkPolyData> Linear(vtkUnstructuredGrid* grid, const Values& values)
{
  vtkNew<cVtkLinearContourFilter> filter;
  return Contour(filter, grid, values);
}

Point At(vtkPolyData* data, vtkIdType id)
{
  Point p;
  data->GetPoint(id, p.data());
  return p;
}

double Distance(const Point& a, const Point& b)
{
  return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                   (b[2] - a[2]) * (b[2] - a[2]));
}

// Fans the polygon from its first vertex and adds half the cross-product length of each triangle.
// A unit square gives 0.5 + 0.5 = 1; fewer than three ids give 0.
double PolygonArea(vtkPolyData* data, vtkIdType count, const vtkIdType* ids)
{
  double area = 0;
  const Point a = At(data, ids[0]);
  for (vtkIdType k = 1; k + 1 < count; ++k)
  {
    const Point b = At(data, ids[k]), c = At(data, ids[k + 1]);
    const Point u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Point v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    area += 0.5 * Distance({0, 0, 0}, {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                       u[0] * v[1] - u[1] * v[0]});
  }
  return area;
}

// Total polygon area and line length: the same surface and curves however they are cut into
// cells, and blind to the zero-area triangles one filter keeps and the other drops.
struct Measure
{
  double area = 0;
  double length = 0;
};

// Lines are summed segment by segment, so a polyline and the same path split into lines measure
// alike.
Measure MeasureOf(vtkPolyData* data)
{
  Measure m;
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  vtkCellArray* polys = data->GetPolys();
  for (polys->InitTraversal(); polys->GetNextCell(count, ids);)
    m.area += PolygonArea(data, count, ids);
  vtkCellArray* lines = data->GetLines();
  for (lines->InitTraversal(); lines->GetNextCell(count, ids);)
    for (vtkIdType k = 0; k + 1 < count; ++k)
      m.length += Distance(At(data, ids[k]), At(data, ids[k + 1]));
  return m;
}

// Sorted, so that the order in which a filter adds arrays does not matter.
std::vector<std::string> ArrayNames(vtkPolyData* data)
{
  std::vector<std::string> names;
  for (int a = 0; a < data->GetPointData()->GetNumberOfArrays(); ++a)
    names.push_back(data->GetPointData()->GetArrayName(a));
  std::sort(names.begin(), names.end());
  return names;
}

// The points that shading uses: those of polygons with an area. Points of lines or of collapsed
// triangles alone carry no normal to check.
std::vector<bool> OnDrawnPolygon(vtkPolyData* data)
{
  // Indexed by output point id; points used only by lines or collapsed polygons stay false.
  std::vector<bool> on(static_cast<std::size_t>(data->GetNumberOfPoints()), false);
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  vtkCellArray* polys = data->GetPolys();
  for (polys->InitTraversal(); polys->GetNextCell(count, ids);)
    if (PolygonArea(data, count, ids) > 1e-12)
      for (vtkIdType k = 0; k < count; ++k)
        on[static_cast<std::size_t>(ids[k])] = true;
  return on;
}

vtkIdType DrawnPolygons(vtkPolyData* data)
{
  vtkIdType drawn = 0;
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  vtkCellArray* polys = data->GetPolys();
  for (polys->InitTraversal(); polys->GetNextCell(count, ids);)
    drawn += PolygonArea(data, count, ids) > 1e-12 ? 1 : 0;
  return drawn;
}

// Index of the closest entry; ties go to the first. values must not be empty.
std::size_t Nearest(const std::vector<double>& values, double v)
{
  return static_cast<std::size_t>(std::min_element(values.begin(), values.end(),
                                                   [v](double a, double b)
                                                   { return std::abs(a - v) < std::abs(b - v); }) -
                                  values.begin());
}

// Which contour values the output has points at.
std::vector<bool> ValuesPresent(vtkPolyData* data, const std::vector<double>& values)
{
  std::vector<bool> present(values.size(), false);
  vtkDataArray* scalars = data->GetPointData()->GetScalars();
  // With no scalars array every entry stays false.
  for (vtkIdType p = 0; scalars && p < data->GetNumberOfPoints(); ++p)
    present[Nearest(values, scalars->GetComponent(p, 0))] = true;
  return present;
}

struct MixedCase
{
  const char* name;
  GridShape grid;
  Values values;
};

void PrintTo(const MixedCase& c, std::ostream* os)
{
  *os << c.name;
}

GridShape Shaped(Field field, int scalarType)
{
  GridShape shape;
  shape.field = field;
  shape.scalarType = scalarType;
  return shape;
}

// Enough tetrahedra that the threaded passes split the cells over many blocks.
GridShape Fine()
{
  // 24^3 cells times 6 gives 82944 tetrahedra.
  GridShape shape = Shaped(Field::Distance, VTK_DOUBLE);
  shape.n = 24;
  return shape;
}

// Hexahedra, like tetrahedra, go to VTK's threaded filter, their boundary triangles to
// vtkContourFilter.
GridShape Hexahedra(bool boundaryTriangles)
{
  GridShape shape = Shaped(Field::Distance, VTK_DOUBLE);
  shape.hexahedra = true;
  shape.boundaryTriangles = boundaryTriangles;
  return shape;
}

GridShape Detached()
{
  // Keeps the default X field, so the detached triangles at x 2..3 extend the field's range beyond
  // the cube's.
  GridShape shape;
  shape.boundaryTriangles = false;
  shape.detachedTriangles = true;
  return shape;
}

GridShape WithoutTriangles()
{
  GridShape shape;
  shape.boundaryTriangles = false;
  return shape;
}

// Grids with linear solids take the threaded path, with or without other cells beside them. An
// empty list stands for five values over the field's range, as the scene asks for them.
const MixedCase kMixedCases[] = {
    {"OnlyTetrahedra", WithoutTriangles(), {{0.3, 0.55, 0.8}, true}},
    {"OnlyTetrahedraThroughNodes", WithoutTriangles(), {{0.25, 0.5}, false}},
    {"XDoubleGenerated", Shaped(Field::X, VTK_DOUBLE), {{0.3, 0.55, 0.8}, true}},
    {"XFloatSetOneByOne", Shaped(Field::X, VTK_FLOAT), {{0.8, 0.3, 0.62}, false}},
    {"XDoubleThroughNodes", Shaped(Field::X, VTK_DOUBLE), {{0.25, 0.5}, false}},
    {"XDoubleOverRange", Shaped(Field::X, VTK_DOUBLE), {{}, true}},
    {"DistanceDoubleSetOneByOne", Shaped(Field::Distance, VTK_DOUBLE), {{0.5, 0.9}, false}},
    {"DistanceFloatGenerated", Shaped(Field::Distance, VTK_FLOAT), {{0.4, 0.7, 1.0}, true}},
    {"DistanceDoubleOverRange", Shaped(Field::Distance, VTK_DOUBLE), {{}, true}},
    {"FineDistanceOverRange", Fine(), {{}, true}},
    {"HexahedraWithTriangles", Hexahedra(true), {{0.4, 0.7, 1.0}, true}},
    {"HexahedraOnly", Hexahedra(false), {{}, true}},
    {"DetachedValueOnSolidsOnly", Detached(), {{0.6}, false}},
    {"DetachedValueOnTrianglesOnly", Detached(), {{2.6}, false}},
    {"DetachedValuesOnBoth", Detached(), {{0.6, 2.6}, false}},
};

class cVtkLinearContourFilterFastPath : public ::testing::TestWithParam<MixedCase>
{
};

} // namespace

TEST_P(cVtkLinearContourFilterFastPath, MatchesContourFilter)
{
  const MixedCase& c = GetParam();
  GridPtr grid = MakeGrid(c.grid);
  Values values = c.values;
  // An empty list becomes five values from range[0] to range[1] inclusive. The X field's range [0,
  // 1] gives 0, 0.25, 0.5, 0.75 and 1.
  if (values.list.empty())
  {
    double range[2];
    grid->GetPointData()->GetScalars()->GetRange(range);
    for (int i = 0; i < 5; ++i)
      values.list.push_back(range[0] + i * (range[1] - range[0]) / 4);
  }
  // The stock filter's output is the reference for every check below.
  vtkSmartPointer<vtkPolyData> expected = Plain(grid, values);
  vtkSmartPointer<vtkPolyData> actual = Linear(grid, values);
  ASSERT_GT(expected->GetNumberOfCells(), 0);

  EXPECT_EQ(actual->GetNumberOfLines(), expected->GetNumberOfLines());
  // Neither kind of cell here contours to vertices, so any vert cell would be extra.
  EXPECT_EQ(actual->GetNumberOfVerts(), 0);
  // vtkContourGrid drops the triangles that collapse where the surface passes through a node;
  // the threaded filter keeps them, so only the triangles with an area are counted.
  EXPECT_EQ(DrawnPolygons(actual), DrawnPolygons(expected));
  const Measure want = MeasureOf(expected);
  const Measure got = MeasureOf(actual);
  EXPECT_NEAR(got.area, want.area, 1e-6 * std::max(1.0, want.area));
  EXPECT_NEAR(got.length, want.length, 1e-6 * std::max(1.0, want.length));
  EXPECT_EQ(ArrayNames(actual), ArrayNames(expected));

  vtkDataArray* scalars = actual->GetPointData()->GetScalars();
  ASSERT_NE(scalars, nullptr);
  EXPECT_STREQ(scalars->GetName(), "Temperature");
  vtkDataArray* displacement = actual->GetPointData()->GetArray("Displacement");
  ASSERT_NE(displacement, nullptr);
  // Contours of 2-D cells alone are lines, which neither filter gives normals.
  vtkDataArray* normals = actual->GetPointData()->GetArray("Normals");
  // Normals are required only when the reference has polygons. The array must then cover every
  // output point.
  if (expected->GetNumberOfPolys() > 0)
  {
    ASSERT_NE(normals, nullptr);
    ASSERT_EQ(normals->GetNumberOfComponents(), 3);
    ASSERT_EQ(normals->GetNumberOfTuples(), actual->GetNumberOfPoints());
  }
  // Counted, so that a fault reads as one line with its first point.
  const std::vector<bool> onPolygon = OnDrawnPolygon(actual);
  vtkIdType offValue = 0, offPlane = 0, wrongDisplacement = 0, notUnit = 0, uphill = 0;
  vtkIdType firstOffValue = -1, firstOffPlane = -1, firstWrongDisplacement = -1, firstNotUnit = -1,
            firstUphill = -1;
  // Increments the counter n and records p as the first offender on the first increment.
  auto count = [](vtkIdType& n, vtkIdType& first, vtkIdType p)
  {
    if (n++ == 0)
      first = p;
  };
  for (vtkIdType p = 0; p < actual->GetNumberOfPoints(); ++p)
  {
    Point x;
    actual->GetPoint(p, x.data());
    const double scalar = scalars->GetComponent(p, 0);
    // The contour value the point belongs to is the one nearest its scalar. A point farther than
    // 1e-6 from every value is counted.
    const double value = values.list[Nearest(values.list, scalar)];
    if (std::abs(scalar - value) > 1e-6)
      count(offValue, firstOffValue, p);
    // For the X field each point must lie on its plane. For example, the value 0.5 needs x = 0.5.
    if (c.grid.field == Field::X && std::abs(x[0] - value) > 1e-6)
      count(offPlane, firstOffPlane, p);
    if (c.grid.field == Field::X && std::abs(displacement->GetComponent(p, 0) - 2 * value) > 1e-6)
      count(wrongDisplacement, firstWrongDisplacement, p);
    double n[3] = {0, 0, 0};
    if (normals)
      normals->GetTuple(p, n);
    if (onPolygon[std::size_t(p)] &&
        std::abs(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) - 1) > 1e-4)
      count(notUnit, firstNotUnit, p);
    // Consistently oriented triangles average to normals along the gradient, towards the lower
    // scalars as VTK's contour filters give them; triangles facing both ways would tilt or
    // cancel them.
    const Point radial = {x[0] - kCentre[0], x[1] - kCentre[1], x[2] - kCentre[2]};
    // Downhill is -x for the X field, and minus the unit radial direction from kCentre for
    // Distance. Plane normals must be within 0.999 of it, while sphere normals only need to exceed
    // 0.5.
    const double along = c.grid.field == Field::X
                             ? -n[0]
                             : -(n[0] * radial[0] + n[1] * radial[1] + n[2] * radial[2]) /
                                   Distance({0, 0, 0}, radial);
    if (normals && onPolygon[std::size_t(p)] && along < (c.grid.field == Field::X ? 0.999 : 0.5))
      count(uphill, firstUphill, p);
  }
  EXPECT_EQ(offValue, 0) << "scalar off every contour value, first at point " << firstOffValue;
  EXPECT_EQ(offPlane, 0) << "point off the plane x = value, first " << firstOffPlane;
  EXPECT_EQ(wrongDisplacement, 0) << "displacement not interpolated, first at point "
                                  << firstWrongDisplacement;
  EXPECT_EQ(notUnit, 0) << "polygon point whose normal is not of unit length, first "
                        << firstNotUnit << " of " << actual->GetNumberOfPoints();
  EXPECT_EQ(uphill, 0) << "polygon point whose normal does not point down the field, first "
                       << firstUphill;
  // Both outputs must have points at the same contour values, e.g. both missing 2.6 when it cuts
  // no cell.
  EXPECT_EQ(ValuesPresent(actual, values.list), ValuesPresent(expected, values.list));
}

INSTANTIATE_TEST_SUITE_P(, cVtkLinearContourFilterFastPath, ::testing::ValuesIn(kMixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace
{

GridShape WithoutSolids()
{
  // Only boundary triangles remain, so the contours are lines alone.
  GridShape shape;
  shape.solids = false;
  return shape;
}

// On the integer array the field is 8 x, rounded.
const MixedCase kSuperclassCases[] = {
    {"OnlyTriangles", WithoutSolids(), {{0.3, 0.62}, false}},
    {"IntegerScalars", Shaped(Field::X, VTK_INT), {{2.5, 5.5}, false}},
};

class cVtkLinearContourFilterSuperclass : public ::testing::TestWithParam<MixedCase>
{
};

// ExportLegacyFormat writes each cell as its count followed by its ids, in one array whose order
// can be compared.
vtkSmartPointer<vtkIdTypeArray> Connectivity(vtkCellArray* cells)
{
  auto legacy = vtkSmartPointer<vtkIdTypeArray>::New();
  cells->ExportLegacyFormat(legacy);
  return legacy;
}

// Compares exactly, component by component: flat index i is tuple i / components, component i %
// components.
bool SameValues(vtkDataArray* a, vtkDataArray* b)
{
  if (a->GetNumberOfTuples() != b->GetNumberOfTuples() ||
      a->GetNumberOfComponents() != b->GetNumberOfComponents())
    return false;
  for (vtkIdType i = 0; i < a->GetNumberOfValues(); ++i)
    if (a->GetComponent(i / a->GetNumberOfComponents(),
                        static_cast<int>(i % a->GetNumberOfComponents())) !=
        b->GetComponent(i / b->GetNumberOfComponents(),
                        static_cast<int>(i % b->GetNumberOfComponents())))
      return false;
  return true;
}

// The same points, cells and point data in the same order.
void ExpectSameOutputExactly(vtkPolyData* expected, vtkPolyData* actual)
{
  ASSERT_GT(expected->GetNumberOfCells(), 0);
  ASSERT_EQ(actual->GetNumberOfPoints(), expected->GetNumberOfPoints());
  // Point coordinates must match bit for bit, in the same order.
  EXPECT_TRUE(SameValues(actual->GetPoints()->GetData(), expected->GetPoints()->GetData()));
  EXPECT_TRUE(SameValues(Connectivity(actual->GetLines()), Connectivity(expected->GetLines())));
  EXPECT_TRUE(SameValues(Connectivity(actual->GetPolys()), Connectivity(expected->GetPolys())));
  ASSERT_EQ(ArrayNames(actual), ArrayNames(expected));
  for (const std::string& name : ArrayNames(expected))
    EXPECT_TRUE(SameValues(actual->GetPointData()->GetArray(name.c_str()),
                           expected->GetPointData()->GetArray(name.c_str())))
        << name;
}

} // namespace

// Without solids, or with integer scalars, the filter must give the stock output exactly.
TEST_P(cVtkLinearContourFilterSuperclass, GivesContourFilterOutputExactly)
{
  const MixedCase& c = GetParam();
  GridPtr grid = MakeGrid(c.grid);
  ExpectSameOutputExactly(Plain(grid, c.values), Linear(grid, c.values));
}

INSTANTIATE_TEST_SUITE_P(, cVtkLinearContourFilterSuperclass, ::testing::ValuesIn(kSuperclassCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Switched to the stock path, the filter gives vtkContourFilter's output exactly, even where the
// threaded path keeps the triangles that collapse at nodes.
TEST(cVtkLinearContourFilter, StockProcessingGivesContourFilterOutputExactly)
{
  GridPtr grid = MakeGrid(Shaped(Field::X, VTK_DOUBLE));
  const Values values{{0.25, 0.5}, false};
  vtkSmartPointer<vtkPolyData> expected = Plain(grid, values);
  // At 0.25 and 0.5 the planes pass through nodes. The threaded path keeps the collapsed triangles
  // there, so the polygon counts differ; if they did not, the comparison after switching would
  // prove nothing.
  ASSERT_NE(Linear(grid, values)->GetNumberOfPolys(), expected->GetNumberOfPolys())
      << "the grid does not tell the two paths apart";
  vtkNew<cVtkLinearContourFilter> stock;
  // Stock processing is off by default and must be turned on.
  EXPECT_FALSE(stock->GetStockProcessing());
  stock->StockProcessingOn();
  ExpectSameOutputExactly(expected, Contour(stock, grid, values));
}
