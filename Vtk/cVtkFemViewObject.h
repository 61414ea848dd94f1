#pragma once

#include <memory>
#include <string>

#include <vtkSmartPointer.h>

#include "Vtk/cVtkSimpleObject.h"
#include "Vtk/cVtkViewObject.h"

class CFEMProject1;
class CVTKScene;
class CvtkFEMProjectSource;
class cScalarField;
class cVtkGlyph3D;
class cVtkSurfaceBranch;
class vtkActor;
class vtkDataSetMapper;
class vtkDataSetSurfaceFilter;
class vtkVertexGlyphFilter;

// What the user sees of a finite-element project: the surface with its edges, the nodes as
// points, the displacement arrows and, while the FE source has scalars, a colour map with
// contours. All of it is fed from the FE source, possibly through clip filters.
class cVtkFemViewObject : public cVtkViewObject
{
public:
  cVtkFemViewObject();
  // Deletes the arrows, the scalar field, the points view and the main view, then releases the
  // source. The owner takes this object and its scalar field out of the scene first.
  ~cVtkFemViewObject() override;

  // Children of the surface branch take the outer surface of the pipeline's end through it;
  // the others take the grid itself.
  void ConnectChild(cVtkAbstractViewObject* child) override;

  static void SetupMainView(vtkActor* actor);
  static void SetupPointsView(vtkActor* actor);

  // Does not touch the scene: the owner takes this object out before and puts it back after.
  void SetProject(CFEMProject1* project);
  // Creates, updates or hides the colour map; 1 when the source has scalars, else 0 (also
  // without a scene).
  int UpdateScalarField(CVTKScene* scene);
  // Shows the solved displacements as arrows and as the coloured magnitude. Arrows too short to
  // see are lengthened by one factor (ArrowLengthFactor), which their name then ends with, as
  // in "Displacement vector Arrows x 170"; a new project takes it away. The source with the
  // displacements and the arrows on it are built apart from what is drawn and take its place
  // once built; when the build runs out of memory or fails it throws std::runtime_error with
  // the box's text (DisplacementsOutOfMemory) and the view and the scene stay as they were.
  void ShowDisplacements(CVTKScene* scene);

  CFEMProject1* GetProject() const;
  CvtkFEMProjectSource* GetSource() const;
  cVtkSimpleObject<vtkDataSetMapper>* GetMainView() const;
  cVtkSimpleObject<vtkDataSetMapper>* GetPointsView() const;
  // Null until the source first has scalars.
  cScalarField* GetScalarField() const;
  cVtkGlyph3D* GetArrows() const;
  // The main view, the points view and the surface contours draw the outer surface; the
  // arrows and the contour surfaces through the volume draw the grid.
  const cVtkSurfaceBranch* GetSurfaceBranch() const;
  // The outer surface shared by the surface branch's children.
  vtkDataSetSurfaceFilter* GetSurfaceFilter() const;
  // The nodes of that surface, one vertex each, which the points view draws.
  vtkVertexGlyphFilter* GetSurfaceNodesFilter() const;

private:
  // A child fed through the surface branch rather than from the pipeline's end directly.
  void AddSurfaceChild(cVtkAbstractViewObject* child);

  CFEMProject1* Project = nullptr;
  vtkSmartPointer<CvtkFEMProjectSource> Source;
  std::unique_ptr<cVtkSurfaceBranch> SurfaceBranch;
  // Declared in the order of construction, so that members go in the reverse order.
  std::unique_ptr<cVtkSimpleObject<vtkDataSetMapper>> MainView;
  std::unique_ptr<cVtkSimpleObject<vtkDataSetMapper>> PointsView;
  std::unique_ptr<cScalarField> ScalarField;
  std::unique_ptr<cVtkGlyph3D> Arrows;
};

// "The model was solved, but there is not enough memory to draw its displacements: the memory
// ran out while BUILT.": the box for a solve whose displacements could not be drawn.
std::string DisplacementsOutOfMemory(const std::string& built);
