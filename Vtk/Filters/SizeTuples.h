#pragma once

#include <vtkType.h>

class vtkDataArray;

// Gives the array `tuples` tuples or throws std::bad_alloc. A release build of VTK throws it
// itself; one built with VTK_DONT_THROW_BAD_ALLOC reports an allocation it could not make only
// on its output window and leaves the array as it was, so the writes that follow would go past
// its end.
void SizeTuples(vtkDataArray* array, vtkIdType tuples);
