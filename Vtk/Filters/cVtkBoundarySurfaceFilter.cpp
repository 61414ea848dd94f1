/*
 * Extracts the outer surface of an unstructured grid on a threaded path and hands every input it
 * cannot take back to vtkDataSetSurfaceFilter. RequestData checks that the grid is plain,
 * CanExtract checks every cell's type, size and point ids, and only then does Extract run.
 * FindBoundaryFaces stages each face of each 3-D cell, and each triangle and quad, by its smallest
 * point id, sorts each bucket and flags faces that no other entry shares, in one byte per cell.
 * Extract then writes those faces plus the vertices, lines and 2-D cells, renumbers the points in
 * use and copies their coordinates and point data.
 */
#include "Vtk/Filters/cVtkBoundarySurfaceFilter.h"

#include "Vtk/Filters/CountScanFill.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkHexahedron.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPyramid.h>
#include <vtkSMPTools.h>
#include <vtkTetra.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>
#include <vtkVoxel.h>
#include <vtkWedge.h>

vtkStandardNewMacro(cVtkBoundarySurfaceFilter);

cVtkBoundarySurfaceFilter::cVtkBoundarySurfaceFilter()
{
  // Turns on the superclass's delegation to vtkGeometryFilter, so inputs handed back to
  // Superclass::RequestData are processed that way.
  SetDelegation(1);
}

cVtkBoundarySurfaceFilter::~cVtkBoundarySurfaceFilter() = default;

void cVtkBoundarySurfaceFilter::PrintSelf(ostream& os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
  os << indent << "StockProcessing: " << StockProcessing << "\n";
}

