#pragma once

#include <vtkGlyph3D.h>

// vtkGlyph3D that leaves out the points whose vector is not finite (or whose length overflows a
// double): such a vector gives a glyph at no finite place, and with it bounds no camera can
// frame. Points without vectors are all drawn.
class cVtkFiniteGlyph3D : public vtkGlyph3D
{
public:
  static cVtkFiniteGlyph3D* New();
  vtkTypeMacro(cVtkFiniteGlyph3D, vtkGlyph3D);

  int IsPointVisible(vtkDataSet* input, vtkIdType point) override;

protected:
  cVtkFiniteGlyph3D();
  ~cVtkFiniteGlyph3D() override;

  bool Execute(vtkDataSet* input, vtkInformationVector* sourceVector, vtkPolyData* output,
               vtkDataArray* inSScalars, vtkDataArray* inVectors) override;

private:
  cVtkFiniteGlyph3D(const cVtkFiniteGlyph3D&) = delete;
  void operator=(const cVtkFiniteGlyph3D&) = delete;

  // The vectors of the execution running, not held beyond it.
  vtkDataArray* Vectors = nullptr;
};
