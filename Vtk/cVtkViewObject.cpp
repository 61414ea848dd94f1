/*
 * A composite whose filter chain starts at a source and whose children all read from the chain's
 * last algorithm. Each edit that changes the last algorithm reconnects every child. Adding the
 * composite to a scene or removing it adds or removes each child in turn.
 */
#include "Vtk/cVtkViewObject.h"

#include "Vtk/CVTKScene.h"
#include "Vtk/ConnectAlgorithms.h"

cVtkViewObject::cVtkViewObject(const char* name) : cVtkAbstractViewObject(name) {}

cVtkViewObject::~cVtkViewObject() = default;

void cVtkViewObject::AddToScene(CVTKScene* scene)
{
  // A hidden composite adds nothing, whereas RemoveFromScene has no visibility check, so hidden
  // children can still be removed.
  if (!scene || !Visible)
  {
    return;
  }
  for (cVtkAbstractViewObject* child : Children)
  {
    scene->AddViewObject(child);
  }
}

void cVtkViewObject::RemoveFromScene(CVTKScene* scene)
{
  if (!scene)
  {
    return;
  }
  for (cVtkAbstractViewObject* child : Children)
  {
    scene->RemoveViewObject(child);
  }
}

vtkAlgorithm* cVtkViewObject::GetInput()
{
  return Pipeline ? Pipeline->First() : nullptr;
}

bool cVtkViewObject::IsValid()
{
  return true;
}

void cVtkViewObject::ConnectChild(cVtkAbstractViewObject* child)
{
  // A child added before any source stays unconnected until SetSource reconnects all the children.
  if (child && Pipeline)
  {
    ConnectAlgorithms(Pipeline->Last(), child->GetInput());
  }
}

void cVtkViewObject::ReconnectChildren()
{
  if (!Pipeline)
  {
    return;
  }
  for (cVtkAbstractViewObject* child : Children)
  {
    ConnectChild(child);
  }
}

void cVtkViewObject::SetSource(vtkAlgorithm* source)
{
  if (!source)
  {
    return;
  }
  // Replaces any earlier pipeline, together with the filters inserted into it.
  Pipeline = std::make_unique<new_version::cVTKPipeline>(source);
  ReconnectChildren();
}

bool cVtkViewObject::InsertFilter(vtkAlgorithm* filter, unsigned index)
{
  if (!filter || !Pipeline)
  {
    return false;
  }
  vtkAlgorithm* oldLast = Pipeline->Last();
  const bool done = Pipeline->Insert(filter, index);
  // Children are rewired only when the tail moved: inserting in the middle keeps the tail, and
  // appending at the end replaces it.
  if (done && Pipeline->Last() != oldLast)
  {
    ReconnectChildren();
  }
  return done;
}

bool cVtkViewObject::ReplaceFilter(vtkAlgorithm* filter, unsigned index)
{
  if (!filter || !Pipeline)
  {
    return false;
  }
  vtkAlgorithm* oldLast = Pipeline->Last();
  const bool done = Pipeline->Replace(filter, index);
  if (done && Pipeline->Last() != oldLast)
  {
    ReconnectChildren();
  }
  return done;
}

bool cVtkViewObject::RemoveFilter(unsigned index)
{
  if (!Pipeline)
  {
    return false;
  }
  vtkAlgorithm* oldLast = Pipeline->Last();
  const bool done = Pipeline->Remove(index);
  if (done && Pipeline->Last() != oldLast)
  {
    ReconnectChildren();
  }
  return done;
}

void cVtkViewObject::AddChild(cVtkAbstractViewObject* child)
{
  if (!child)
  {
    return;
  }
  // The child is kept even without a pipeline, so that a later SetSource connects it.
  Children.push_back(child);
  ConnectChild(child);
}

const new_version::cVTKPipeline* cVtkViewObject::GetPipeline() const
{
  return Pipeline.get();
}

const std::vector<cVtkAbstractViewObject*>& cVtkViewObject::GetChildren() const
{
  return Children;
}
