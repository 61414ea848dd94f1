/*
 * Compares cVtkBoundarySurfaceFilter with vtkDataSetSurfaceFilter on small unstructured grids
 * built point by point. GridBuilder lays out lattices and cells, and Build turns them into a grid
 * with distinct point data, optionally spread over a large id range. Reference and Boundary run
 * the two filters through Run. ExpectSameSurface then compares the outputs regardless of numbering
 * by reducing every cell to sorted coordinate records. One suite runs each grid with 64- and
 * 32-bit cell storage, a second checks inputs that must come out exactly as the superclass gives
 * them, and two tests pin down where this filter's surface differs from the reference.
 */
#include "Vtk/Filters/cVtkBoundarySurfaceFilter.h"

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkDataSetSurfaceFilter.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

namespace
{

using Point = std::array<double, 3>;
using Sequence = std::vector<Point>;
using GridPtr = vtkSmartPointer<vtkUnstructuredGrid>;

// A grid written as points and cells over point indices. Every grid carries a one- and a
// three-component point array with a distinct value per point, so a misplaced tuple shows.
struct GridBuilder
{
  // The ids index this builder's points, not the grid's; Build remaps them whenever it spreads
  // ids.
  struct Cell
  {
    int type;
    std::vector<vtkIdType> ids;
  };
  std::vector<Point> points;
  std::vector<Cell> cells;
  // When false, Build leaves point and field data empty, as TetBlockWithoutPointData needs.
  bool pointData = true;

  vtkIdType AddPoint(const Point& p)
  {
    points.push_back(p);
    return static_cast<vtkIdType>(points.size()) - 1;
  }

  void Add(int type, std::vector<vtkIdType> ids) { cells.push_back({type, std::move(ids)}); }

  // VTK expects (a, b, c) to face d by the right-hand rule.
  void AddTetra(vtkIdType a, vtkIdType b, vtkIdType c, vtkIdType d)
  {
    auto at = [this](vtkIdType i) { return points[static_cast<std::size_t>(i)]; };
    Point u, v, w;
    for (int k = 0; k < 3; ++k)
    {
      u[k] = at(b)[k] - at(a)[k];
      v[k] = at(c)[k] - at(a)[k];
      w[k] = at(d)[k] - at(a)[k];
    }
    // This is the triple product ((b-a) x (c-a)) . (d-a). For a=(0,0,0), b=(1,0,0), c=(0,1,0),
    // d=(0,0,1) it is +1 and the order stays; a negative value swaps b and c, which flips the
    // base's winding.
    const double volume = (u[1] * v[2] - u[2] * v[1]) * w[0] + (u[2] * v[0] - u[0] * v[2]) * w[1] +
                          (u[0] * v[1] - u[1] * v[0]) * w[2];
    if (volume < 0)
      std::swap(b, c);
    Add(VTK_TETRA, {a, b, c, d});
  }

  // Points of an nx x ny x nz lattice of unit cells, x fastest; returns the id of corner (i,j,k).
  struct Lattice
  {
    vtkIdType first;
    int nx, ny;
    vtkIdType operator()(int i, int j, int k) const
    {
      // For nx=3, ny=2, corner (1,1,1) is first + 1 + 4 * (1 + 3 * 1) = first + 17.
      return first + i + (nx + 1) * (j + (ny + 1) * static_cast<vtkIdType>(k));
    }
  };
  Lattice AddLattice(int nx, int ny, int nz)
  {
    // The next free id is recorded before any point is added, so a lattice can follow other points
    // and keep its ids offset.
    const Lattice lattice{static_cast<vtkIdType>(points.size()), nx, ny};
    for (int k = 0; k <= nz; ++k)
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
          AddPoint({double(i), double(j), double(k)});
    return lattice;
  }

  void AddHexahedron(const Lattice& l, int i, int j, int k)
  {
    Add(VTK_HEXAHEDRON,
        {l(i, j, k), l(i + 1, j, k), l(i + 1, j + 1, k), l(i, j + 1, k), l(i, j, k + 1),
         l(i + 1, j, k + 1), l(i + 1, j + 1, k + 1), l(i, j + 1, k + 1)});
  }

