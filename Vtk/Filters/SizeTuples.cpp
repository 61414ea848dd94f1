/*
 * Resizes an array, throwing std::bad_alloc when the new tuple count did not take.
 */
#include "Vtk/Filters/SizeTuples.h"

#include <new>

#include <vtkDataArray.h>

void SizeTuples(vtkDataArray* array, vtkIdType tuples)
{
  array->SetNumberOfTuples(tuples);
  if (array->GetNumberOfTuples() != tuples)
  {
    throw std::bad_alloc();
  }
}
