#pragma once

#include <vtkSmartPointer.h>

#include "Vtk/cVtkSimpleObject.h"

class vtkAlgorithm;
class vtkGlyph3D;
class vtkPolyDataMapper;

// One glyph (an arrow, a sphere) at every input point, oriented and scaled by the point vectors.
// The parent feeds the glyph filter the points to decorate.
class cVtkGlyph3D : public cVtkSimpleObject<vtkPolyDataMapper>
{
public:
  // Without a glyph source a bare algorithm stands in for it, so nothing is drawn.
  explicit cVtkGlyph3D(vtkAlgorithm* glyphSource = nullptr);
  ~cVtkGlyph3D() override;

  // The glyph filter.
  vtkAlgorithm* GetInput() override;

  vtkGlyph3D* GetGlyphFilter() const;
  vtkAlgorithm* GetGlyphSource() const;

private:
  vtkSmartPointer<vtkGlyph3D> GlyphFilter;
  vtkSmartPointer<vtkAlgorithm> GlyphSource;
};