  // Six tetrahedra around the cell's main diagonal; neighbouring cells split their common face
  // along the same diagonal, so the tetrahedra are conforming.
  void AddSixTetra(const Lattice& l, int i, int j, int k)
  {
    auto corner = [&](int bits)
    { return l(i + (bits & 1), j + ((bits >> 1) & 1), k + (bits >> 2)); };
    const int axes[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    for (const auto& a : axes)
    {
      const int first = 1 << a[0];
      // Each ordered pair of axes walks from corner 0 along one axis, then along a second, then on
      // to corner 7; the six orderings fill the cube.
      AddTetra(corner(0), corner(first), corner(first | (1 << a[1])), corner(7));
    }
  }

  // Every cell of the lattice but those `skip` names, as hexahedra or as tetrahedra.
  template <typename Skip>
  void AddBlock(const Lattice& l, int nx, int ny, int nz, bool tetra, Skip skip)
  {
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
          if (!skip(i, j, k))
            tetra ? AddSixTetra(l, i, j, k) : AddHexahedron(l, i, j, k);
  }

  // A pointCount well above the builder's own puts its points alternately at the top and the
  // bottom of the id range, so that faces mix the largest and the smallest ids, and fills the
  // gap with unused points.
  GridPtr Build(vtkIdType pointCount = 0) const
  {
    const vtkIdType own = static_cast<vtkIdType>(points.size());
    // Spreading needs pointCount above 8 times the builder's count, so that even ids counted down
    // from the top never meet odd ids counted up from 1. For 64 points and pointCount 2097150, n =
    // 0, 1, 2, 3 map to 2097149, 1, 2097146, 6.
    const bool spread = pointCount > 8 * own;
    // A pointCount below the builder's own is raised to it, so Build() with no argument gives
    // exactly the builder's points.
    pointCount = std::max(pointCount, own);
    auto idOf = [&](vtkIdType n)
    { return !spread ? n : (n % 2 == 0 ? pointCount - 1 - 3 * (n / 2) : 5 * (n / 2) + 1); };

    vtkNew<vtkPoints> vtkPts;
    vtkPts->SetDataTypeToDouble();
    vtkPts->SetNumberOfPoints(pointCount);
    vtkNew<vtkDoubleArray> temperature;
    temperature->SetName("Temperature");
    temperature->SetNumberOfTuples(pointCount);
    vtkNew<vtkFloatArray> displacement;
    displacement->SetName("Displacement");
    displacement->SetNumberOfComponents(3);
    displacement->SetNumberOfTuples(pointCount);
    // Every id first gets a filler point off towards -x with -1 data, so unused ids stay distinct
    // and any of their values in the output stands out.
    for (vtkIdType id = 0; id < pointCount; ++id)
    {
      vtkPts->SetPoint(id, -1.0 - double(id), -1.0, -1.0);
      temperature->SetValue(id, -1.0);
      displacement->SetTuple3(id, -1.0, -1.0, -1.0);
    }
    for (vtkIdType n = 0; n < own; ++n)
    {
      const Point& p = points[static_cast<std::size_t>(n)];
      vtkPts->SetPoint(idOf(n), p.data());
      // The values come from n, not from the id, so a tuple read at the wrong point differs in
      // both arrays.
      temperature->SetValue(idOf(n), 100.0 + double(n));
      displacement->SetTuple3(idOf(n), p[0] + 0.5, 2.0 * double(n), -p[2]);
    }

    auto grid = GridPtr::New();
    grid->SetPoints(vtkPts);
    grid->Allocate(static_cast<vtkIdType>(cells.size()));
    for (const Cell& cell : cells)
    {
      std::vector<vtkIdType> ids;
      for (vtkIdType n : cell.ids)
        ids.push_back(idOf(n));
      // Cell ids go through the same mapping as the points they refer to.
      grid->InsertNextCell(cell.type, static_cast<vtkIdType>(ids.size()), ids.data());
    }
    if (pointData)
    {
      grid->GetPointData()->SetScalars(temperature);
      grid->GetPointData()->SetVectors(displacement);
      vtkNew<vtkIntArray> step;
      step->SetName("Step");
      step->InsertNextValue(3);
      // Field data is compared only by its number of arrays.
      grid->GetFieldData()->AddArray(step);
    }
    return grid;
  }
};

// A cell as its points' coordinates and its cell-data values.
using CellRecord = std::pair<Sequence, std::vector<double>>;

// A polygon is compared as its cycle of coordinates starting at the smallest point, so that two
// outputs agree on faces and orientation whatever their point and cell numbering.
std::vector<CellRecord> CellsOf(vtkPolyData* data, vtkCellArray* cells, vtkIdType firstCell,
                                bool cyclic, const std::vector<std::string>& arrays)
{
  std::vector<CellRecord> out;
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  vtkIdType cell = firstCell;
  // cell follows the poly data's numbering, in which verts, lines, polys and strips are numbered
  // one after another. firstCell is where this kind's cells begin, so cell data is read from the
  // right row.
  for (cells->InitTraversal(); cells->GetNextCell(count, ids); ++cell)
  {
    CellRecord record;
    for (vtkIdType k = 0; k < count; ++k)
    {
      Point p;
      data->GetPoint(ids[k], p.data());
      record.first.push_back(p);
    }
    if (cyclic && !record.first.empty())
      std::rotate(record.first.begin(), std::min_element(record.first.begin(), record.first.end()),
                  record.first.end());
    for (const std::string& name : arrays)
    {
      vtkDataArray* array = data->GetCellData()->GetArray(name.c_str());
      // Only names approved by SameArrayNames reach this point, so each array exists on both sides
      // with the same component count.
      for (int c = 0; c < array->GetNumberOfComponents(); ++c)
        record.second.push_back(array->GetComponent(cell, c));
    }
    out.push_back(record);
  }
  // Sorting lets ExpectSameCells take set differences; equal records stay as separate entries, so
  // a duplicated cell still counts.
  std::sort(out.begin(), out.end());
  return out;
}

std::string Describe(const Sequence& s)
{
  std::ostringstream text;
  for (const Point& p : s)
    text << "(" << p[0] << " " << p[1] << " " << p[2] << ")";
  return text.str();
}

std::string Describe(const CellRecord& r)
{
  std::ostringstream text;
  text << Describe(r.first);
  for (double v : r.second)
    text << " " << v;
  return text.str();
}

// Lists the cells one side has more often than the other.
void ExpectSameCells(const std::vector<CellRecord>& expected, const std::vector<CellRecord>& actual,
                     const char* what)
{
  std::vector<CellRecord> missing, extra;
  // On sorted ranges set_difference keeps multiplicity: a record present twice in expected and
  // once in actual is listed as missing once.
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                      std::back_inserter(missing));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  std::ostringstream text;
  for (const CellRecord& r : missing)
    text << "\n  missing " << what << " " << Describe(r);
  for (const CellRecord& r : extra)
    text << "\n  extra " << what << " " << Describe(r);
  // The message lists every differing record with its coordinates and cell data, so a single
  // failure shows all mismatches.
  EXPECT_TRUE(missing.empty() && extra.empty()) << text.str();
}

// The names of the arrays, after checking that both sides have the same ones.
std::vector<std::string> SameArrayNames(vtkDataSetAttributes* expected,
                                        vtkDataSetAttributes* actual)
{
  std::vector<std::string> names;
  EXPECT_EQ(actual->GetNumberOfArrays(), expected->GetNumberOfArrays());
  for (int a = 0; a < expected->GetNumberOfArrays(); ++a)
  {
    vtkDataArray* want = expected->GetArray(a);
    vtkDataArray* got = actual->GetArray(want->GetName());
    EXPECT_NE(got, nullptr) << want->GetName();
    // A missing array is reported and skipped rather than ending the comparison.
    if (!got)
      continue;
    EXPECT_EQ(got->GetDataType(), want->GetDataType()) << want->GetName();
    EXPECT_EQ(got->GetNumberOfComponents(), want->GetNumberOfComponents()) << want->GetName();
    // Arrays with different component counts are left out of the returned names, so later
    // per-component loops stay within both arrays.
    if (got->GetNumberOfComponents() == want->GetNumberOfComponents())
      names.push_back(want->GetName());
  }
  // The same named arrays must also be the active scalars and vectors on both sides.
  for (int attribute : {vtkDataSetAttributes::SCALARS, vtkDataSetAttributes::VECTORS})
  {
    vtkDataArray* want = expected->GetAttribute(attribute);
    vtkDataArray* got = actual->GetAttribute(attribute);
    EXPECT_EQ(got != nullptr, want != nullptr) << "active attribute " << attribute;
    if (want && got)
    {
      EXPECT_STREQ(got->GetName(), want->GetName());
    }
  }
  return names;
}

void ExpectSamePointData(vtkPolyData* expected, vtkPolyData* actual)
{
  const std::vector<std::string> names =
      SameArrayNames(expected->GetPointData(), actual->GetPointData());
  // Actual points are looked up by exact coordinates, so the comparison does not depend on point
  // numbering; if a coordinate repeats, the last id is kept.
  std::map<Point, vtkIdType> gotIds;
  for (vtkIdType id = 0; id < actual->GetNumberOfPoints(); ++id)
  {
    Point p;
    actual->GetPoint(id, p.data());
    gotIds[p] = id;
  }
  for (const std::string& name : names)
  {
    vtkDataArray* want = expected->GetPointData()->GetArray(name.c_str());
    vtkDataArray* got = actual->GetPointData()->GetArray(name.c_str());
    // An ASSERT here returns from this function only; the caller's later checks still run.
    ASSERT_EQ(got->GetNumberOfTuples(), actual->GetNumberOfPoints()) << name;
    for (vtkIdType id = 0; id < expected->GetNumberOfPoints(); ++id)
    {
      Point p;
      expected->GetPoint(id, p.data());
      const auto found = gotIds.find(p);
      ASSERT_NE(found, gotIds.end()) << "point missing: " << Describe(Sequence{p});
      for (int c = 0; c < want->GetNumberOfComponents(); ++c)
        EXPECT_EQ(got->GetComponent(found->second, c), want->GetComponent(id, c))
            << name << " at " << Describe(Sequence{p});
    }
  }
}

// Order-independent: the same points, vertices, lines, oriented polygons and strips with their
// cell data, and the same point data at each point.
void ExpectSameSurface(vtkPolyData* expected, vtkPolyData* actual)
{
  EXPECT_EQ(actual->GetNumberOfPoints(), expected->GetNumberOfPoints());
  EXPECT_EQ(actual->GetNumberOfVerts(), expected->GetNumberOfVerts());
  EXPECT_EQ(actual->GetNumberOfLines(), expected->GetNumberOfLines());
  EXPECT_EQ(actual->GetNumberOfPolys(), expected->GetNumberOfPolys());
  EXPECT_EQ(actual->GetNumberOfStrips(), expected->GetNumberOfStrips());
  const std::vector<std::string> cellArrays =
      SameArrayNames(expected->GetCellData(), actual->GetCellData());
  // Member-function pointers let one loop visit the four cell kinds in cell-data order; only
  // polygons are compared as cycles.
  const struct
  {
    vtkCellArray* (vtkPolyData::*cells)();
    bool cyclic;
    const char* what;
  } kinds[] = {{&vtkPolyData::GetVerts, false, "vertex"},
               {&vtkPolyData::GetLines, false, "line"},
               {&vtkPolyData::GetPolys, true, "polygon"},
               {&vtkPolyData::GetStrips, false, "strip"}};
  // Each side's offset advances by its own cell counts, so a count mismatch in one kind still
  // leaves the later kinds read from their right rows.
  vtkIdType wantFirst = 0, gotFirst = 0;
  for (const auto& kind : kinds)
  {
    vtkCellArray* want = (expected->*kind.cells)();
    vtkCellArray* got = (actual->*kind.cells)();
    ExpectSameCells(CellsOf(expected, want, wantFirst, kind.cyclic, cellArrays),
                    CellsOf(actual, got, gotFirst, kind.cyclic, cellArrays), kind.what);
    wantFirst += want->GetNumberOfCells();
    gotFirst += got->GetNumberOfCells();
  }
  ExpectSamePointData(expected, actual);
  EXPECT_EQ(actual->GetFieldData()->GetNumberOfArrays(),
            expected->GetFieldData()->GetNumberOfArrays());
}

vtkSmartPointer<vtkPolyData> Run(vtkDataSetSurfaceFilter* filter, vtkDataObject* input)
{
  filter->SetInputData(input);
  filter->Update();
  return filter->GetOutput();
}

vtkSmartPointer<vtkPolyData> Reference(vtkDataObject* input, bool cellIds = false,
                                       bool pointIds = false)
{
  vtkNew<vtkDataSetSurfaceFilter> reference;
  // With delegation on, the reference follows the vtkGeometryFilter behaviour that the comments
  // below describe.
  reference->SetDelegation(1);
  reference->SetPassThroughCellIds(cellIds);
  reference->SetPassThroughPointIds(pointIds);
  return Run(reference, input);
}

vtkSmartPointer<vtkPolyData> Boundary(vtkDataObject* input, bool cellIds = false,
                                      bool pointIds = false)
{
  // cVtkBoundarySurfaceFilter is driven through the vtkDataSetSurfaceFilter interface that Run
  // takes.
  vtkNew<cVtkBoundarySurfaceFilter> boundary;
  boundary->SetPassThroughCellIds(cellIds);
  boundary->SetPassThroughPointIds(pointIds);
  return Run(boundary, input);
}

// ---- Grids the threaded path takes -------------------------------------------------------------

GridPtr SingleTetra()
{
  GridBuilder b;
  b.AddLattice(1, 1, 1);
  // Corners 0, 1, 2 and 4 are (0,0,0), (1,0,0), (0,1,0) and (0,0,1).
  b.AddTetra(0, 1, 2, 4);
  return b.Build();
}

GridPtr OneHexahedron()
{
  GridBuilder b;
  const auto l = b.AddLattice(1, 1, 1);
  b.AddHexahedron(l, 0, 0, 0);
  return b.Build();
}

GridPtr OneVoxel()
{
  GridBuilder b;
  b.AddLattice(1, 1, 1);
  b.Add(VTK_VOXEL, {0, 1, 2, 3, 4, 5, 6, 7});
  return b.Build();
}

GridPtr OneWedge()
{
  GridBuilder b;
  b.AddLattice(1, 1, 1);
  // Ids 0, 2, 1 and 4, 6, 5 are the triangles where x + y <= 1 on z = 0 and on z = 1.
  b.Add(VTK_WEDGE, {0, 2, 1, 4, 6, 5});
  return b.Build();
}

GridPtr OnePyramid()
{
  GridBuilder b;
  b.AddLattice(1, 1, 0);
  b.AddPoint({0.5, 0.5, 0.8});
  // Ids 0, 1, 3, 2 walk the base square in order, because the lattice numbers x fastest.
  b.Add(VTK_PYRAMID, {0, 1, 3, 2, 4});
  return b.Build();
}

// Hexahedron with a wedge and a pyramid on two of its faces and a tetrahedron on a side of the
// pyramid: quad faces and triangle faces shared between different kinds.
GridPtr MixedSolids()
{
  GridBuilder b;
  const auto l = b.AddLattice(1, 1, 1);
  b.AddHexahedron(l, 0, 0, 0);
  const vtkIdType apex = b.AddPoint({0.5, 0.5, 1.5});
  b.Add(VTK_PYRAMID, {l(0, 0, 1), l(1, 0, 1), l(1, 1, 1), l(0, 1, 1), apex});
  const vtkIdType w0 = b.AddPoint({2, 0, 0});
  const vtkIdType w1 = b.AddPoint({2, 0, 1});
  b.Add(VTK_WEDGE, {l(1, 0, 0), l(1, 1, 0), w0, l(1, 0, 1), l(1, 1, 1), w1});
  // The tetrahedron sits on the pyramid's side towards -y. The 20 faces of the four solids, less 2
  // for each of the three shared faces, leave the 14 that kSurfaceCases expects.
  b.AddTetra(l(0, 0, 1), l(1, 0, 1), apex, b.AddPoint({0.5, -0.6, 1.3}));
  return b.Build();
}

// The voxel shares the hexahedron's x = 0 face, its points in voxel order.
GridPtr VoxelBesideHexahedron()
{
  GridBuilder b;
  const auto l = b.AddLattice(1, 1, 1);
  b.AddHexahedron(l, 0, 0, 0);
  std::vector<vtkIdType> voxel;
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= 1; ++j)
    {
      // For each (j, k) the x = -1 point comes before the x = 0 corner, which gives the voxel's
      // x-fastest order.
      voxel.push_back(b.AddPoint({-1, double(j), double(k)}));
      voxel.push_back(l(0, j, k));
    }
  b.Add(VTK_VOXEL, voxel);
  return b.Build();
}

