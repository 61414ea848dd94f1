#pragma once

#include <vector>

class vtkDataArray;
class vtkPolyData;
class vtkUnstructuredGrid;

// Contours of a grid of tetrahedra and triangles for all values in one threaded sweep: the
// isosurfaces of the tetrahedra as vtkContour3DLinearGrid draws them with merged points (one
// point per crossed edge and value, triangles that collapse at a node kept) and the isolines of
// the triangles on the same points, collapsed ones left out as vtkContourFilter leaves them.
// Every point array is interpolated; pseudo-normals (triangle normals averaged at the points,
// zero on points of lines alone, none without triangles) when asked for. Triangles face the higher
// scalars. Returns false, leaving output alone, unless the cells are tetrahedra and triangles alone
// in 64-bit storage, points and scalars are float or double and there are at most 255 values.
bool ContourSimplices(vtkUnstructuredGrid* grid, vtkDataArray* scalars,
                      const std::vector<double>& values, bool computeNormals, vtkPolyData* output);
