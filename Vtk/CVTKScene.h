#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <vtkSmartPointer.h>

class vtkCamera;
class vtkObjectBase;
class vtkProp;
class vtkRenderer;
class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkImplicitPlaneWidget;
class cVtkAbstractViewObject;

// The scene's interface towards the window and the name registry. Objects are keyed by
// vtkObjectBase so that commands (which are not vtkObjects) can be registered too.
class CVTKSceneBase
{
public:
  virtual void SetRenderWindow(vtkRenderWindow* window) = 0;
  virtual void DetachFromWindow(vtkRenderWindow* window) = 0;
  virtual ~CVTKSceneBase() = default;
  virtual void SetObjectName(vtkObjectBase* object, const std::string& name) = 0;
  virtual void SetObjectName(vtkObjectBase* object) = 0;

protected:
  CVTKSceneBase() = default;
  CVTKSceneBase(const CVTKSceneBase&) = delete;
  CVTKSceneBase& operator=(const CVTKSceneBase&) = delete;
};

// Owns the one renderer, names VTK objects for the scene-object list and keeps the set of view
// objects currently shown. The registry tells objects the scene created and holds (one
// reference each, released with the scene) from objects it only names (the actors of view
// objects, held by their view objects and the renderer).
class CVTKScene : public CVTKSceneBase
{
public:
  CVTKScene();
  ~CVTKScene() override;

  void SetRenderWindow(vtkRenderWindow* window) override;
  void DetachFromWindow(vtkRenderWindow* window) override;
  void SetObjectName(vtkObjectBase* object, const std::string& name) override;
  void SetObjectName(vtkObjectBase* object) override;
  virtual void ShowClippingPlane();

  // Registers an object the scene created itself: the registry takes one reference to it and
  // releases it when the entry is erased or the scene is destroyed. Renaming an adopted object
  // with SetObjectName keeps that reference; adopting it twice takes no second one.
  void AdoptObject(vtkObjectBase* object, const std::string& name);
  void AdoptObject(vtkObjectBase* object);

  // Null when the object is not registered; the empty name for objects registered unnamed.
  const std::string* GetObjectName(vtkObjectBase* object) const;
  // Whether the registry holds a reference to the object (see AdoptObject).
  bool OwnsObject(vtkObjectBase* object) const;
  // Erases the object's entry, releasing the registry's reference if it holds one.
  void EraseObjectName(vtkObjectBase* object);

  vtkRenderer* GetRenderer() const;
  vtkRenderWindow* GetRenderWindow() const;
  vtkRenderWindowInteractor* GetInteractor() const;

  bool AddViewObject(cVtkAbstractViewObject* view);
  bool RemoveViewObject(cVtkAbstractViewObject* view);
  bool HasViewObject(cVtkAbstractViewObject* view) const;

  void SetDepthPeeling(bool on);

  // A camera with a non-finite position, focal point, view up or clipping range stays so:
  // VTK resets it along its broken direction. Such a camera is replaced by the one of the last
  // call, or by a default one framing what is visible when none was kept; a finite camera is
  // kept for the next call. True when the camera had to be replaced.
  bool KeepCameraFinite();
  // The renderer's camera reset, on what is visible or on the bounds given. A camera broken
  // before it (zoomed out past what doubles hold) first gives way to the last finite one, or to
  // the default one: VTK would reset it along its broken direction, and it would stay broken.
  void ResetCamera();
  void ResetCamera(const double bounds[6]);

private:
  // Replaces a non-finite camera by the last finite one, or the default one; true when it did.
  bool ReplaceBrokenCamera();

  struct Entry
  {
    std::string Name;
    vtkSmartPointer<vtkObjectBase> Held;
  };

  vtkRenderer* Renderer = nullptr;
  vtkRenderWindow* RenderWindow = nullptr;
  int SavedAlphaBitPlanes = 0;
  int SavedMultiSamples = 0;
  std::map<vtkObjectBase*, Entry> Names;
  std::set<cVtkAbstractViewObject*> ViewObjects;
  // Widgets of the base clipping plane: not registered, but kept alive as long as the scene.
  std::vector<vtkSmartPointer<vtkImplicitPlaneWidget>> PlaneWidgets;
  // The camera as KeepCameraFinite last found it finite; null before.
  vtkSmartPointer<vtkCamera> LastFiniteCamera;
};

// Process-wide immediate-mode flag. VTK 9 always draws from buffer objects, so the flag is kept
// for the user's choice only and does not change drawing; it starts off.
void SetImmediateMode(bool on);
bool IsImmediateMode();

// How simple view objects put their actor into the renderer under a name and take it out.
void AddProp(CVTKScene* scene, vtkProp* prop, const char* name);
void RemoveProp(CVTKScene* scene, vtkProp* prop, const char* name);