GridPtr HexBlock()
{
  GridBuilder b;
  const auto l = b.AddLattice(3, 2, 2);
  // 32 = 2 * (3*2 + 3*2 + 2*2) unit faces.
  b.AddBlock(l, 3, 2, 2, false, [](int, int, int) { return false; });
  return b.Build();
}

GridPtr TetBlock()
{
  GridBuilder b;
  const auto l = b.AddLattice(2, 2, 2);
  // Each of the 24 boundary unit squares splits into two triangles, giving 48.
  b.AddBlock(l, 2, 2, 2, true, [](int, int, int) { return false; });
  return b.Build();
}

// Enough cells and points for several threads to share the work: 48000 tetrahedra on 9261
// points.
GridPtr LargeTetBlock()
{
  GridBuilder b;
  const auto l = b.AddLattice(20, 20, 20);
  // Each of the 6 * 20 * 20 boundary squares gives two triangles, the 4800 polygons expected
  // below.
  b.AddBlock(l, 20, 20, 20, true, [](int, int, int) { return false; });
  return b.Build();
}

// The centre cell missing leaves an inner cavity, a corner cell missing a notch.
bool CavityAndNotch(int i, int j, int k)
{
  // For 3x3x3 hexahedra the notch swaps 3 outer squares for 3 inner ones, keeping 54, and the
  // cavity adds 6, giving 60; as tetrahedra each square doubles, giving 120.
  return (i == 1 && j == 1 && k == 1) || (i == 2 && j == 2 && k == 2);
}

