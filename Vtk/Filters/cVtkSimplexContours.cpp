#include "Vtk/Filters/cVtkSimplexContours.h"

#include "Vtk/Filters/CountScanFill.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>

#include <vtkCellArray.h>
#include <vtkCellType.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

namespace
{

// The triangles of each case of a tetrahedron's vertices at or above the value (bit i for
// vertex i), as pairs of vertices whose edges the surface crosses: one triangle where a single
// vertex stands apart, a quad cut into two where two do.
struct CaseTable
{
  int triangleCount[16] = {};
  int edges[16][2][3][2] = {};

  CaseTable()
  {
    for (int mask = 1; mask < 15; ++mask)
    {
      std::array<int, 4> above{}, below{};
      int na = 0, nb = 0;
      for (int v = 0; v < 4; ++v)
      {
        if (mask & (1 << v))
          above[static_cast<std::size_t>(na++)] = v;
        else
          below[static_cast<std::size_t>(nb++)] = v;
      }
      if (na == 1 || nb == 1)
      {
        const bool alone = na == 1;
        const int apart = alone ? above[0] : below[0];
        const std::array<int, 4>& rest = alone ? below : above;
        triangleCount[mask] = 1;
        for (int k = 0; k < 3; ++k)
        {
          edges[mask][0][k][0] = apart;
          edges[mask][0][k][1] = rest[static_cast<std::size_t>(k)];
        }
        continue;
      }
      // The quad a1b1, a1b2, a2b2, a2b1 runs round the four crossed edges.
      const int quad[4][2] = {
          {above[0], below[0]}, {above[0], below[1]}, {above[1], below[1]}, {above[1], below[0]}};
      const int split[2][3] = {{0, 1, 2}, {0, 2, 3}};
      triangleCount[mask] = 2;
      for (int t = 0; t < 2; ++t)
      {
        for (int k = 0; k < 3; ++k)
        {
          edges[mask][t][k][0] = quad[split[t][k]][0];
          edges[mask][t][k][1] = quad[split[t][k]][1];
        }
      }
    }
  }
};

const CaseTable& Cases()
{
  static const CaseTable table;
  return table;
}

// A triangle corner: the crossed edge (low < high point id) and the value, and the corner's
// place in the triangle list, so that sorting by edge merges the points of one edge.
struct Corner
{
  vtkIdType low;
  vtkIdType highAndValue;
  vtkIdType slot;
  bool operator<(const Corner& other) const
  {
    return low != other.low ? low < other.low : highAndValue < other.highAndValue;
  }
  bool SameEdge(const Corner& other) const
  {
    return low == other.low && highAndValue == other.highAndValue;
  }
};

constexpr vtkIdType ValueBits = 8;
constexpr std::size_t MaximumValues = std::size_t(1) << ValueBits;
constexpr vtkIdType Block = 8192;

// Raw views of the grid and the corners of its contours, from the cells of [first, last) on.
template <typename P, typename S> struct Sweep
{
  const vtkIdType* offsets;
  const vtkIdType* connectivity;
  const unsigned char* types;
  vtkIdType cellCount;
  const P* xyz;
  const S* scalars;
  const std::vector<double>& values;

  // The values a cell's scalars enclose, [first, last) of the sorted values: a vertex at or
  // above a value counts as above it, so a value at the lowest vertex crosses nothing.
  std::pair<std::size_t, std::size_t> Crossing(const vtkIdType* ids, int size, S* s) const
  {
    S low = scalars[ids[0]];
    S high = low;
    for (int k = 0; k < size; ++k)
    {
      s[k] = scalars[ids[k]];
      low = std::min(low, s[k]);
      high = std::max(high, s[k]);
    }
    const auto first = std::upper_bound(values.begin(), values.end(), double(low));
    const auto last = std::upper_bound(first, values.end(), double(high));
    return {static_cast<std::size_t>(first - values.begin()),
            static_cast<std::size_t>(last - values.begin())};
  }

  static int MaskOf(const S* s, int size, double value)
  {
    int mask = 0;
    for (int k = 0; k < size; ++k)
      mask |= double(s[k]) >= value ? 1 << k : 0;
    return mask;
  }

  void Point(vtkIdType a, vtkIdType b, double t, double* p) const
  {
    for (int c = 0; c < 3; ++c)
      p[c] = double(xyz[3 * a + c]) + t * (double(xyz[3 * b + c]) - double(xyz[3 * a + c]));
  }

  // The corner on the edge of cell points va and vb for value v, with its position.
  Corner CornerOn(const vtkIdType* ids, const S* s, int va, int vb, std::size_t v, double* p) const
  {
    const bool ordered = ids[va] < ids[vb];
    const vtkIdType a = ordered ? ids[va] : ids[vb];
    const vtkIdType b = ordered ? ids[vb] : ids[va];
    const S sa = ordered ? s[va] : s[vb];
    const S sb = ordered ? s[vb] : s[va];
    Point(a, b, (values[v] - double(sa)) / (double(sb) - double(sa)), p);
    return {a, (b << ValueBits) | static_cast<vtkIdType>(v), 0};
  }

  // Calls triangle(ids, s, mask, v) for every tetrahedron a value v crosses and
  // line(ids, s, mask, v) for every such triangle.
  template <typename Triangle, typename Line>
  void Visit(vtkIdType first, vtkIdType last, Triangle&& triangle, Line&& line) const
  {
    S s[4];
    for (vtkIdType cell = first; cell < last; ++cell)
    {
      const vtkIdType* ids = connectivity + offsets[cell];
      const bool solid = types[cell] == VTK_TETRA;
      const int size = solid ? 4 : 3;
      const auto crossing = Crossing(ids, size, s);
      for (std::size_t v = crossing.first; v < crossing.second; ++v)
      {
        const int mask = MaskOf(s, size, values[v]);
        if (solid)
          triangle(ids, s, mask, v);
        else
          line(ids, s, mask, v);
      }
    }
  }

  std::pair<vtkIdType, vtkIdType> Count(vtkIdType first, vtkIdType last) const
  {
    vtkIdType triangles = 0;
    vtkIdType lines = 0;
    Visit(
        first, last,
        [&](const vtkIdType*, const S*, int mask, std::size_t)
        { triangles += Cases().triangleCount[mask]; },
        [&](const vtkIdType*, const S*, int, std::size_t) { ++lines; });
    return {triangles, lines};
  }

  // Writes the corners of the cells' triangles from slot 3 * triangle on and those of their
  // lines from 3 * triangles + 2 * line on.
  void WriteCorners(vtkIdType first, vtkIdType last, vtkIdType triangle, vtkIdType line,
                    vtkIdType triangles, Corner* corners) const
  {
    const CaseTable& cases = Cases();
    Visit(
        first, last,
        [&](const vtkIdType* ids, const S* s, int mask, std::size_t v)
        {
          // The triangle faces from the vertices above towards those below, as VTK's contour
          // filters face theirs: from the centre of the ones to the centre of the others, which
          // lie on either side of its plane.
          const int above = (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1) + (mask >> 3);
          double towardsAbove[3] = {0, 0, 0};
          for (int k = 0; k < 4; ++k)
          {
            const double weight = (mask & (1 << k)) ? 1.0 / above : -1.0 / (4 - above);
            for (int c = 0; c < 3; ++c)
              towardsAbove[c] += weight * double(xyz[3 * ids[k] + c]);
          }
          for (int t = 0; t < cases.triangleCount[mask]; ++t)
          {
            double p[3][3];
            Corner corner[3];
            for (int k = 0; k < 3; ++k)
              corner[k] =
                  CornerOn(ids, s, cases.edges[mask][t][k][0], cases.edges[mask][t][k][1], v, p[k]);
            const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const double w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                 u[0] * w[1] - u[1] * w[0]};
            if (n[0] * towardsAbove[0] + n[1] * towardsAbove[1] + n[2] * towardsAbove[2] > 0)
              std::swap(corner[1], corner[2]);
            for (int k = 0; k < 3; ++k)
            {
              corner[k].slot = 3 * triangle + k;
              corners[3 * triangle + k] = corner[k];
            }
            ++triangle;
          }
        },
        [&](const vtkIdType* ids, const S* s, int mask, std::size_t v)
        {
          // The vertex alone on its side of the value ends both crossed edges.
          const int apart = (mask == 1 || mask == 6) ? 0 : ((mask == 2 || mask == 5) ? 1 : 2);
          double p[3];
          for (int k = 0; k < 2; ++k)
          {
            Corner corner = CornerOn(ids, s, apart, (apart + 1 + k) % 3, v, p);
            corner.slot = 3 * triangles + 2 * line + k;
            corners[corner.slot] = corner;
          }
          ++line;
        });
  }
};

