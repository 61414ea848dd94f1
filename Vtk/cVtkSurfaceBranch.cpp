#include "Vtk/cVtkSurfaceBranch.h"

#include <algorithm>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkMapper.h>
#include <vtkProperty.h>
#include <vtkVertexGlyphFilter.h>

#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/Filters/cVtkBoundarySurfaceFilter.h"
#include "Vtk/cVtkSimpleObject.h"

cVtkSurfaceBranch::cVtkSurfaceBranch()
{
  // A data-set mapper extracts the surface of a grid itself, once per mapper and with VTK's
  // slow face hash; given poly data it draws it as it is. The boundary filter leaves out faces
  // that a boundary triangle of the mesh would otherwise draw a second time.
  Surface = vtkSmartPointer<cVtkBoundarySurfaceFilter>::New();
  // Drawn as points, each polygon gives all its corners: a surface node would be drawn once
  // for every face around it (about six times). One vertex per node gives the same picture.
  Nodes = vtkSmartPointer<vtkVertexGlyphFilter>::New();
  ConnectAlgorithms(Surface, Nodes);
}

cVtkSurfaceBranch::~cVtkSurfaceBranch()
{
  if (WatchedProperty)
  {
    WatchedProperty->RemoveObserver(RepresentationObserver);
  }
}

void cVtkSurfaceBranch::AddSurfaceView(cVtkAbstractViewObject* view)
{
  if (view && !Feeds(view))
  {
    SurfaceViews.push_back(view);
  }
}

void cVtkSurfaceBranch::SetNodesView(cVtkSimpleObjectBase* view)
{
  if (WatchedProperty)
  {
    WatchedProperty->RemoveObserver(RepresentationObserver);
  }
  NodesView = view;
  WatchedProperty = view ? view->GetActor()->GetProperty() : nullptr;
  if (!WatchedProperty)
  {
    return;
  }
  // Switched to wireframe or surface in the property panel, the nodes view draws the faces.
  auto representationChanged = vtkSmartPointer<vtkCallbackCommand>::New();
  representationChanged->SetClientData(this);
  representationChanged->SetCallback(
      [](vtkObject*, unsigned long, void* branch, void*)
      { static_cast<cVtkSurfaceBranch*>(branch)->FollowRepresentation(); });
  RepresentationObserver =
      WatchedProperty->AddObserver(vtkCommand::ModifiedEvent, representationChanged);
}

bool cVtkSurfaceBranch::Feeds(const cVtkAbstractViewObject* view) const
{
  return view && (view == NodesView ||
                  std::find(SurfaceViews.begin(), SurfaceViews.end(), view) != SurfaceViews.end());
}

void cVtkSurfaceBranch::Connect(vtkAlgorithm* grid, cVtkAbstractViewObject* view)
{
  if (!Feeds(view))
  {
    return;
  }
  ConnectAlgorithms(grid, Surface);
  vtkAlgorithm* producer = view == NodesView ? NodesViewProducer() : Surface.Get();
  ConnectAlgorithms(producer, view->GetInput());
}

vtkDataSetSurfaceFilter* cVtkSurfaceBranch::GetSurfaceFilter() const
{
  return Surface;
}

vtkVertexGlyphFilter* cVtkSurfaceBranch::GetNodesFilter() const
{
  return Nodes;
}

void cVtkSurfaceBranch::FollowRepresentation()
{
  vtkAlgorithm* current = GetInputProducer(NodesView->GetInput());
  const bool fed = current == Surface.Get() || current == Nodes.Get();
  vtkAlgorithm* wanted = NodesViewProducer();
  if (fed && current != wanted)
  {
    ConnectAlgorithms(wanted, NodesView->GetInput());
  }
}

vtkAlgorithm* cVtkSurfaceBranch::NodesViewProducer() const
{
  const bool asPoints = NodesView->GetActor()->GetProperty()->GetRepresentation() == VTK_POINTS;
  return asPoints ? static_cast<vtkAlgorithm*>(Nodes) : static_cast<vtkAlgorithm*>(Surface);
}
