#pragma once

#include <vector>

#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class cVtkAbstractViewObject;
class cVtkSimpleObjectBase;
class vtkAlgorithm;
class vtkDataSetSurfaceFilter;
class vtkProperty;
class vtkVertexGlyphFilter;

// A side branch off the end of a composite's pipeline: one extraction of the grid's outer
// surface, shared by every view object that draws it, instead of each making its own. A
// surface view draws the faces; the nodes view draws the surface's nodes, one vertex each,
// while its actor draws points, and the faces when switched to wireframe or surface.
class cVtkSurfaceBranch
{
public:
  cVtkSurfaceBranch();
  // The views are not owned; the nodes view must outlive the branch, which watches its property.
  ~cVtkSurfaceBranch();

  cVtkSurfaceBranch(const cVtkSurfaceBranch&) = delete;
  cVtkSurfaceBranch& operator=(const cVtkSurfaceBranch&) = delete;

  void AddSurfaceView(cVtkAbstractViewObject* view);
  // One nodes view at most; a second replaces the first.
  void SetNodesView(cVtkSimpleObjectBase* view);
  bool Feeds(const cVtkAbstractViewObject* view) const;

  // The branch takes the surface of `grid`'s output and `view` the branch output it draws;
  // nothing for a view the branch does not feed.
  void Connect(vtkAlgorithm* grid, cVtkAbstractViewObject* view);

  vtkDataSetSurfaceFilter* GetSurfaceFilter() const;
  vtkVertexGlyphFilter* GetNodesFilter() const;

private:
  // Every property change lands here; only a change of representation rewires, and only a
  // nodes view the branch already feeds.
  void FollowRepresentation();
  vtkAlgorithm* NodesViewProducer() const;

  vtkSmartPointer<vtkDataSetSurfaceFilter> Surface;
  vtkSmartPointer<vtkVertexGlyphFilter> Nodes;
  std::vector<const cVtkAbstractViewObject*> SurfaceViews;
  cVtkSimpleObjectBase* NodesView = nullptr;
  // Weak: the actor may have been given another property since, and the old one released.
  vtkWeakPointer<vtkProperty> WatchedProperty;
  unsigned long RepresentationObserver = 0;
};
