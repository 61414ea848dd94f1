#pragma once

#include <vector>

#include <vtkType.h>

class vtkDataArray;
class vtkPointData;
class vtkPoints;
class vtkPolyData;

// Isosurfaces of linear tetrahedra for all contour values in one threaded sweep, drawn as
// vtkContour3DLinearGrid draws them with merged points: one point per crossed edge and value,
// every point array interpolated, triangles that collapse at a node kept, and pseudo-normals
// (triangle normals averaged at the points) when asked for. Triangles face the higher scalars.
// tetrahedra holds four point ids per tetrahedron; points and scalars are float or double.
// Returns false, leaving output alone, for more than 255 values or other types.
bool ContourTetrahedra(const vtkIdType* tetrahedra, vtkIdType count, vtkPoints* points,
                       vtkPointData* pointData, vtkDataArray* scalars,
                       const std::vector<double>& values, bool computeNormals, vtkPolyData* output);