namespace
{

// Unsupported covers every type KindOf does not list; a single such cell makes CanExtract send the
// whole grid to the superclass.
enum class CellKind : unsigned char
{
  Empty,
  Vertex,
  Line,
  Polygon,
  Solid,
  Unsupported
};

// Poly-vertices and poly-lines are grouped with vertices and lines, so Extract copies them whole
// into verts and lines.
CellKind KindOf(int type)
{
  switch (type)
  {
  case VTK_EMPTY_CELL:
    return CellKind::Empty;
  case VTK_VERTEX:
  case VTK_POLY_VERTEX:
    return CellKind::Vertex;
  case VTK_LINE:
  case VTK_POLY_LINE:
    return CellKind::Line;
  case VTK_TRIANGLE:
  case VTK_QUAD:
  case VTK_POLYGON:
    return CellKind::Polygon;
  case VTK_TETRA:
  case VTK_HEXAHEDRON:
  case VTK_WEDGE:
  case VTK_PYRAMID:
  case VTK_VOXEL:
    return CellKind::Solid;
  default:
    return CellKind::Unsupported;
  }
}

// The faces of a linear 3-D cell in VTK's own order and orientation (outward normals).
struct FaceTable
{
  // pointCount is how many points the cell type has; CanExtract requires each such cell's size to
  // equal it, so indexes from points stay inside the cell.
  int pointCount = 0;
  int faceCount = 0;
  // sizes[f] is 3 or 4 for the types FacesOf builds, and points[f] holds indexes into the cell's
  // own point list, not grid ids.
  int sizes[6] = {};
  int points[6][4] = {};
};

// A voxel lists its faces in pixel order (the last two points swapped against a quad's cycle).
template <typename FaceArray>
FaceTable MakeFaceTable(int pointCount, int faceCount, int largestFace, FaceArray faceArray,
                        bool pixelOrder = false)
{
  FaceTable table;
  table.pointCount = pointCount;
  table.faceCount = faceCount;
  for (int f = 0; f < faceCount; ++f)
  {
    const vtkIdType* ids = faceArray(f);
    int size = 0;
    // Mixed-face cells end their triangles with -1.
    while (size < largestFace && ids[size] >= 0)
    {
      table.points[f][size] = static_cast<int>(ids[size]);
      ++size;
    }
    table.sizes[f] = size;
    // Example: a pixel-ordered face 0,1,2,3 runs around its edge as 0,1,3,2; the swap stores it as
    // that cycle, so the emitted quad does not cross itself.
    if (pixelOrder && size == 4)
    {
      std::swap(table.points[f][2], table.points[f][3]);
    }
  }
  return table;
}

const FaceTable* FacesOf(int type)
{
  // C++ runs each initialiser once even when threads race to the first call, and CanExtract calls
  // FacesOf from vtkSMPTools workers.
  static const FaceTable tetra = MakeFaceTable(4, 4, 3, vtkTetra::GetFaceArray);
  static const FaceTable hexahedron = MakeFaceTable(8, 6, 4, vtkHexahedron::GetFaceArray);
  static const FaceTable wedge = MakeFaceTable(6, 5, 4, vtkWedge::GetFaceArray);
  static const FaceTable pyramid = MakeFaceTable(5, 5, 4, vtkPyramid::GetFaceArray);
  static const FaceTable voxel = MakeFaceTable(8, 6, 4, vtkVoxel::GetFaceArray, true);
  switch (type)
  {
  case VTK_TETRA:
    return &tetra;
  case VTK_HEXAHEDRON:
    return &hexahedron;
  case VTK_WEDGE:
    return &wedge;
  case VTK_PYRAMID:
    return &pyramid;
  case VTK_VOXEL:
    return &voxel;
  default:
    return nullptr;
  }
}

// A face reference: its cell and the face's number, or PolygonFace for the 2-D cell itself.
constexpr vtkIdType PolygonFace = 7;
// Face numbers 0..5 fit in the low 3 bits and 7 is never a face number, so (reference &
// PolygonFace) == PolygonFace picks out a 2-D cell. Example: face 2 of cell 10 is (10 << 3) | 2 =
// 82.
constexpr vtkIdType FaceBits = 3;

// Sorts the point ids of a triangle (size 3) or quad (size 4) face.
void SortFace(vtkIdType ids[4], int size)
{
  // Each call is one compare-and-swap, and the fixed sequences below are sorting networks. Example
  // for three: {9, 5, 2} becomes {5, 9, 2}, then {5, 2, 9}, then {2, 5, 9}.
  auto order = [ids](int i, int j)
  {
    if (ids[j] < ids[i])
      std::swap(ids[i], ids[j]);
  };
  if (size == 3)
  {
    order(0, 1);
    order(1, 2);
    order(0, 1);
    return;
  }
  // Five comparisons sort any four values: the first two order each pair, the next two bring the
  // smallest first and the largest last, and the last orders the middle two.
  order(0, 1);
  order(2, 3);
  order(0, 2);
  order(1, 3);
  order(1, 2);
}

// Raw views of a grid's cells in either storage width.
template <typename Id> struct CellView
{
  // offsets holds one entry more than there are cells, so offsets[cell + 1] - offsets[cell] is the
  // cell's point count.
  const Id* offsets;
  const Id* connectivity;
  const unsigned char* types;

  vtkIdType Size(vtkIdType cell) const
  {
    return static_cast<vtkIdType>(offsets[cell + 1] - offsets[cell]);
  }
  vtkIdType Point(vtkIdType cell, int k) const
  {
    return static_cast<vtkIdType>(connectivity[offsets[cell] + k]);
  }

  // Calls visit(reference, ids, size) for every face of a 3-D cell and for a triangle or quad;
  // ids[3] is -1 for a triangle.
  template <typename Visit> void ForEachFace(vtkIdType cell, Visit&& visit) const
  {
    const Id* p = connectivity + offsets[cell];
    const int type = types[cell];
    if (const FaceTable* table = FacesOf(type))
    {
      for (int f = 0; f < table->faceCount; ++f)
      {
        const int* t = table->points[f];
        const int size = table->sizes[f];
        // The ids are grid point ids in the face table's outward order; visit may reorder them, as
        // the Fill pass does with SortFace.
        vtkIdType ids[4] = {p[t[0]], p[t[1]], p[t[2]], size == 4 ? vtkIdType(p[t[3]]) : -1};
        visit((cell << FaceBits) | f, ids, size);
      }
      return;
    }
    const vtkIdType size = Size(cell);
    // Polygons of any other size yield no face, so they never hide a 3-D face, but Extract still
    // copies them whole.
    if (KindOf(type) == CellKind::Polygon && (size == 3 || size == 4))
    {
      vtkIdType ids[4] = {p[0], p[1], p[2], size == 4 ? vtkIdType(p[3]) : -1};
      visit((cell << FaceBits) | PolygonFace, ids, static_cast<int>(size));
    }
  }
};

// The sorted point ids of a face after its smallest, which names the face's bucket. Grids of
// fewer than 2^21 - 1 points pack them into one 64-bit word, larger ones into two.
struct WideKey
{
  // Comparing high first gives a total order, so sorting brings equal keys together, which is all
  // MarkUnshared needs.
  std::uint64_t high;
  std::uint64_t low;
  bool operator<(const WideKey& other) const
  {
    return high != other.high ? high < other.high : low < other.low;
  }
  bool operator==(const WideKey& other) const { return high == other.high && low == other.low; }
};

// Narrow keys give each of three ids 21 bits: while every id is below 2^21 - 1, b << 42 stays
// under 2^63 and d + 1 under 2^21. Wide keys give c and d + 1 32 bits each, hence the
// WideKeyPoints limit in CanExtract.
constexpr vtkIdType NarrowKeyPoints = (vtkIdType(1) << 21) - 1;
constexpr vtkIdType WideKeyPoints = (vtkIdType(1) << 32) - 1;

// d is -1 for a triangle.
template <typename Key> Key PackRest(vtkIdType b, vtkIdType c, vtkIdType d);

template <> std::uint64_t PackRest<std::uint64_t>(vtkIdType b, vtkIdType c, vtkIdType d)
{
  // d + 1 maps a triangle's -1 to 0 and any quad's last id to at least 1, so a triangle and a quad
  // never share a key. Example: rest ids 3, 4, 9 pack as (3 << 42) | (4 << 21) | 10.
  return (std::uint64_t(b) << 42) | (std::uint64_t(c) << 21) | std::uint64_t(d + 1);
}

template <> WideKey PackRest<WideKey>(vtkIdType b, vtkIdType c, vtkIdType d)
{
  // b alone fills high; c takes the upper 32 bits of low and d + 1 the lower 32.
  return {std::uint64_t(b), (std::uint64_t(c) << 32) | std::uint64_t(d + 1)};
}

template <typename Key> struct FaceEntry
{
  Key rest;
  vtkIdType reference;
  // Only rest is compared; reference rides along, so entries with equal rest end up adjacent in
  // any order among themselves.
  bool operator<(const FaceEntry& other) const { return rest < other.rest; }
};

// True when every cell is of a kind the fast path draws, with valid point ids.
template <typename Id>
bool CanExtract(const CellView<Id>& cells, vtkIdType cellCount, vtkIdType pointCount)
{
  // Rejects grids whose ids would not fit a WideKey, before any cell is read.
  if (pointCount >= WideKeyPoints)
  {
    return false;
  }
  // One shared flag: a worker that finds a bad cell clears it, and every worker stops at its next
  // cell. The relaxed loads only cut work short, and the final load after For returns sees any
  // store.
  std::atomic<bool> ok(true);
  vtkSMPTools::For(0, cellCount, 65536,
                   [&](vtkIdType first, vtkIdType last)
                   {
                     for (vtkIdType cell = first; cell < last && ok.load(std::memory_order_relaxed);
                          ++cell)
                     {
                       const int type = cells.types[cell];
                       const FaceTable* table = FacesOf(type);
                       // A 3-D cell must have exactly its table's point count, since ForEachFace
                       // and Extract reach its points through the table; other kinds may have any
                       // size.
                       bool valid = KindOf(type) != CellKind::Unsupported &&
                                    (!table || cells.Size(cell) == table->pointCount);
                       // An id outside [0, pointCount) would later index past the range counts,
                       // newIds and the point arrays.
                       for (vtkIdType k = 0; valid && k < cells.Size(cell); ++k)
                       {
                         const vtkIdType id = cells.Point(cell, static_cast<int>(k));
                         valid = id >= 0 && id < pointCount;
                       }
                       if (!valid)
                         ok.store(false, std::memory_order_relaxed);
                     }
                   });
  return ok.load();
}

// Faces are staged by blocks of cells into ranges of buckets of this many points.
constexpr vtkIdType CellBlock = 32768;
// A range of 2048 buckets is sorted by one worker with its own bucketStart table.
constexpr int RangeBits = 11;
constexpr vtkIdType RangeSize = vtkIdType(1) << RangeBits;

// Sorts one bucket's faces and marks those of 3-D cells that no other face or 2-D cell shares:
// a face shared by another 3-D cell is inside, one that a 2-D cell covers is drawn by that cell.
template <typename Key>
void MarkUnshared(FaceEntry<Key>* begin, FaceEntry<Key>* end,
                  std::vector<std::atomic<unsigned char>>& boundary)
{
  // rest is built from sorted ids, so sorting brings every copy of a face together whatever its
  // orientation or owner.
  std::sort(begin, end);
  for (FaceEntry<Key>* face = begin; face != end;)
  {
    FaceEntry<Key>* same = face + 1;
    while (same != end && same->rest == face->rest)
      ++same;
    const vtkIdType reference = face->reference;
    // Only a face seen exactly once and owned by a 3-D cell is flagged. A group of two or more,
    // whether solids or a solid plus a triangle or quad, flags none. 2-D cells need no flag
    // because Extract copies them regardless.
    if (same == face + 1 && (reference & PolygonFace) != PolygonFace)
    {
      // A cell's faces can fall in ranges handled by different workers, so bit f is set with an
      // atomic fetch_or on the cell's shared byte.
      boundary[static_cast<std::size_t>(reference >> FaceBits)].fetch_or(
          static_cast<unsigned char>(1u << (reference & PolygonFace)), std::memory_order_relaxed);
    }
    face = same;
  }
}

// Bit f of boundary[cell] is set when face f of the 3-D cell is used by no other cell. Faces (and
// triangles and quads) are matched in the bucket of their smallest point id. They reach it as in
// a two-digit radix sort: blocks of cells stream their faces into ranges of buckets, then each
// range is sorted into its buckets in cache, so no pass scatters writes over all the faces.
template <typename Key, typename Id>
std::vector<std::atomic<unsigned char>> FindBoundaryFaces(const CellView<Id>& cells,
                                                          vtkIdType cellCount, vtkIdType pointCount)
{
  // Example: 5000 points make (5000 >> 11) + 1 = 3 ranges; id 5000 falls in range 2, at local
  // bucket 5000 - 4096 = 904.
  const vtkIdType rangeCount = (pointCount >> RangeBits) + 1;
  auto forEachFace = [&cells](vtkIdType first, vtkIdType last, auto&& visit)
  {
    for (vtkIdType cell = first; cell < last; ++cell)
      cells.ForEachFace(cell, visit);
  };

  // Ranges are laid out one after the other, each by blocks of cells.
  std::vector<vtkIdType> rangeStart(static_cast<std::size_t>(rangeCount) + 1);
  // staged holds every face entry grouped by range. The count and fill passes visit the same faces
  // block by block, so each slot stays within its range's share.
  std::unique_ptr<FaceEntry<Key>[]> staged;
  {
    CountScanFill faces(cellCount, CellBlock, static_cast<int>(rangeCount));
    faces.Count(
        [&](vtkIdType first, vtkIdType last, vtkIdType* count)
        {
          forEachFace(first, last,
                      [count](vtkIdType, const vtkIdType* ids, int size)
                      {
                        // Counted from the unsorted ids; Fill sorts them first, but the smallest
                        // id, and so the range, is the same.
                        vtkIdType smallest = std::min(std::min(ids[0], ids[1]), ids[2]);
                        if (size == 4)
                          smallest = std::min(smallest, ids[3]);
                        ++count[smallest >> RangeBits];
                      });
        });
    faces.Scan(true);
    for (vtkIdType range = 0; range < rangeCount; ++range)
      rangeStart[static_cast<std::size_t>(range)] = faces.GetStart(static_cast<int>(range));
    // The last range's start plus its total is the number of all staged faces, and rangeStart's
    // extra entry closes the last range.
    const vtkIdType total = faces.GetStart(static_cast<int>(rangeCount - 1)) +
                            faces.GetTotal(static_cast<int>(rangeCount - 1));
    rangeStart[static_cast<std::size_t>(rangeCount)] = total;

    // While staged, a reference also carries its smallest point's place in the range.
    staged.reset(new FaceEntry<Key>[static_cast<std::size_t>(total)]);
    faces.Fill(
        [&](vtkIdType first, vtkIdType last, vtkIdType* slot)
        {
          forEachFace(first, last,
                      [&](vtkIdType reference, vtkIdType* ids, int size)
                      {
                        SortFace(ids, size);
                        // Example: face 2 of cell 10 with smallest id 5000 goes to range 2 with
                        // local 904 and is staged as (10 << 14) | (904 << 3) | 2.
                        const vtkIdType local = ids[0] & (RangeSize - 1);
                        const vtkIdType cell = reference >> FaceBits;
                        staged[static_cast<std::size_t>(slot[ids[0] >> RangeBits]++)] = {
                            PackRest<Key>(ids[1], ids[2], size == 4 ? ids[3] : -1),
                            (cell << (FaceBits + RangeBits)) | (local << FaceBits) |
                                (reference & PolygonFace)};
                      });
        });
  }

  // One byte per cell, each starting at zero; six face bits fit, and only 3-D cells ever get bits
  // set.
  std::vector<std::atomic<unsigned char>> boundary(static_cast<std::size_t>(cellCount));
  // With grain 1 each worker takes whole ranges. Ranges own disjoint slices of staged, so boundary
  // is the only thing several workers write.
  vtkSMPTools::For(
      0, rangeCount, 1,
      [&](vtkIdType first, vtkIdType last)
      {
        // Reused across the ranges of one chunk rather than reallocated for each range.
        std::vector<FaceEntry<Key>> sorted;
        std::vector<vtkIdType> bucketStart(static_cast<std::size_t>(RangeSize) + 1);
        for (vtkIdType range = first; range < last; ++range)
        {
          const FaceEntry<Key>* begin = staged.get() + rangeStart[static_cast<std::size_t>(range)];
          const FaceEntry<Key>* end =
              staged.get() + rangeStart[static_cast<std::size_t>(range) + 1];
          auto localOf = [](const FaceEntry<Key>& face)
          { return static_cast<std::size_t>((face.reference >> FaceBits) & (RangeSize - 1)); };
          // Counting sort on the local bucket: counts go one slot up, so after the prefix sum
          // bucketStart[k] is where bucket k begins.
          std::fill(bucketStart.begin(), bucketStart.end(), 0);
          for (const FaceEntry<Key>* face = begin; face != end; ++face)
            ++bucketStart[localOf(*face) + 1];
          for (std::size_t i = 1; i < bucketStart.size(); ++i)
            bucketStart[i] += bucketStart[i - 1];
          sorted.resize(static_cast<std::size_t>(end - begin));
          for (const FaceEntry<Key>* face = begin; face != end; ++face)
          {
            // Drops the local bucket bits, giving back (cell << FaceBits) | face for MarkUnshared.
            const vtkIdType reference = ((face->reference >> (FaceBits + RangeBits)) << FaceBits) |
                                        (face->reference & PolygonFace);
            sorted[static_cast<std::size_t>(bucketStart[localOf(*face)]++)] = {face->rest,
                                                                               reference};
          }
          // bucketStart[k] now ends bucket k.
          std::size_t bucketBegin = 0;
          // Buckets are matched separately, since entries with equal rest but different smallest
          // ids are different faces.
          for (std::size_t k = 0; k < static_cast<std::size_t>(RangeSize); ++k)
          {
            const std::size_t bucketEnd = static_cast<std::size_t>(bucketStart[k]);
            MarkUnshared(sorted.data() + bucketBegin, sorted.data() + bucketEnd, boundary);
            bucketBegin = bucketEnd;
          }
        }
      });
  return boundary;
}

template <typename Id>
void Extract(const CellView<Id>& cells, vtkIdType cellCount, vtkUnstructuredGrid* input,
             vtkPolyData* output)
{
  const vtkIdType pointCount = input->GetNumberOfPoints();
  // The narrow key is used whenever every id fits in 21 bits, which gives smaller entries to stage
  // and sort.
  const std::vector<std::atomic<unsigned char>> boundary =
      pointCount < NarrowKeyPoints ? FindBoundaryFaces<std::uint64_t>(cells, cellCount, pointCount)
                                   : FindBoundaryFaces<WideKey>(cells, cellCount, pointCount);

  vtkNew<vtkCellArray> verts;
  vtkNew<vtkCellArray> lines;
  vtkNew<vtkCellArray> polys;
  // newIds is -1 for an unused point and 0 once a cell uses it; the renumbering loop then replaces
  // each 0 with the point's new number.
  std::vector<vtkIdType> newIds(static_cast<std::size_t>(pointCount), -1);
  std::vector<vtkIdType> ids;
  auto use = [&newIds](vtkIdType id) { newIds[static_cast<std::size_t>(id)] = 0; };
  for (vtkIdType cell = 0; cell < cellCount; ++cell)
  {
    const int type = cells.types[cell];
    const CellKind kind = KindOf(type);
    if (kind == CellKind::Solid)
    {
      // A zero mask means every face is shared, so the cell is interior and adds nothing.
      const unsigned mask = boundary[static_cast<std::size_t>(cell)].load();
      if (mask == 0)
        continue;
      const FaceTable* table = FacesOf(type);
      for (int f = 0; f < table->faceCount; ++f)
      {
        if ((mask & (1u << f)) == 0)
          continue;
        ids.clear();
        for (int k = 0; k < table->sizes[f]; ++k)
        {
          // Table indexes become grid ids here, and the face keeps the table's outward orientation
          // rather than the sorted order used for matching.
          ids.push_back(cells.Point(cell, table->points[f][k]));
          use(ids.back());
        }
        polys->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
      }
      continue;
    }
    if (kind == CellKind::Empty)
      continue;
    ids.clear();
    // Vertices, lines and every polygon, whatever its size, are copied with their point order.
    for (vtkIdType k = 0; k < cells.Size(cell); ++k)
    {
      ids.push_back(cells.Point(cell, static_cast<int>(k)));
      use(ids.back());
    }
    vtkCellArray* target = kind == CellKind::Vertex
                               ? verts.GetPointer()
                               : (kind == CellKind::Line ? lines.GetPointer() : polys.GetPointer());
    target->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
  }

  // Kept points are numbered in their input order, which keeps neighbours near in memory.
  vtkNew<vtkIdList> from;
  vtkNew<vtkIdList> to;
  vtkIdType kept = 0;
  for (vtkIdType id = 0; id < pointCount; ++id)
  {
    // Input order is kept, so each new id is no larger than the old one it replaces.
    if (newIds[static_cast<std::size_t>(id)] == 0)
    {
      from->InsertNextId(id);
      to->InsertNextId(kept);
      newIds[static_cast<std::size_t>(id)] = kept++;
    }
  }
  for (vtkCellArray* array : {verts.GetPointer(), lines.GetPointer(), polys.GetPointer()})
  {
    // Rewrites connectivity in place in whichever width the array stores; since new ids never
    // exceed old ones, the cast cannot overflow.
    array->Visit(
        [&newIds](auto& state)
        {
          auto* connectivity = state.GetConnectivity();
          auto* id = connectivity->GetPointer(0);
          for (vtkIdType i = 0; i < connectivity->GetNumberOfValues(); ++i, ++id)
            *id = static_cast<std::remove_reference_t<decltype(*id)>>(
                newIds[static_cast<std::size_t>(*id)]);
        });
  }

  vtkNew<vtkPoints> points;
  points->SetDataType(input->GetPoints()->GetDataType());
  points->SetNumberOfPoints(kept);
  // Copies the coordinates of each id in from to the matching id in to.
  points->GetData()->InsertTuples(to, from, input->GetPoints()->GetData());
  output->SetPoints(points);
  vtkPointData* outPointData = output->GetPointData();
  // Point arrays are copied the same way. There are no cell arrays to carry, because RequestData
  // takes this path only when the input has none.
  outPointData->CopyAllocate(input->GetPointData(), kept);
  outPointData->CopyData(input->GetPointData(), from, to);
  output->SetVerts(verts);
  output->SetLines(lines);
  output->SetPolys(polys);
  output->GetFieldData()->PassData(input->GetFieldData());
}

} // namespace

