#include "Vtk/CVTKFemProjScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

#include <vtkActor.h>
#include <vtkClipDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkExecutive.h>
#include <vtkGlyph3D.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkUnstructuredGrid.h>

#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/VtkMolecule/MoleculeSpheres.h"
#include "Vtk/VtkMolecule/cVtkMoleculeModelSource.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkPlaneClipperClbk.h"
#include "fe/CMemoryBudget.h"
#include "import/baseMolecularModel.h"

namespace new_version
{

CVTKFemProjScene::CVTKFemProjScene() : FemView(std::make_unique<cVtkFemViewObject>())
{
  GetRenderer()->SetBackground(0.5, 0.7, 0.8);
}

CVTKFemProjScene::~CVTKFemProjScene()
{
  for (const ClippingPlane& plane : ClippingPlanes)
  {
    plane.Widget->SetInteractor(nullptr);
  }
  RemoveViewObject(FemView.get());
  if (cScalarField* field = FemView->GetScalarField())
  {
    RemoveViewObject(field);
  }
  if (MoleculeView)
  {
    RemoveViewObject(MoleculeView.get());
  }
  FemView.reset();
  MoleculeView.reset();
  MoleculeSource = nullptr;
}

int CVTKFemProjScene::SetFemProject(CFEMProject1* project)
{
  if (project == FemView->GetProject())
  {
    return 0;
  }
  RemoveViewObject(FemView.get());
  FemView->SetProject(project);
  AddViewObject(FemView.get());
  FemView->UpdateScalarField(this);
  // The planes stay, but where they stood for the last model they may cut all of this one away.
  for (const ClippingPlane& plane : ClippingPlanes)
  {
    PlaceClippingPlane(plane);
  }
  // The grid leaves out cells it cannot draw and never throws inside the pipeline; the error
  // surfaces here, where the first pipeline update of the new project would have raised it.
  if (project)
  {
    CvtkFEMProjectSource::CheckProject(*project);
  }
  ResetCamera();
  return 1;
}

void CVTKFemProjScene::ShowDisplacements()
{
  FemView->ShowDisplacements(this);
}

int CVTKFemProjScene::LoadMolecules(GLW::baseMolecularModel* model)
{
  const std::size_t atoms = model ? model->atoms.size() : 0;
  const std::uint64_t budget = CMemoryBudget::Bytes();
  if (MoleculeSpheresBytes(atoms) > budget)
  {
    throw std::runtime_error(MoleculeSpheresRefusal(atoms, budget));
  }

  auto source = vtkSmartPointer<cVtkMoleculeModelSource>::Take(cVtkMoleculeModelSource::New());
  source->SetModel(model);
  vtkNew<vtkSphereSource> sphere;
  auto view = std::make_unique<cVtkGlyph3D>(sphere.GetPointer());
  view->Name = "Molecule Set";
  ConnectAlgorithms(source, view->GetInput());
  sphere->SetPhiResolution(MoleculeSphereResolution);
  sphere->SetThetaResolution(MoleculeSphereResolution);
  view->GetGlyphFilter()->SetScaleFactor(2.0);
  vtkProperty* property = view->GetActor()->GetProperty();
  property->SetPointSize(3.0);
  property->SetColor(0.7, 0.4, 0.3);
  property->SetInterpolation(2);

  // The spheres are built before the new view replaces the old one: an exception out of a VTK
  // request leaves that executive refusing every later request, so a failed build must take
  // its pipeline with it and leave the scene's own untouched.
  bool built = false;
  try
  {
    built = view->GetGlyphFilter()->GetExecutive()->Update() != 0;
  }
  catch (const std::bad_alloc&)
  {
    // What the build had made goes first, so the message has room.
    view.reset();
    source = nullptr;
    throw std::runtime_error(MoleculeSpheresOutOfMemory(atoms));
  }
  if (!built)
  {
    throw std::runtime_error(MoleculeSpheresFailed(atoms));
  }

  AdoptObject(sphere);
  if (MoleculeView)
  {
    RemoveViewObject(MoleculeView.get());
  }
  MoleculeSource = source;
  MoleculeView = std::move(view);
  AddViewObject(MoleculeView.get());
  ResetCameraOnMolecules();
  return 1;
}

void CVTKFemProjScene::ResetCameraOnMolecules()
{
  // The camera frames the atoms as VTK's plain sphere at scale 1 covers them, as this view has
  // always been framed, though the spheres drawn are larger.
  vtkActor* actor = MoleculeView->GetActor();
  const vtkTypeBool visible = actor->GetVisibility();
  actor->SetVisibility(0);
  double bounds[6];
  GetRenderer()->ComputeVisiblePropBounds(bounds);
  actor->SetVisibility(visible);
  vtkPolyData* atoms = MoleculeSource->GetOutput();
  if (visible && atoms->GetNumberOfPoints() > 0)
  {
    vtkNew<vtkSphereSource> plain;
    plain->Update();
    const double* sphere = plain->GetOutput()->GetBounds();
    const double* centres = atoms->GetBounds();
    const bool others = vtkMath::AreBoundsInitialized(bounds);
    for (int i = 0; i < 6; i += 2)
    {
      const double low = centres[i] + sphere[i];
      const double high = centres[i + 1] + sphere[i + 1];
      bounds[i] = others ? std::min(bounds[i], low) : low;
      bounds[i + 1] = others ? std::max(bounds[i + 1], high) : high;
    }
  }
  if (vtkMath::AreBoundsInitialized(bounds))
  {
    ResetCamera(bounds);
  }
}

void CVTKFemProjScene::ShowClippingPlane()
{
  vtkNew<cVtkPlaneClipperClbk> callback;
  AdoptObject(callback, "Plane Cutter Callback");
  vtkNew<vtkImplicitPlaneWidget> widget;
  AdoptObject(widget, "Implicit Plane Widget");
  ClippingPlanes.push_back({callback.GetPointer(), widget.GetPointer()});

  FemView->InsertFilter(callback->GetClipper(), 1);

  vtkRenderWindowInteractor* interactor = GetInteractor();
  widget->SetInteractor(interactor);
  widget->SetPlaceFactor(1.25);
  PlaceClippingPlane(ClippingPlanes.back());
  callback->Attach(widget);
  // A widget cannot be enabled without an interactor.
  if (interactor)
  {
    widget->SetEnabled(1);
  }
}

void CVTKFemProjScene::PlaceClippingPlane(const ClippingPlane& plane)
{
  // An unplaced widget shows nothing that can be grabbed: it goes on the FE grid's bounds.
  CvtkFEMProjectSource* source = FemView->GetSource();
  source->Update();
  double bounds[6];
  source->GetOutput()->GetBounds(bounds);
  if (!vtkMath::AreBoundsInitialized(bounds) ||
      !std::all_of(bounds, bounds + 6, [](double b) { return std::isfinite(b); }))
  {
    return;
  }
  // Placing turns the plane back to face +x: the direction the user gave it is kept.
  double normal[3];
  plane.Widget->GetNormal(normal);
  plane.Widget->PlaceWidget(bounds);
  plane.Widget->SetNormal(normal);
  // Placing sizes the widget but leaves the plane at the world origin, often outside the
  // grid, where it neither clips nor can be grabbed.
  plane.Widget->SetOrigin((bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2,
                          (bounds[4] + bounds[5]) / 2);
  plane.Callback->TakePlane(plane.Widget);
}

cVtkFemViewObject* CVTKFemProjScene::GetFemView() const
{
  return FemView.get();
}

cVtkGlyph3D* CVTKFemProjScene::GetMoleculeView() const
{
  return MoleculeView.get();
}

cVtkMoleculeModelSource* CVTKFemProjScene::GetMoleculeSource() const
{
  return MoleculeSource;
}

std::size_t CVTKFemProjScene::GetClippingPlaneCount() const
{
  return ClippingPlanes.size();
}

vtkImplicitPlaneWidget* CVTKFemProjScene::GetClippingPlaneWidget(std::size_t index) const
{
  return index < ClippingPlanes.size() ? ClippingPlanes[index].Widget : nullptr;
}

cVtkPlaneClipperClbk* CVTKFemProjScene::GetClippingPlaneCallback(std::size_t index) const
{
  return index < ClippingPlanes.size() ? ClippingPlanes[index].Callback : nullptr;
}

} // namespace new_version
