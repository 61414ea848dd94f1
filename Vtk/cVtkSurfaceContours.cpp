/*
 * Chains a surface filter into a banded contour filter whose two outputs go to two poly-data
 * mappers: port 0 gives the coloured bands and port 1 gives the band edges. The bands and the
 * edges are separate simple view objects that enter the scene one after the other. GetInput
 * returns the surface filter, which is where the upstream grid connects. The range and the lookup
 * table can be changed after construction.
 */
#include "Vtk/cVtkSurfaceContours.h"

#include <vtkBandedPolyDataContourFilter.h>
#include <vtkDataSetSurfaceFilter.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/ContourValues.h"
#include "Vtk/Filters/cVtkFiniteBandsFilter.h"

cVtkSurfaceContours::cVtkSurfaceContours(int count, const double* range)
{
  // Bands only from faces whose values are all finite: the rest of the surface shows the main
  // view's NaN colour, as gmsh shows a view only where it is defined.
  BandFilter = vtkSmartPointer<cVtkFiniteBandsFilter>::New();
  // The vtkNew references end with the constructor; the simple objects hold the mappers through
  // counted references.
  vtkNew<vtkPolyDataMapper> bandsMapper;
  Bands = std::make_unique<cVtkSimpleObject<vtkPolyDataMapper>>(bandsMapper.GetPointer(),
                                                                "Surface Contour Bands");
  vtkNew<vtkPolyDataMapper> edgesMapper;
  Edges = std::make_unique<cVtkSimpleObject<vtkPolyDataMapper>>(edgesMapper.GetPointer(),
                                                                "Surface Contour Edges");

  bandsMapper->SetScalarVisibility(1);
  bandsMapper->SetScalarModeToUseCellData();

  // Each band carries its lower contour value as cell scalar, so the table colours it.
  BandFilter->SetScalarModeToValue();
  BandFilter->SetGenerateContourEdges(1);
  // Must run after the band filter exists. The range pointer is read at [0] and [1], so it must
  // not be null.
  SetRange(count, range);

  SurfaceFilter = vtkSmartPointer<vtkDataSetSurfaceFilter>::New();

  // Port 1 carries the contour edges only because GenerateContourEdges was switched on above.
  edgesMapper->SetInputConnection(BandFilter->GetOutputPort(1));
  edgesMapper->SetScalarModeToUseCellData();
  // With scalar visibility off, the edges draw in their actor's colour instead of through a table.
  edgesMapper->SetScalarVisibility(0);

  ConnectAlgorithms(SurfaceFilter, BandFilter);
  ConnectAlgorithms(BandFilter, bandsMapper);
}

cVtkSurfaceContours::~cVtkSurfaceContours()
{
  // The view objects are released before the filters that fed them.
  Edges.reset();
  Bands.reset();
  SurfaceFilter = nullptr;
  BandFilter = nullptr;
}

void cVtkSurfaceContours::AddToScene(CVTKScene* scene)
{
  if (!scene)
  {
    return;
  }
  scene->AddViewObject(Bands.get());
  scene->AddViewObject(Edges.get());
}

void cVtkSurfaceContours::RemoveFromScene(CVTKScene* scene)
{
  if (!scene)
  {
    return;
  }
  scene->RemoveViewObject(Bands.get());
  scene->RemoveViewObject(Edges.get());
}

vtkAlgorithm* cVtkSurfaceContours::GetInput()
{
  return SurfaceFilter;
}

void cVtkSurfaceContours::SetRange(int count, const double* range)
{
  SetContourValues(BandFilter.Get(), count, range[0], range[1]);
}

void cVtkSurfaceContours::SetLookupTable(vtkLookupTable* table)
{
  vtkMapper* mapper = Bands->GetMapper();
  mapper->SetLookupTable(table);
  // The mapper takes its colour range from the table. With a table range of 0 to 10, a band scalar
  // of 5 maps to the middle colour.
  mapper->SetUseLookupTableScalarRange(1);
}

vtkBandedPolyDataContourFilter* cVtkSurfaceContours::GetBandFilter() const
{
  return BandFilter;
}

vtkDataSetSurfaceFilter* cVtkSurfaceContours::GetSurfaceFilter() const
{
  return SurfaceFilter;
}

cVtkSimpleObject<vtkPolyDataMapper>* cVtkSurfaceContours::GetBands() const
{
  return Bands.get();
}

cVtkSimpleObject<vtkPolyDataMapper>* cVtkSurfaceContours::GetEdges() const
{
  return Edges.get();
}
