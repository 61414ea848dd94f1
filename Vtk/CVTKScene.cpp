/*
 * Implements the scene that owns the one renderer, names objects in a registry keyed by pointer,
 * keeps the set of shown view objects, switches depth peeling and guards the camera against
 * non-finite values. SetRenderWindow attaches the renderer and saves the window's alpha and
 * multisample settings, which turning depth peeling off writes back. AdoptObject and SetObjectName
 * share one map: adopting also stores a reference in the entry, while naming only writes the
 * string. Both camera resets first pass through ReplaceBrokenCamera, which falls back on the copy
 * that KeepCameraFinite last made of a finite camera.
 */
#include "Vtk/CVTKScene.h"

#include <cmath>

#include <vtkCamera.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkObjectBase.h>
#include <vtkProp.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include "Vtk/cVtkAbstractViewObject.h"

namespace
{
// Process-wide, not per scene; only SetImmediateMode and IsImmediateMode touch it.
bool ImmediateModeFlag = false;

bool AllFinite(const double* values, int count)
{
  for (int i = 0; i < count; ++i)
  {
    if (!std::isfinite(values[i]))
    {
      return false;
    }
  }
  return true;
}

bool IsFinite(vtkCamera* camera)
{
  // The distance is checked on its own: a position at 1e308 and a focal point at -1e308 are each
  // finite, yet the distance between them overflows to infinity.
  return AllFinite(camera->GetPosition(), 3) && AllFinite(camera->GetFocalPoint(), 3) &&
         AllFinite(camera->GetViewUp(), 3) && AllFinite(camera->GetClippingRange(), 2) &&
         std::isfinite(camera->GetDistance());
}

// VTK's own camera before any reset: at z = 1 looking at the origin, y up.
void SetDefaultCamera(vtkCamera* camera)
{
  camera->SetPosition(0.0, 0.0, 1.0);
  camera->SetFocalPoint(0.0, 0.0, 0.0);
  camera->SetViewUp(0.0, 1.0, 0.0);
  camera->SetClippingRange(0.01, 1000.01);
}
} // namespace

CVTKScene::CVTKScene()
{
  vtkNew<vtkRenderer> renderer;
  AdoptObject(renderer, "Main renderer");
  // Renderer is a plain pointer, kept alive only by the registry's reference taken just above,
  // since vtkNew lets go of its own at the end of the constructor.
  Renderer = renderer;
}

CVTKScene::~CVTKScene()
{
  // The view objects are their owners'; only the references the registry holds go here.
  ViewObjects.clear();
  PlaneWidgets.clear();
  // Clearing the registry releases every adopted object, the renderer adopted in the constructor
  // among them, so Renderer is nulled right after.
  Names.clear();
  Renderer = nullptr;
  RenderWindow = nullptr;
}

void CVTKScene::SetRenderWindow(vtkRenderWindow* window)
{
  if (!window)
  {
    return;
  }
  window->AddRenderer(Renderer);
  RenderWindow = window;
  // Saved before being overwritten; turning depth peeling off writes whatever values are saved
  // back to the window.
  SavedAlphaBitPlanes = window->GetAlphaBitPlanes();
  SavedMultiSamples = window->GetMultiSamples();
  // Prepared for depth peeling from the start, whether or not peeling is switched on.
  window->SetMultiSamples(0);
  window->SetAlphaBitPlanes(1);
}

void CVTKScene::DetachFromWindow(vtkRenderWindow* window)
{
  if (!window || !Renderer)
  {
    return;
  }
  // Only the renderer leaves: the scene keeps the window, whose interactor and depth-peeling
  // settings stay reachable until another window is set.
  window->RemoveRenderer(Renderer);
}

void CVTKScene::SetObjectName(vtkObjectBase* object, const std::string& name)
{
  if (!object)
  {
    return;
  }
  // The map creates an unheld entry when the object is new; an existing entry keeps its held
  // reference and only the name changes.
  Names[object].Name = name;
}

void CVTKScene::SetObjectName(vtkObjectBase* object)
{
  SetObjectName(object, std::string());
}

void CVTKScene::AdoptObject(vtkObjectBase* object, const std::string& name)
{
  if (!object)
  {
    return;
  }
  Entry& entry = Names[object];
  entry.Name = name;
  // An entry made earlier by SetObjectName has no reference yet and gains one here.
  if (!entry.Held)
  {
    entry.Held = object;
  }
}

void CVTKScene::AdoptObject(vtkObjectBase* object)
{
  AdoptObject(object, std::string());
}

const std::string* CVTKScene::GetObjectName(vtkObjectBase* object) const
{
  const auto found = Names.find(object);
  // The returned pointer points into the map's node and stays valid until that entry is erased.
  return found == Names.end() ? nullptr : &found->second.Name;
}

bool CVTKScene::OwnsObject(vtkObjectBase* object) const
{
  const auto found = Names.find(object);
  // An entry made only by SetObjectName has a null Held and so counts as not owned.
  return found != Names.end() && found->second.Held;
}

void CVTKScene::EraseObjectName(vtkObjectBase* object)
{
  Names.erase(object);
}

vtkRenderer* CVTKScene::GetRenderer() const
{
  return Renderer;
}

vtkRenderWindow* CVTKScene::GetRenderWindow() const
{
  return RenderWindow;
}

