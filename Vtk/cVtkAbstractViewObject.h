#pragma once

#include <string>

class CVTKScene;
class vtkAlgorithm;

// A named thing the user can see and switch, which knows how to put itself into the scene and
// take itself out again. Deleting a view object does not take it out of the scene: its owner
// removes it first.
class cVtkAbstractViewObject
{
public:
  explicit cVtkAbstractViewObject(const char* name = "");

  virtual void AddToScene(CVTKScene* scene) = 0;
  virtual void RemoveFromScene(CVTKScene* scene) = 0;
  // The algorithm whose input a parent feeds.
  virtual vtkAlgorithm* GetInput() = 0;
  virtual bool IsValid();
  virtual ~cVtkAbstractViewObject() = default;

  cVtkAbstractViewObject(const cVtkAbstractViewObject&) = delete;
  cVtkAbstractViewObject& operator=(const cVtkAbstractViewObject&) = delete;

  // Owners set both directly.
  std::string Name;
  bool Visible = true;
};