GridPtr HexBlockWithCavity()
{
  GridBuilder b;
  const auto l = b.AddLattice(3, 3, 3);
  b.AddBlock(l, 3, 3, 3, false, CavityAndNotch);
  return b.Build();
}

GridPtr TetBlockWithCavity()
{
  GridBuilder b;
  const auto l = b.AddLattice(3, 3, 3);
  b.AddBlock(l, 3, 3, 3, true, CavityAndNotch);
  return b.Build();
}

GridPtr TetBlockWithoutPointData()
{
  GridBuilder b;
  const auto l = b.AddLattice(2, 1, 1);
  // 2 * (2 + 2 + 1) boundary squares, two triangles each, give 20 polygons.
  b.AddBlock(l, 2, 1, 1, true, [](int, int, int) { return false; });
  b.pointData = false;
  return b.Build();
}

GridPtr TetWithTriangleOnFace()
{
  GridBuilder b;
  b.AddLattice(1, 1, 1);
  b.AddTetra(0, 1, 2, 4);
  // The triangle lies on the tetrahedron's (0,0,0), (1,0,0), (0,1,0) face, so the count stays at
  // 4.
  b.Add(VTK_TRIANGLE, {0, 1, 2});
  return b.Build();
}

// The triangle lies between the two tetrahedra: it is drawn, the face it covers is not.
GridPtr TriangleOnInteriorFace()
{
  GridBuilder b;
  b.AddLattice(1, 1, 0);
  const vtkIdType top = b.AddPoint({0.3, 0.3, 1});
  const vtkIdType bottom = b.AddPoint({0.3, 0.3, -1});
  b.AddTetra(0, 1, 2, top);
  b.AddTetra(0, 1, 2, bottom);
  // 8 tetrahedron faces, less the shared pair, plus the triangle give 7.
  b.Add(VTK_TRIANGLE, {0, 1, 2});
  return b.Build();
}

