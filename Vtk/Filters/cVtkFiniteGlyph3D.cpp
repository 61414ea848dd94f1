#include "Vtk/Filters/cVtkFiniteGlyph3D.h"

#include "Vtk/Filters/SizeTuples.h"

#include <algorithm>
#include <cmath>

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

vtkStandardNewMacro(cVtkFiniteGlyph3D);

cVtkFiniteGlyph3D::cVtkFiniteGlyph3D() = default;

cVtkFiniteGlyph3D::~cVtkFiniteGlyph3D() = default;

namespace
{
// Beyond this length the superclass's v . v overflows a double; below the other it underflows
// to zero.
const double SquarableLength = 1e150;
const double SmallestSquarableLength = 1e-150;

double LengthOf(const double v[3])
{
  return std::hypot(v[0], v[1], v[2]);
}

double LongestFiniteLength(vtkDataArray* vectors)
{
  double longest = 0.0;
  double v[3];
  for (vtkIdType i = 0; i < vectors->GetNumberOfTuples(); ++i)
  {
    vectors->GetTuple(i, v);
    const double length = LengthOf(v);
    if (std::isfinite(length))
    {
      longest = std::max(longest, length);
    }
  }
  return longest;
}

// Every vector divided by `longest` and multiplied by `length`, in that order so that nothing
// overflows; vectors without a finite length become zero (they are not drawn).
vtkSmartPointer<vtkDoubleArray> Rescaled(vtkDataArray* vectors, double longest, double length)
{
  auto rescaled = vtkSmartPointer<vtkDoubleArray>::New();
  rescaled->SetName(vectors->GetName());
  rescaled->SetNumberOfComponents(3);
  SizeTuples(rescaled, vectors->GetNumberOfTuples());
  double v[3];
  for (vtkIdType i = 0; i < vectors->GetNumberOfTuples(); ++i)
  {
    vectors->GetTuple(i, v);
    const bool finite = std::isfinite(LengthOf(v));
    for (double& c : v)
    {
      c = finite ? c / longest * length : 0.0;
    }
    rescaled->SetTypedTuple(i, v);
  }
  return rescaled;
}

// Every vector of finite, nonzero length divided by its length; the others become zero.
vtkSmartPointer<vtkDoubleArray> Directions(vtkDataArray* vectors)
{
  auto directions = vtkSmartPointer<vtkDoubleArray>::New();
  directions->SetName(vectors->GetName());
  directions->SetNumberOfComponents(3);
  SizeTuples(directions, vectors->GetNumberOfTuples());
  double v[3];
  for (vtkIdType i = 0; i < vectors->GetNumberOfTuples(); ++i)
  {
    vectors->GetTuple(i, v);
    const double length = LengthOf(v);
    const bool usable = std::isfinite(length) && length > 0.0;
    for (double& c : v)
    {
      c = usable ? c / length : 0.0;
    }
    directions->SetTypedTuple(i, v);
  }
  return directions;
}
} // namespace

bool cVtkFiniteGlyph3D::Execute(vtkDataSet* input, vtkInformationVector* sourceVector,
                                vtkPolyData* output, vtkDataArray* inSScalars,
                                vtkDataArray* inVectors)
{
  Vectors = inVectors && inVectors->GetNumberOfComponents() == 3 ? inVectors : nullptr;
  vtkSmartPointer<vtkDataArray> drawn = inVectors;
  double drawnScale = GetScaleFactor();
  const double longest = Vectors ? LongestFiniteLength(Vectors) : 0.0;
  if (longest > 0.0 && GetScaleMode() != VTK_SCALE_BY_VECTORCOMPONENTS)
  {
    const bool byLength = GetScaling() && GetScaleMode() == VTK_SCALE_BY_VECTOR;
    const double diagonal = input->GetLength();
    const double limit = MaximumLengthFraction * (diagonal > 0.0 ? diagonal : 1.0);
    const double factor = std::abs(GetScaleFactor());
    if (byLength && factor > 0.0 && longest > limit / factor)
    {
      // longest * factor may overflow; longest > limit / factor says the same.
      drawn = Rescaled(Vectors, longest, limit / factor);
    }
    else if (byLength && factor > 0.0 && longest < SmallestSquarableLength)
    {
      // Made as long as the longest is, in the scale factor, whose product with the vectors'
      // lengths the superclass takes unsquared: a large factor still shows such vectors.
      drawn = Rescaled(Vectors, longest, 1.0);
      drawnScale = GetScaleFactor() * longest;
    }
    else if (!byLength && longest > SquarableLength)
    {
      // Only the directions orient the glyphs here: unit lengths keep them. Each vector is made
      // unit on its own, as one common divisor would take a short vector below what squares to
      // more than zero, and with it its direction.
      drawn = Directions(Vectors);
    }
  }
  // Set for this execution alone, without a new modification time.
  struct ScaleFactorFor
  {
    double& factor;
    const double kept;
    ~ScaleFactorFor() { factor = kept; }
  } scale{ScaleFactor, ScaleFactor};
  ScaleFactor = drawnScale;
  const bool done = Superclass::Execute(input, sourceVector, output, inSScalars, drawn);
  Vectors = nullptr;
  return done;
}

int cVtkFiniteGlyph3D::IsPointVisible(vtkDataSet* input, vtkIdType point)
{
  if (!Vectors || point >= Vectors->GetNumberOfTuples())
  {
    return Superclass::IsPointVisible(input, point);
  }
  double v[3];
  Vectors->GetTuple(point, v);
  return std::isfinite(LengthOf(v)) ? 1 : 0;
}