int cVtkBoundarySurfaceFilter::RequestData(vtkInformation* request,
                                           vtkInformationVector** inputVector,
                                           vtkInformationVector* outputVector)
{
  vtkUnstructuredGrid* input = vtkUnstructuredGrid::GetData(inputVector[0]);
  vtkPolyData* output = vtkPolyData::GetData(outputVector);
  vtkCellArray* cellArray = input ? input->GetCells() : nullptr;
  // Cell data, requested id arrays or StockProcessing send the input to the superclass, since this
  // path writes neither cell data nor id arrays.
  const bool plain = !StockProcessing && input && output && cellArray && input->GetPoints() &&
                     input->GetCellTypesArray() && input->GetCellData()->GetNumberOfArrays() == 0 &&
                     !GetPassThroughCellIds() && !GetPassThroughPointIds();
  if (!plain)
  {
    return Superclass::RequestData(request, inputVector, outputVector);
  }
  const vtkIdType cellCount = input->GetNumberOfCells();
  const vtkIdType pointCount = input->GetNumberOfPoints();
  if (cellCount == 0)
  {
    return Superclass::RequestData(request, inputVector, outputVector);
  }
  const unsigned char* types = input->GetCellTypesArray()->GetPointer(0);
  // Offsets and connectivity are read in their stored width through CellView, without converting
  // them.
  if (cellArray->IsStorage64Bit())
  {
    const CellView<vtkTypeInt64> cells{cellArray->GetOffsetsArray64()->GetPointer(0),
                                       cellArray->GetConnectivityArray64()->GetPointer(0), types};
    if (CanExtract(cells, cellCount, pointCount))
    {
      Extract(cells, cellCount, input, output);
      return 1;
    }
  }
  else
  {
    const CellView<vtkTypeInt32> cells{cellArray->GetOffsetsArray32()->GetPointer(0),
                                       cellArray->GetConnectivityArray32()->GetPointer(0), types};
    if (CanExtract(cells, cellCount, pointCount))
    {
      Extract(cells, cellCount, input, output);
      return 1;
    }
  }
  // Reached when CanExtract rejects a cell type, a 3-D cell's size, a point id or the point count.
  return Superclass::RequestData(request, inputVector, outputVector);
}