// Boundary quads listed with the opposite winding and from another corner, a doubled triangle,
// and 3- and 4-point polygons on faces.
GridPtr TwoDimensionalCellsOnFaces()
{
  GridBuilder b;
  const auto l = b.AddLattice(3, 1, 1);
  b.AddHexahedron(l, 0, 0, 0);
  b.AddSixTetra(l, 2, 0, 0);
  b.Add(VTK_QUAD, {l(0, 1, 0), l(1, 1, 0), l(1, 0, 0), l(0, 0, 0)});
  b.Add(VTK_QUAD, {l(0, 0, 1), l(1, 0, 1), l(1, 1, 1), l(0, 1, 1)});
  b.Add(VTK_POLYGON, {l(0, 0, 0), l(0, 1, 0), l(0, 1, 1), l(0, 0, 1)});
  // Of the 18 solid faces (6 from the hexahedron, 12 from the tetrahedra), the two quads and the
  // first polygon replace three hexahedron faces and the last polygon replaces one triangle face.
  // The triangle pair replaces one face with two, giving 19.
  b.Add(VTK_TRIANGLE, {l(2, 0, 0), l(3, 0, 0), l(3, 0, 1)});
  b.Add(VTK_TRIANGLE, {l(2, 0, 0), l(3, 0, 0), l(3, 0, 1)});
  b.Add(VTK_POLYGON, {l(3, 0, 0), l(3, 1, 0), l(3, 1, 1)});
  return b.Build();
}

// The hexahedron's x = 1 face meets two triangle faces of the tetrahedra, each with three of the
// quad's points.
GridPtr HexBesideTetraNonConforming()
{
  GridBuilder b;
  const auto l = b.AddLattice(2, 1, 1);
  b.AddHexahedron(l, 0, 0, 0);
  b.AddSixTetra(l, 1, 0, 0);
  return b.Build();
}

GridPtr TwoDimensionalOnly()
{
  GridBuilder b;
  const auto l = b.AddLattice(2, 2, 0);
  // 2 quads, 4 triangles and the pentagon, all flat at z = 0, give 7 polygons.
  b.Add(VTK_QUAD, {l(0, 0, 0), l(1, 0, 0), l(1, 1, 0), l(0, 1, 0)});
  b.Add(VTK_QUAD, {l(1, 0, 0), l(2, 0, 0), l(2, 1, 0), l(1, 1, 0)});
  b.Add(VTK_TRIANGLE, {l(0, 1, 0), l(1, 1, 0), l(1, 2, 0)});
  b.Add(VTK_TRIANGLE, {l(0, 1, 0), l(1, 2, 0), l(0, 2, 0)});
  b.Add(VTK_TRIANGLE, {l(1, 1, 0), l(2, 1, 0), l(2, 2, 0)});
  b.Add(VTK_TRIANGLE, {l(1, 1, 0), l(2, 2, 0), l(1, 2, 0)});
  const vtkIdType apex = b.AddPoint({3, 1, 0});
  b.Add(VTK_POLYGON,
        {l(2, 0, 0), b.AddPoint({3, 0, 0}), apex, b.AddPoint({2.5, 1.5, 0}), l(2, 1, 0)});
  return b.Build();
}

