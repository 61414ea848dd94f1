#pragma once

#include <memory>
#include <vector>

#include "Vtk/cVTKPipeline.h"
#include "Vtk/cVtkAbstractViewObject.h"

// A composite view object: a filter chain that starts at a source, and children fed from the
// chain's last algorithm. Children are not owned and never leave the list.
class cVtkViewObject : public cVtkAbstractViewObject
{
public:
  explicit cVtkViewObject(const char* name = "");
  ~cVtkViewObject() override;

  // Children enter the scene only while the composite is visible; they always leave with it.
  void AddToScene(CVTKScene* scene) override;
  void RemoveFromScene(CVTKScene* scene) override;
  // The pipeline's source, or null without a pipeline.
  vtkAlgorithm* GetInput() override;
  bool IsValid() override;

  virtual void ConnectChild(cVtkAbstractViewObject* child);
  virtual void ReconnectChildren();
  virtual void SetSource(vtkAlgorithm* source);
  virtual bool InsertFilter(vtkAlgorithm* filter, unsigned index);
  virtual bool ReplaceFilter(vtkAlgorithm* filter, unsigned index);
  virtual bool RemoveFilter(unsigned index);

  void AddChild(cVtkAbstractViewObject* child);

  // Null until a source is set.
  const new_version::cVTKPipeline* GetPipeline() const;
  const std::vector<cVtkAbstractViewObject*>& GetChildren() const;

protected:
  std::unique_ptr<new_version::cVTKPipeline> Pipeline;
  std::vector<cVtkAbstractViewObject*> Children;
};
