/*
 * Wraps a glyph filter that places a copy of the glyph source's output at each input point,
 * oriented and scaled by the point vectors, and feeds a polygon mapper that ignores scalars.
 * Parents connect into GetInput, and the glyph source feeds the filter's source connection 0.
 */
#include "Vtk/cVtkGlyph3D.h"

#include <vtkAlgorithm.h>
#include <vtkGlyph3D.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>

#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/Filters/cVtkFiniteGlyph3D.h"

cVtkGlyph3D::cVtkGlyph3D(vtkAlgorithm* glyphSource)
    : cVtkSimpleObject<vtkPolyDataMapper>(vtkNew<vtkPolyDataMapper>().GetPointer())
{
  // A vector of nan or inf would put its glyph at no finite place.
  GlyphFilter = vtkSmartPointer<cVtkFiniteGlyph3D>::New();
  // A null glyphSource is replaced by a bare vtkAlgorithm, so GlyphSource is never null below.
  GlyphSource = glyphSource ? vtkSmartPointer<vtkAlgorithm>(glyphSource)
                            : vtkSmartPointer<vtkAlgorithm>::New();
  // The placeholder has no output port to connect.
  if (GlyphSource->GetNumberOfOutputPorts() > 0)
  {
    GlyphFilter->SetSourceConnection(0, GlyphSource->GetOutputPort(0));
  }
  ConnectAlgorithms(GlyphFilter, Mapper);
  Mapper->SetScalarVisibility(0);
  GlyphFilter->SetVectorMode(VTK_USE_VECTOR);
  GlyphFilter->SetScaleMode(VTK_SCALE_BY_VECTOR);
  // With VTK_SCALE_BY_VECTOR and a factor of 1, each glyph's length equals its vector's magnitude.
  GlyphFilter->SetScaleFactor(1.0);
}

cVtkGlyph3D::~cVtkGlyph3D()
{
  GlyphSource = nullptr;
  GlyphFilter = nullptr;
}

vtkAlgorithm* cVtkGlyph3D::GetInput()
{
  return GlyphFilter;
}

vtkGlyph3D* cVtkGlyph3D::GetGlyphFilter() const
{
  return GlyphFilter;
}

vtkAlgorithm* cVtkGlyph3D::GetGlyphSource() const
{
  return GlyphSource;
}
