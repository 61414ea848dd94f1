#pragma once

#include <vtkGlyph3D.h>

// vtkGlyph3D that leaves out the points whose vector is not finite (or whose length overflows a
// double): such a vector gives a glyph at no finite place, and with it bounds no camera can
// frame. Points without vectors are all drawn. Lengths are taken by scaling (as std::hypot
// does), where the superclass squares the components and loses every vector longer than about
// 1.3e154. Glyphs scaled by their vectors keep the vectors' lengths (times the scale factor)
// unless the longest would reach beyond MaximumLengthFraction of the input's bounding-box
// diagonal: then all are shrunk alike until the longest does, so that the glyphs of a field
// and of the same field scaled by 1e305 are the same. Vectors too short to square (below about
// 1e-150) keep their lengths too, where the superclass would draw them of no size.
class cVtkFiniteGlyph3D : public vtkGlyph3D
{
public:
  static cVtkFiniteGlyph3D* New();
  vtkTypeMacro(cVtkFiniteGlyph3D, vtkGlyph3D);

  int IsPointVisible(vtkDataSet* input, vtkIdType point) override;

  // The longest glyph at most this fraction of the input's diagonal (of 1 for an input of one
  // point); 0.5 by default.
  vtkSetMacro(MaximumLengthFraction, double);
  vtkGetMacro(MaximumLengthFraction, double);

protected:
  cVtkFiniteGlyph3D();
  ~cVtkFiniteGlyph3D() override;

  bool Execute(vtkDataSet* input, vtkInformationVector* sourceVector, vtkPolyData* output,
               vtkDataArray* inSScalars, vtkDataArray* inVectors) override;

  double MaximumLengthFraction = 0.5;

private:
  cVtkFiniteGlyph3D(const cVtkFiniteGlyph3D&) = delete;
  void operator=(const cVtkFiniteGlyph3D&) = delete;

  // The vectors of the execution running, not held beyond it.
  vtkDataArray* Vectors = nullptr;
};