GridPtr VerticesAndLinesWithSolids()
{
  GridBuilder b;
  const auto l = b.AddLattice(1, 1, 1);
  b.AddHexahedron(l, 0, 0, 0);
  const vtkIdType loose = b.AddPoint({3, 3, 3});
  const vtkIdType tail = b.AddPoint({4, 3, 3});
  b.Add(VTK_VERTEX, {0});
  b.Add(VTK_VERTEX, {loose});
  // Points 1 and 2 are hexahedron corners; loose and tail belong to no solid.
  b.Add(VTK_POLY_VERTEX, {1, 2, tail});
  b.Add(VTK_EMPTY_CELL, {});
  b.Add(VTK_LINE, {0, 7});
  b.Add(VTK_LINE, {loose, tail});
  b.Add(VTK_POLY_LINE, {0, 1, 7});
  return b.Build();
}

// The poly-line runs through the corners of the bottom face, the poly-vertex through those of
// the top face.
GridPtr PolyLineAndPolyVertexOnFaceCorners()
{
  GridBuilder b;
  const auto l = b.AddLattice(1, 1, 1);
  b.AddHexahedron(l, 0, 0, 0);
  b.Add(VTK_POLY_LINE, {l(0, 0, 0), l(1, 0, 0), l(1, 1, 0), l(0, 1, 0)});
  b.Add(VTK_POLY_VERTEX, {l(0, 0, 1), l(1, 0, 1), l(1, 1, 1), l(0, 1, 1)});
  return b.Build();
}

GridPtr UnusedPoints()
{
  GridBuilder b;
  b.AddPoint({5, 5, 5});
  b.AddLattice(1, 1, 1);
  b.AddPoint({6, 5, 5});
  // The lattice starts at id 1, so ids 1, 2, 3 and 5 are its corners (0,0,0), (1,0,0), (0,1,0) and
  // (0,0,1), and ids 0 and 9 are used by no cell.
  b.AddTetra(1, 2, 3, 5);
  return b.Build();
}

GridPtr DuplicateTetra()
{
  GridBuilder b;
  b.AddLattice(1, 1, 1);
  b.AddTetra(0, 1, 2, 4);
  // Every face is held twice, so the polygon count is left to the reference (-1 below).
  b.AddTetra(0, 1, 2, 4);
  return b.Build();
}

// Two copies of one tetrahedron beside a third: one face is shared by three cells.
GridPtr FaceOfThreeTetra()
{
  GridBuilder b;
  b.AddLattice(1, 1, 1);
  b.AddTetra(0, 1, 2, 4);
  b.AddTetra(0, 1, 2, 4);
  b.AddTetra(1, 2, 4, 7);
  return b.Build();
}

struct SurfaceCase
{
  const char* name;
  GridPtr (*make)();
  vtkIdType polys; // counted by hand; -1 where only the reference decides
};

// Each grid runs with both 64- and 32-bit cell storage through the Combine below; the numbers are
// the expected polygon totals.
const SurfaceCase kSurfaceCases[] = {
    {"SingleTetra", SingleTetra, 4},
    {"Hexahedron", OneHexahedron, 6},
    {"Voxel", OneVoxel, 6},
    {"Wedge", OneWedge, 5},
    {"Pyramid", OnePyramid, 5},
    {"VoxelBesideHexahedron", VoxelBesideHexahedron, 10},
    {"MixedSolids", MixedSolids, 14},
    {"HexBlock", HexBlock, 32},
    {"TetBlock", TetBlock, 48},
    {"LargeTetBlock", LargeTetBlock, 6 * 20 * 20 * 2},
    {"HexBlockWithCavity", HexBlockWithCavity, 60},
    {"TetBlockWithCavity", TetBlockWithCavity, 120},
    {"TetBlockWithoutPointData", TetBlockWithoutPointData, 20},
    {"TetWithTriangleOnFace", TetWithTriangleOnFace, 4},
    {"TriangleOnInteriorFace", TriangleOnInteriorFace, 7},
    {"TwoDimensionalCellsOnFaces", TwoDimensionalCellsOnFaces, 19},
    {"TwoDimensionalOnly", TwoDimensionalOnly, 7},
    {"VerticesAndLinesWithSolids", VerticesAndLinesWithSolids, 6},
    {"UnusedPoints", UnusedPoints, 4},
    {"DuplicateTetra", DuplicateTetra, -1},
    {"FaceOfThreeTetra", FaceOfThreeTetra, -1},
};

void PrintTo(const SurfaceCase& c, std::ostream* os)
{
  *os << c.name;
}

class cVtkBoundarySurfaceFilterCases
    : public ::testing::TestWithParam<std::tuple<SurfaceCase, bool>>
{
};

} // namespace