// Interpolates every point array at the new points: raw and threaded for float and double
// arrays, through the array's own interpolation otherwise.
void InterpolateArrays(vtkPointData* from, vtkPointData* to, const std::vector<vtkIdType>& low,
                       const std::vector<vtkIdType>& high, const std::vector<double>& t)
{
  const vtkIdType count = static_cast<vtkIdType>(t.size());
  for (int i = 0; i < from->GetNumberOfArrays(); ++i)
  {
    vtkDataArray* source = from->GetArray(i);
    if (!source)
      continue;
    vtkSmartPointer<vtkDataArray> target = vtk::TakeSmartPointer(source->NewInstance());
    target->SetName(source->GetName());
    target->SetNumberOfComponents(source->GetNumberOfComponents());
    target->SetNumberOfTuples(count);
    const int components = source->GetNumberOfComponents();
    auto interpolate = [&](auto* in, auto* out)
    {
      vtkSMPTools::For(0, count, 4096,
                       [&](vtkIdType first, vtkIdType last)
                       {
                         for (vtkIdType p = first; p < last; ++p)
                         {
                           const std::size_t q = static_cast<std::size_t>(p);
                           for (int c = 0; c < components; ++c)
                           {
                             const double a = double(in[low[q] * components + c]);
                             const double b = double(in[high[q] * components + c]);
                             out[p * components + c] =
                                 static_cast<std::remove_reference_t<decltype(*out)>>(
                                     a + t[q] * (b - a));
                           }
                         }
                       });
    };
    if (source->GetDataType() == VTK_DOUBLE)
      interpolate(static_cast<const double*>(source->GetVoidPointer(0)),
                  static_cast<double*>(target->GetVoidPointer(0)));
    else if (source->GetDataType() == VTK_FLOAT)
      interpolate(static_cast<const float*>(source->GetVoidPointer(0)),
                  static_cast<float*>(target->GetVoidPointer(0)));
    else
      for (vtkIdType p = 0; p < count; ++p)
        target->InterpolateTuple(p, low[static_cast<std::size_t>(p)], source,
                                 high[static_cast<std::size_t>(p)], source,
                                 t[static_cast<std::size_t>(p)]);
    const int role = from->IsArrayAnAttribute(i);
    to->AddArray(target);
    if (role >= 0)
      to->SetActiveAttribute(target->GetName(), role);
  }
}

