#pragma once

#include <memory>

#include <vtkSmartPointer.h>

#include "Vtk/cVtkAbstractViewObject.h"
#include "Vtk/cVtkSimpleObject.h"

class vtkBandedPolyDataContourFilter;
class vtkDataSetSurfaceFilter;
class vtkLookupTable;
class vtkPolyDataMapper;

// The outer surface of the input grid drawn as colour bands between evenly spaced values of the
// point scalars, with the band boundaries as lines.
class cVtkSurfaceContours : public cVtkAbstractViewObject
{
public:
  // `range` points to (minimum, maximum); both ends are band boundaries.
  cVtkSurfaceContours(int count, const double* range);
  ~cVtkSurfaceContours() override;

  // Bands first, then edges.
  void AddToScene(CVTKScene* scene) override;
  void RemoveFromScene(CVTKScene* scene) override;
  // The surface filter.
  vtkAlgorithm* GetInput() override;

  // count band boundaries from minimum to maximum (none for a count below 1), computed without
  // overflow.
  void SetRange(int count, const double* range);
  // Colours the bands; the edges are not coloured by scalars.
  void SetLookupTable(vtkLookupTable* table);

  vtkBandedPolyDataContourFilter* GetBandFilter() const;
  vtkDataSetSurfaceFilter* GetSurfaceFilter() const;
  cVtkSimpleObject<vtkPolyDataMapper>* GetBands() const;
  cVtkSimpleObject<vtkPolyDataMapper>* GetEdges() const;

private:
  vtkSmartPointer<vtkBandedPolyDataContourFilter> BandFilter;
  vtkSmartPointer<vtkDataSetSurfaceFilter> SurfaceFilter;
  std::unique_ptr<cVtkSimpleObject<vtkPolyDataMapper>> Bands;
  std::unique_ptr<cVtkSimpleObject<vtkPolyDataMapper>> Edges;
};
