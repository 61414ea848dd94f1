#pragma once

#include "Vtk/VtkFemData/ElementCell.h"

class CFEMProject1;
class vtkUnstructuredGrid;

// Builds the grid of a project in threaded passes: one single-precision point per node in node
// order, one cell per drawable element in element order (ClassifyElement, CellPointCount,
// ResolveCellPointIds), elements that cannot be drawn left out. pointIds is replaced by node
// number -> point id; a repeated number keeps its last node.
void BuildFEMGrid(const CFEMProject1& project, vtkUnstructuredGrid* grid, PointIdMap& pointIds);