template <typename P, typename S>
void Contour(const Sweep<P, S>& sweep, vtkDataArray* scalarArray, vtkPointData* pointData,
             bool computeNormals, int pointType, vtkPolyData* output)
{
  // Triangles and lines, each counted in a sequence of its own.
  CountScanFill cells(sweep.cellCount, Block, 2);
  cells.Count(
      [&sweep](vtkIdType first, vtkIdType last, vtkIdType* count)
      {
        const auto counts = sweep.Count(first, last);
        count[0] = counts.first;
        count[1] = counts.second;
      });
  cells.Scan();
  const vtkIdType triangles = cells.GetTotal(0);
  const vtkIdType lines = cells.GetTotal(1);
  const vtkIdType cornerCount = 3 * triangles + 2 * lines;

  std::unique_ptr<Corner[]> corners(new Corner[static_cast<std::size_t>(cornerCount)]);
  cells.Fill([&](vtkIdType first, vtkIdType last, const vtkIdType* next)
             { sweep.WriteCorners(first, last, next[0], next[1], triangles, corners.get()); });
  vtkSMPTools::Sort(corners.get(), corners.get() + cornerCount);

  // One point per crossed edge and value, numbered in edge order: the first corner of each run
  // of one edge makes the point. Blocks of corners count their points first, so that they can
  // number them in parallel.
  auto startsPoint = [&corners](vtkIdType i)
  {
    return i == 0 ||
           !corners[static_cast<std::size_t>(i)].SameEdge(corners[static_cast<std::size_t>(i - 1)]);
  };
  CountScanFill cornerRuns(cornerCount, Block);
  cornerRuns.Count(
      [&](vtkIdType first, vtkIdType last, vtkIdType* count)
      {
        for (vtkIdType i = first; i < last; ++i)
          *count += startsPoint(i) ? 1 : 0;
      });
  cornerRuns.Scan();
  const vtkIdType pointCount = cornerRuns.GetTotal();

  std::vector<vtkIdType> pointOf(static_cast<std::size_t>(cornerCount));
  const std::size_t size = static_cast<std::size_t>(pointCount);
  std::vector<vtkIdType> low(size), high(size), firstCorner(size + 1, cornerCount);
  std::vector<double> t(size);
  cornerRuns.Fill(
      [&](vtkIdType first, vtkIdType last, const vtkIdType* next)
      {
        // A block that opens inside a run carries on with the point before it.
        vtkIdType id = *next - 1;
        for (vtkIdType i = first; i < last; ++i)
        {
          const Corner& corner = corners[static_cast<std::size_t>(i)];
          if (startsPoint(i))
          {
            const std::size_t q = static_cast<std::size_t>(++id);
            const vtkIdType a = corner.low;
            const vtkIdType z = corner.highAndValue >> ValueBits;
            const double value = sweep.values[static_cast<std::size_t>(
                corner.highAndValue & vtkIdType(MaximumValues - 1))];
            low[q] = a;
            high[q] = z;
            t[q] = (value - double(sweep.scalars[a])) /
                   (double(sweep.scalars[z]) - double(sweep.scalars[a]));
            firstCorner[q] = i;
          }
          pointOf[static_cast<std::size_t>(corner.slot)] = id;
        }
      });

  // Points renumbered in the order the triangles first use them: neighbouring triangles then
  // share nearby points, which the renderer's vertex cache rewards.
  std::vector<vtkIdType> renumbered(size, -1);
  vtkIdType used = 0;
  for (vtkIdType& id : pointOf)
  {
    vtkIdType& next = renumbered[static_cast<std::size_t>(id)];
    if (next < 0)
      next = used++;
    id = next;
  }
  {
    std::vector<vtkIdType> lowInOrder(size), highInOrder(size);
    std::vector<double> tInOrder(size);
    vtkSMPTools::For(0, pointCount, 4096,
                     [&](vtkIdType first, vtkIdType last)
                     {
                       for (vtkIdType i = first; i < last; ++i)
                       {
                         const std::size_t q = static_cast<std::size_t>(i);
                         const std::size_t r = static_cast<std::size_t>(renumbered[q]);
                         lowInOrder[r] = low[q];
                         highInOrder[r] = high[q];
                         tInOrder[r] = t[q];
                       }
                     });
    low.swap(lowInOrder);
    high.swap(highInOrder);
    t.swap(tInOrder);
  }

  vtkNew<vtkPoints> points;
  points->SetDataType(pointType);
  points->SetNumberOfPoints(pointCount);
  auto* xyz = static_cast<P*>(points->GetVoidPointer(0));
  vtkSMPTools::For(0, pointCount, 4096,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     double p[3];
                     for (vtkIdType i = first; i < last; ++i)
                     {
                       const std::size_t q = static_cast<std::size_t>(i);
                       sweep.Point(low[q], high[q], t[q], p);
                       for (int c = 0; c < 3; ++c)
                         xyz[3 * i + c] = static_cast<P>(p[c]);
                     }
                   });

  vtkNew<vtkIdTypeArray> polyOffsets;
  polyOffsets->SetNumberOfValues(triangles + 1);
  vtkNew<vtkIdTypeArray> polyIds;
  polyIds->SetNumberOfValues(3 * triangles);
  std::copy(pointOf.begin(), pointOf.begin() + 3 * triangles, polyIds->GetPointer(0));
  for (vtkIdType i = 0; i <= triangles; ++i)
    polyOffsets->SetValue(i, 3 * i);
  vtkNew<vtkCellArray> polys;
  polys->SetData(polyOffsets, polyIds);
  // A line whose ends meet at a node has no length: left out.
  vtkNew<vtkCellArray> lineCells;
  for (vtkIdType line = 0; line < lines; ++line)
  {
    const vtkIdType* ids = pointOf.data() + 3 * triangles + 2 * line;
    if (ids[0] != ids[1] &&
        (xyz[3 * ids[0]] != xyz[3 * ids[1]] || xyz[3 * ids[0] + 1] != xyz[3 * ids[1] + 1] ||
         xyz[3 * ids[0] + 2] != xyz[3 * ids[1] + 2]))
      lineCells->InsertNextCell(2, ids);
  }

  output->Initialize();
  output->SetPoints(points);
  output->SetPolys(polys);
  output->SetLines(lineCells);
  vtkPointData* outData = output->GetPointData();
  InterpolateArrays(pointData, outData, low, high, t);
  if (scalarArray->GetName() && outData->GetArray(scalarArray->GetName()))
    outData->SetActiveScalars(scalarArray->GetName());
  // Lines alone carry no normals, as vtkContourFilter gives them.
  if (!computeNormals || triangles == 0)
    return;

  // Each point sums the normals of its triangles, found through its run of sorted corners.
  std::vector<double> faceNormals(static_cast<std::size_t>(3 * triangles));
  vtkSMPTools::For(
      0, triangles, 4096,
      [&](vtkIdType first, vtkIdType last)
      {
        for (vtkIdType tri = first; tri < last; ++tri)
        {
          const vtkIdType* ids = pointOf.data() + 3 * tri;
          double p[3][3];
          for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
              p[k][c] = double(xyz[3 * ids[k] + c]);
          const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
          const double w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
          double* n = faceNormals.data() + 3 * tri;
          n[0] = u[1] * w[2] - u[2] * w[1];
          n[1] = u[2] * w[0] - u[0] * w[2];
          n[2] = u[0] * w[1] - u[1] * w[0];
        }
      });
  vtkNew<vtkFloatArray> normals;
  normals->SetName("Normals");
  normals->SetNumberOfComponents(3);
  normals->SetNumberOfTuples(pointCount);
  float* out = normals->GetPointer(0);
  vtkSMPTools::For(0, pointCount, 4096,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     for (vtkIdType i = first; i < last; ++i)
                     {
                       double n[3] = {0, 0, 0};
                       const std::size_t q = static_cast<std::size_t>(i);
                       for (vtkIdType k = firstCorner[q]; k < firstCorner[q + 1]; ++k)
                       {
                         const vtkIdType slot = corners[static_cast<std::size_t>(k)].slot;
                         if (slot >= 3 * triangles)
                           continue;
                         const double* face = faceNormals.data() + 3 * (slot / 3);
                         for (int c = 0; c < 3; ++c)
                           n[c] += face[c];
                       }
                       const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                       for (int c = 0; c < 3; ++c)
                         out[3 * renumbered[q] + c] =
                             length > 0 ? static_cast<float>(n[c] / length) : 0.0f;
                     }
                   });
  outData->SetNormals(normals);
}