TEST_P(cVtkBoundarySurfaceFilterCases, MatchesGeometryFilter)
{
  const SurfaceCase& c = std::get<0>(GetParam());
  GridPtr grid = c.make();
  // Conversion must succeed and leave 32-bit storage, or the _32 run would only repeat the _64
  // one.
  if (std::get<1>(GetParam()))
  {
    // The conversion gives the filter the other storage layout holding the same cells.
    ASSERT_TRUE(grid->GetCells()->ConvertTo32BitStorage());
    ASSERT_FALSE(grid->GetCells()->IsStorage64Bit());
  }
  vtkSmartPointer<vtkPolyData> expected = Reference(grid);
  vtkSmartPointer<vtkPolyData> actual = Boundary(grid);
  if (c.polys >= 0)
  {
    EXPECT_EQ(expected->GetNumberOfPolys(), c.polys) << "the reference disagrees with the count";
  }
  ExpectSameSurface(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(, cVtkBoundarySurfaceFilterCases,
                         ::testing::Combine(::testing::ValuesIn(kSurfaceCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_32" : "_64");
                         });

// vtkGeometryFilter hides a face when any other cell holds all of its points; a face is hidden
// here only by the same face of another solid or by a 2-D cell on exactly its points. A
// poly-line through a face's corners thus leaves the face drawn (where the reference opens a
// hole), and two triangles meeting a quad face each stay drawn beside it.
TEST(cVtkBoundarySurfaceFilterTest, FacesAreHiddenOnlyByTheSameFace)
{
  const struct
  {
    const char* name;
    GridPtr (*make)();
    vtkIdType polys, lines, verts, onPlaneX1;
  } cases[] = {
      {"HexBesideTetraNonConforming", HexBesideTetraNonConforming, 18, 0, 0, 3},
      {"PolyLineAndPolyVertexOnFaceCorners", PolyLineAndPolyVertexOnFaceCorners, 6, 1, 1, 1}};
  for (const auto& c : cases)
  {
    // Only the filter's own output is checked, because the reference draws these grids
    // differently.
    vtkSmartPointer<vtkPolyData> surface = Boundary(c.make());
    EXPECT_EQ(surface->GetNumberOfPolys(), c.polys) << c.name;
    EXPECT_EQ(surface->GetNumberOfLines(), c.lines) << c.name;
    EXPECT_EQ(surface->GetNumberOfVerts(), c.verts) << c.name;
    vtkIdType onPlane = 0;
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    vtkCellArray* polys = surface->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(count, ids);)
    {
      bool all = true;
      for (vtkIdType k = 0; k < count; ++k)
        all = all && surface->GetPoint(ids[k])[0] == 1.0;
      onPlane += all ? 1 : 0;
    }
    EXPECT_EQ(onPlane, c.onPlaneX1) << c.name << ": polygons on the plane x = 1";
  }
}

// Switched to the stock path, the filter gives the superclass's surface even for grids the
// threaded path draws otherwise.
TEST(cVtkBoundarySurfaceFilter, StockProcessingGivesTheSuperclassSurface)
{
  for (GridPtr (*make)() : {HexBesideTetraNonConforming, PolyLineAndPolyVertexOnFaceCorners})
  {
    GridPtr grid = make();
    vtkSmartPointer<vtkPolyData> expected = Reference(grid);
    ASSERT_NE(Boundary(grid)->GetNumberOfPolys(), expected->GetNumberOfPolys())
        << "the grid does not tell the two paths apart";
    vtkNew<cVtkBoundarySurfaceFilter> stock;
    // Stock processing is off by default, so the other tests exercise the filter's own path.
    EXPECT_FALSE(stock->GetStockProcessing());
    stock->StockProcessingOn();
    // The name is qualified so the call reaches this file's Run rather than a member of the test's
    // base class.
    ExpectSameSurface(expected, ::Run(stock, grid));
  }
}

namespace
{

// ---- Inputs left to the superclass -------------------------------------------------------------

vtkSmartPointer<vtkDataObject> WithQuadraticTetra()
{
  GridBuilder b;
  b.AddLattice(1, 1, 1);
  b.AddTetra(0, 1, 2, 4);
  const vtkIdType apex = b.AddPoint({-1, 0, 0});
  std::vector<vtkIdType> quadratic = {0, 2, 4, apex};
  // The corners 0, 2, 4 and apex come first, then the midpoints in edge order (0,1), (1,2), (2,0),
  // (0,3), (1,3), (2,3) of that corner list, as VTK orders a quadratic tetrahedron's ten points.
  for (const auto& edge : {std::array<int, 2>{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}})
  {
    Point mid;
    for (int k = 0; k < 3; ++k)
      mid[k] = 0.5 * (b.points[std::size_t(quadratic[std::size_t(edge[0])])][k] +
                      b.points[std::size_t(quadratic[std::size_t(edge[1])])][k]);
    quadratic.push_back(b.AddPoint(mid));
  }
  b.Add(VTK_QUADRATIC_TETRA, quadratic);
  return b.Build();
}

vtkSmartPointer<vtkDataObject> WithPixel()
{
  GridBuilder b;
  const auto l = b.AddLattice(1, 1, 1);
  b.AddHexahedron(l, 0, 0, 0);
  // Pixel ids follow x fastest: (0,0), (1,0), (0,1), (1,1) on z = 0.
  b.Add(VTK_PIXEL, {l(0, 0, 0), l(1, 0, 0), l(0, 1, 0), l(1, 1, 0)});
  return b.Build();
}

vtkSmartPointer<vtkDataObject> WithCellData()
{
  GridBuilder b;
  const auto l = b.AddLattice(2, 1, 1);
  b.AddBlock(l, 2, 1, 1, true, [](int, int, int) { return false; });
  b.Add(VTK_TRIANGLE, {l(0, 0, 0), l(1, 1, 0), l(1, 0, 0)});
  GridPtr grid = b.Build();
  vtkNew<vtkIntArray> material;
  material->SetName("Material");
  // Material cycles through 0, 1, 2 over all 13 cells: 12 tetrahedra and the triangle.
  for (vtkIdType cell = 0; cell < grid->GetNumberOfCells(); ++cell)
    material->InsertNextValue(static_cast<int>(cell % 3));
  grid->GetCellData()->AddArray(material);
  return grid;
}

vtkSmartPointer<vtkDataObject> CavityBlock()
{
  return TetBlockWithCavity();
}

vtkSmartPointer<vtkDataObject> NoCells()
{
  GridBuilder b;
  b.AddLattice(1, 1, 1);
  return b.Build();
}

vtkSmartPointer<vtkDataObject> PolyDataInput()
{
  GridPtr grid = TwoDimensionalOnly();
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  poly->SetPoints(grid->GetPoints());
  poly->GetPointData()->ShallowCopy(grid->GetPointData());
  vtkNew<vtkCellArray> polys;
  for (vtkIdType cell = 0; cell < grid->GetNumberOfCells(); ++cell)
    polys->InsertNextCell(grid->GetCell(cell)->GetPointIds());
  poly->SetPolys(polys);
  vtkNew<vtkCellArray> lines;
  // The line runs from (0,0,0) to (2,2,0), ids 0 and 8 of the 3 x 3 lattice.
  const vtkIdType line[2] = {0, 8};
  lines->InsertNextCell(2, line);
  poly->SetLines(lines);
  return poly;
}

vtkSmartPointer<vtkDataObject> ImageInput()
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  // 3 x 3 x 2 points and 4 voxels, with Temperature equal to each point id.
  image->SetDimensions(3, 3, 2);
  vtkNew<vtkDoubleArray> values;
  values->SetName("Temperature");
  for (vtkIdType id = 0; id < image->GetNumberOfPoints(); ++id)
    values->InsertNextValue(double(id));
  image->GetPointData()->SetScalars(values);
  return image;
}

struct FallbackCase
{
  const char* name;
  vtkSmartPointer<vtkDataObject> (*make)();
  bool cellIds;
  bool pointIds;
};

void PrintTo(const FallbackCase& c, std::ostream* os)
{
  *os << c.name;
}

const FallbackCase kFallbackCases[] = {
    {"QuadraticTetra", WithQuadraticTetra, false, false},
    {"Pixel", WithPixel, false, false},
    {"CellData", WithCellData, false, false},
    {"PassThroughCellIds", CavityBlock, true, false},
    {"PassThroughPointIds", CavityBlock, false, true},
    {"NoCells", NoCells, false, false},
    {"PolyData", PolyDataInput, false, false},
    {"ImageData", ImageInput, false, false},
};

class cVtkBoundarySurfaceFilterFallback : public ::testing::TestWithParam<FallbackCase>
{
};

} // namespace

TEST_P(cVtkBoundarySurfaceFilterFallback, GivesTheSuperclassOutput)
{
  const FallbackCase& c = GetParam();
  vtkSmartPointer<vtkDataObject> input = c.make();
  vtkSmartPointer<vtkPolyData> expected = Reference(input, c.cellIds, c.pointIds);
  // Without this check, an empty reference and an empty filter output would compare equal for an
  // input that has cells.
  if (vtkDataSet::SafeDownCast(input)->GetNumberOfCells() > 0)
  {
    EXPECT_GT(expected->GetNumberOfCells(), 0);
  }
  // The pass-through flags go to both filters, so any id arrays they add are compared as well.
  ExpectSameSurface(expected, Boundary(input, c.cellIds, c.pointIds));
}

INSTANTIATE_TEST_SUITE_P(, cVtkBoundarySurfaceFilterFallback, ::testing::ValuesIn(kFallbackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(cVtkBoundarySurfaceFilter, PointIdsBeyondPackedKeyRangeMatchGeometryFilter)
{
  // The largest grid whose face keys pack into one word, and grids whose ids no longer fit.
  const vtkIdType narrowLimit = (vtkIdType(1) << 21) - 1;
  // narrowLimit is 2097151. Each count exceeds 8 times the 64 lattice points, so Build spreads the
  // ids to both ends of the range.
  for (const vtkIdType pointCount :
       {narrowLimit - 1, narrowLimit, narrowLimit + 6, vtkIdType(2100000)})
  {
    SCOPED_TRACE(pointCount);
    GridBuilder b;
    const auto l = b.AddLattice(3, 3, 3);
    b.AddBlock(l, 3, 3, 3, true, CavityAndNotch);
    // The first triangle is the boundary face (0,0,0), (1,0,0), (1,1,0) of cell (0,0,0) and
    // replaces it. The second is the diagonal face through corners 0, 5 and 7 of cell (1,0,0),
    // which adds one to the 120 of TetBlockWithCavity, giving 121.
    b.Add(VTK_TRIANGLE, {l(0, 0, 0), l(1, 1, 0), l(1, 0, 0)});
    b.Add(VTK_TRIANGLE, {l(1, 0, 0), l(2, 1, 1), l(2, 0, 1)});
    GridPtr grid = b.Build(pointCount);
    ASSERT_EQ(grid->GetNumberOfPoints(), pointCount);
    vtkSmartPointer<vtkPolyData> expected = Reference(grid);
    // One triangle covers a boundary face, the other lies on an inner one.
    EXPECT_EQ(expected->GetNumberOfPolys(), 121);
    ExpectSameSurface(expected, Boundary(grid));
    if (pointCount == narrowLimit + 6)
    {
      // The same grid runs again with 32-bit storage, at ids just past narrowLimit.
      ASSERT_TRUE(grid->GetCells()->ConvertTo32BitStorage());
      ExpectSameSurface(expected, Boundary(grid));
    }
  }
}