vtkRenderWindowInteractor* CVTKScene::GetInteractor() const
{
  return RenderWindow ? RenderWindow->GetInteractor() : nullptr;
}

bool CVTKScene::AddViewObject(cVtkAbstractViewObject* view)
{
  // A view with Visible false, or one already in the set, gets no AddToScene call and the caller
  // gets false.
  if (!view || !view->Visible || ViewObjects.count(view) != 0)
  {
    return false;
  }
  ViewObjects.insert(view);
  view->AddToScene(this);
  return true;
}

bool CVTKScene::RemoveViewObject(cVtkAbstractViewObject* view)
{
  // Only views in the set get RemoveFromScene, so removing twice or removing a view never added
  // does nothing.
  if (ViewObjects.erase(view) == 0)
  {
    return false;
  }
  view->RemoveFromScene(this);
  return true;
}

bool CVTKScene::HasViewObject(cVtkAbstractViewObject* view) const
{
  return ViewObjects.count(view) != 0;
}

void CVTKScene::SetDepthPeeling(bool on)
{
  // The saved window settings belong to a window: without one there is nothing to switch.
  if (!RenderWindow)
  {
    return;
  }
  // Returning when already in the asked state keeps a second switch-on from saving the peeling
  // values over the window's earlier ones.
  if ((Renderer->GetUseDepthPeeling() != 0) == on)
  {
    return;
  }
  if (on)
  {
    SavedAlphaBitPlanes = RenderWindow->GetAlphaBitPlanes();
    SavedMultiSamples = RenderWindow->GetMultiSamples();
    RenderWindow->SetAlphaBitPlanes(1);
    RenderWindow->SetMultiSamples(0);
    RenderWindow->Modified();
    Renderer->SetUseDepthPeeling(1);
  }
  else
  {
    RenderWindow->SetAlphaBitPlanes(SavedAlphaBitPlanes);
    RenderWindow->SetMultiSamples(SavedMultiSamples);
    RenderWindow->Modified();
    Renderer->SetUseDepthPeeling(0);
  }
}

bool CVTKScene::ReplaceBrokenCamera()
{
  vtkCamera* camera = Renderer->GetActiveCamera();
  if (IsFinite(camera))
  {
    return false;
  }
  if (LastFiniteCamera)
  {
    // The renderer's own camera object is overwritten in place, not swapped for another.
    camera->DeepCopy(LastFiniteCamera);
  }
  else
  {
    SetDefaultCamera(camera);
  }
  return true;
}

bool CVTKScene::KeepCameraFinite()
{
  vtkCamera* camera = Renderer->GetActiveCamera();
  if (IsFinite(camera))
  {
    if (!LastFiniteCamera)
    {
      LastFiniteCamera = vtkSmartPointer<vtkCamera>::New();
    }
    // Copied, not referenced: the active camera keeps changing, and the copy must keep the state
    // found finite here.
    LastFiniteCamera->DeepCopy(camera);
    return false;
  }
  // Read before ReplaceBrokenCamera, which puts in the default camera when no copy was kept.
  const bool kept = LastFiniteCamera != nullptr;
  ReplaceBrokenCamera();
  if (!kept)
  {
    // With no kept copy, the default camera is reset to frame the visible props.
    Renderer->ResetCamera();
    // Bounds that break the camera again leave the default one.
    if (!IsFinite(camera))
    {
      SetDefaultCamera(camera);
    }
  }
  return true;
}

void CVTKScene::ResetCamera()
{
  ReplaceBrokenCamera();
  Renderer->ResetCamera();
}

void CVTKScene::ResetCamera(const double bounds[6])
{
  ReplaceBrokenCamera();
  Renderer->ResetCamera(bounds);
}

void CVTKScene::ShowClippingPlane()
{
  vtkNew<vtkImplicitPlaneWidget> widget;
  // The vector's reference keeps the widget alive after vtkNew releases its own at the end of the
  // function.
  PlaneWidgets.emplace_back(widget);
  vtkRenderWindowInteractor* interactor = GetInteractor();
  widget->SetInteractor(interactor);
  double bounds[6];
  // With nothing visible the bounds stay uninitialized and the widget is left unplaced.
  Renderer->ComputeVisiblePropBounds(bounds);
  if (vtkMath::AreBoundsInitialized(bounds))
  {
    widget->PlaceWidget(bounds);
  }
  // A widget cannot be enabled without an interactor.
  if (interactor)
  {
    widget->SetEnabled(1);
  }
}

void SetImmediateMode(bool on)
{
  ImmediateModeFlag = on;
}

bool IsImmediateMode()
{
  return ImmediateModeFlag;
}

void AddProp(CVTKScene* scene, vtkProp* prop, const char* name)
{
  if (!scene || !prop)
  {
    return;
  }
  scene->GetRenderer()->AddViewProp(prop);
  // A null name registers the empty name, and the registry names the prop without taking a
  // reference to it.
  scene->SetObjectName(prop, name ? std::string(name) : std::string());
}

void RemoveProp(CVTKScene* scene, vtkProp* prop, const char*)
{
  if (!scene || !prop)
  {
    return;
  }
  scene->GetRenderer()->RemoveViewProp(prop);
  // If the prop had been adopted, erasing its entry also drops the registry's reference.
  scene->EraseObjectName(prop);
}