template <typename P>
bool ContourWithPoints(vtkUnstructuredGrid* grid, const P* xyz, int pointType,
                       vtkDataArray* scalars, const std::vector<double>& values,
                       bool computeNormals, vtkPolyData* output)
{
  vtkCellArray* cells = grid->GetCells();
  const vtkIdType* offsets = cells->GetOffsetsArray64()->GetPointer(0);
  const vtkIdType* connectivity = cells->GetConnectivityArray64()->GetPointer(0);
  const unsigned char* types = grid->GetCellTypesArray()->GetPointer(0);
  const vtkIdType cellCount = grid->GetNumberOfCells();
  if (scalars->GetDataType() == VTK_DOUBLE)
  {
    const Sweep<P, double> sweep{offsets, connectivity,
                                 types,   cellCount,
                                 xyz,     static_cast<const double*>(scalars->GetVoidPointer(0)),
                                 values};
    Contour(sweep, scalars, grid->GetPointData(), computeNormals, pointType, output);
    return true;
  }
  if (scalars->GetDataType() == VTK_FLOAT)
  {
    const Sweep<P, float> sweep{offsets, connectivity,
                                types,   cellCount,
                                xyz,     static_cast<const float*>(scalars->GetVoidPointer(0)),
                                values};
    Contour(sweep, scalars, grid->GetPointData(), computeNormals, pointType, output);
    return true;
  }
  return false;
}

} // namespace

