#include "Vtk/Filters/cVtkFiniteGlyph3D.h"

#include <cmath>

#include <vtkDataArray.h>
#include <vtkObjectFactory.h>

vtkStandardNewMacro(cVtkFiniteGlyph3D);

cVtkFiniteGlyph3D::cVtkFiniteGlyph3D() = default;

cVtkFiniteGlyph3D::~cVtkFiniteGlyph3D() = default;

bool cVtkFiniteGlyph3D::Execute(vtkDataSet* input, vtkInformationVector* sourceVector,
                                vtkPolyData* output, vtkDataArray* inSScalars,
                                vtkDataArray* inVectors)
{
  Vectors = inVectors && inVectors->GetNumberOfComponents() == 3 ? inVectors : nullptr;
  const bool done = Superclass::Execute(input, sourceVector, output, inSScalars, inVectors);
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
  // The glyph is scaled by the length, which the superclass takes as sqrt(v . v).
  return std::isfinite(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) ? 1 : 0;
}
