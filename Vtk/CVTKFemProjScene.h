#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <vtkSmartPointer.h>

#include "Vtk/CVTKScene.h"

class CFEMProject1;
class cVtkFemViewObject;
class cVtkGlyph3D;
class cVtkMoleculeModelSource;
class cVtkPlaneClipperClbk;
class vtkImplicitPlaneWidget;

namespace GLW
{
class baseMolecularModel;
}

namespace new_version
{

// The application's scene: the FE view object of the current project, the molecules, the
// clipping planes and the background colour.
class CVTKFemProjScene : public CVTKScene
{
public:
  CVTKFemProjScene();
  // Takes its view objects out of the scene before deleting them.
  ~CVTKFemProjScene() override;

  // 0 when the project is already shown, else 1 after the rebuild and a camera reset. Throws
  // CFEException for a project with elements the grid cannot draw; the new project is then in
  // the scene (without those cells) and the camera is not reset.
  int SetFemProject(CFEMProject1* project);
  void ShowDisplacements();
  // Replaces the molecules shown by the atoms of the model, which must outlive their display.
  // Always 1. Throws std::runtime_error, naming the atom count and the memory, when the spheres
  // would need more than the memory budget or their build fails; the scene then stays as it was,
  // showing the earlier molecules (or none), and keeps no reference to the model.
  int LoadMolecules(GLW::baseMolecularModel* model);
  // Adds one more interactive plane, placed on the FE grid, whose clip filter goes right after
  // the FE source; the planes of earlier calls keep clipping. Each new project places every
  // plane again on its own grid.
  void ShowClippingPlane() override;

  cVtkFemViewObject* GetFemView() const;
  // Null before the first molecule load.
  cVtkGlyph3D* GetMoleculeView() const;
  cVtkMoleculeModelSource* GetMoleculeSource() const;
  // The planes in the order they were made.
  std::size_t GetClippingPlaneCount() const;
  vtkImplicitPlaneWidget* GetClippingPlaneWidget(std::size_t index) const;
  cVtkPlaneClipperClbk* GetClippingPlaneCallback(std::size_t index) const;

private:
  // The registry holds both for the scene's whole life; these only find them again and let
  // the widget go of the interactor when the scene ends.
  struct ClippingPlane
  {
    cVtkPlaneClipperClbk* Callback;
    vtkImplicitPlaneWidget* Widget;
  };

  // ResetCamera over the visible props, the new molecules among them.
  void ResetCameraOnMolecules();
  // Puts the widget on the FE grid's bounds with its plane through the centre, and the clipper
  // with it; without a grid the plane stays where it is.
  void PlaceClippingPlane(const ClippingPlane& plane);

  vtkSmartPointer<cVtkMoleculeModelSource> MoleculeSource;
  std::unique_ptr<cVtkGlyph3D> MoleculeView;
  std::unique_ptr<cVtkFemViewObject> FemView;
  std::vector<ClippingPlane> ClippingPlanes;
};

} // namespace new_version
