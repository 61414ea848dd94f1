#include "Vtk/cVtkAbstractViewObject.h"

// Stores the view object's name, taking a null name as empty.
cVtkAbstractViewObject::cVtkAbstractViewObject(const char* name) : Name(name ? name : "") {}

bool cVtkAbstractViewObject::IsValid()
{
  return true;
}
