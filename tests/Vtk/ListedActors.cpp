/*
 * Walks the scene's renderer actors in renderer order, keeping each name the scene gives that is
 * neither missing nor empty.
 */
#include "tests/Vtk/ListedActors.h"

#include "Vtk/CVTKScene.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkRenderer.h>

std::vector<std::string> ListedActors(CVTKScene& scene)
{
  std::vector<std::string> names;
  vtkActorCollection* actors = scene.GetRenderer()->GetActors();
  // Resets the collection's cursor so the walk starts at the first actor; the loop ends when
  // GetNextActor returns null.
  actors->InitTraversal();
  while (vtkActor* actor = actors->GetNextActor())
  {
    const std::string* name = scene.GetObjectName(actor);
    if (name && !name->empty())
    {
      names.push_back(*name);
    }
  }
  return names;
}