bool ContourSimplices(vtkUnstructuredGrid* grid, vtkDataArray* scalars,
                      const std::vector<double>& values, bool computeNormals, vtkPolyData* output)
{
  vtkCellArray* cells = grid->GetCells();
  vtkUnsignedCharArray* types = grid->GetCellTypesArray();
  if (values.size() > MaximumValues || scalars->GetNumberOfComponents() != 1 || !cells || !types ||
      !cells->IsStorage64Bit() || !grid->GetPoints() || grid->GetNumberOfCells() == 0)
  {
    return false;
  }
  // Every cell's size is checked against its type before its ids are read.
  const vtkIdType* offsets = cells->GetOffsetsArray64()->GetPointer(0);
  const unsigned char* type = types->GetPointer(0);
  std::atomic<bool> simplices(true);
  vtkSMPTools::For(0, grid->GetNumberOfCells(), 65536,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     for (vtkIdType cell = first; cell < last; ++cell)
                     {
                       const vtkIdType size = offsets[cell + 1] - offsets[cell];
                       if (!((type[cell] == VTK_TETRA && size == 4) ||
                             (type[cell] == VTK_TRIANGLE && size == 3)))
                       {
                         simplices.store(false, std::memory_order_relaxed);
                         return;
                       }
                     }
                   });
  if (!simplices.load())
  {
    return false;
  }
  // A value given twice is drawn twice, as the other contour filters draw it.
  std::vector<double> sorted(values);
  std::sort(sorted.begin(), sorted.end());
  const int pointType = grid->GetPoints()->GetDataType();
  if (pointType == VTK_DOUBLE)
  {
    return ContourWithPoints(grid, static_cast<const double*>(grid->GetPoints()->GetVoidPointer(0)),
                             pointType, scalars, sorted, computeNormals, output);
  }
  if (pointType == VTK_FLOAT)
  {
    return ContourWithPoints(grid, static_cast<const float*>(grid->GetPoints()->GetVoidPointer(0)),
                             pointType, scalars, sorted, computeNormals, output);
  }
  return false;
}
