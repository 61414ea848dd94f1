/*
 * Keeps an ordered list of VTK algorithms in data-flow order and rewires their VTK connections
 * whenever the list changes. Previous and Next give the neighbours of an index, or null at the
 * ends, and Replace, Remove and Insert use them to connect through or around an element before
 * editing the vector. No call here ever empties the vector, so First and Last always have an
 * element to read. A null source slot is filled in place by the first PushFront or PushBack rather
 * than grown.
 */
#include "Vtk/cVTKPipeline.h"

#include "Vtk/ConnectAlgorithms.h"

namespace new_version
{

cVTKPipeline::cVTKPipeline(vtkAlgorithm* source) : Algorithms{source} {}

vtkAlgorithm* cVTKPipeline::Previous(unsigned index) const
{
  // Index 0 is the source and has no predecessor; out-of-range indices also give null.
  if (index == 0 || index >= Count())
  {
    return nullptr;
  }
  return Algorithms[index - 1];
}

vtkAlgorithm* cVTKPipeline::Next(unsigned index) const
{
  // Widening before adding keeps the check true for the largest unsigned: in unsigned arithmetic,
  // 4294967295 + 1 would wrap to 0 and pass.
  if (static_cast<std::size_t>(index) + 1 >= Algorithms.size())
  {
    return nullptr;
  }
  return Algorithms[index + 1];
}

bool cVTKPipeline::Replace(vtkAlgorithm* filter, unsigned index)
{
  // Putting the same filter back at its own index returns false without touching any connection.
  if (!filter || index >= Count() || Algorithms[index] == filter)
  {
    return false;
  }
  // The neighbours are read from the vector before it changes; the old filter is only dropped from
  // the list.
  ConnectAlgorithmsThrough(Previous(index), filter, Next(index));
  Algorithms[index] = filter;
  return true;
}

bool cVTKPipeline::Remove(unsigned index)
{
  // Only elements strictly between the source and the last algorithm can go.
  if (index == 0 || Count() < 2 || index >= Count() - 1)
  {
    return false;
  }
  // With Count 3, only index 1 can go; elements 0 and 2 are then joined directly.
  ConnectAlgorithms(Previous(index), Next(index));
  Algorithms.erase(Algorithms.begin() + index);
  return true;
}

void cVTKPipeline::PushFront(vtkAlgorithm* filter)
{
  if (!filter)
  {
    return;
  }
  if (Algorithms.front())
  {
    vtkAlgorithm* oldFirst = Algorithms.front();
    Algorithms.insert(Algorithms.begin(), filter);
    ConnectAlgorithms(filter, oldFirst);
  }
  else
  {
    // A null source slot is overwritten, so the list keeps one element.
    Algorithms.front() = filter;
  }
}

void cVTKPipeline::PushBack(vtkAlgorithm* filter)
{
  if (!filter)
  {
    return;
  }
  if (Algorithms.back())
  {
    vtkAlgorithm* oldLast = Algorithms.back();
    Algorithms.push_back(filter);
    ConnectAlgorithms(oldLast, filter);
  }
  else
  {
    Algorithms.front() = filter;
  }
}

bool cVTKPipeline::Insert(vtkAlgorithm* filter, unsigned index)
{
  if (!filter || index > Count())
  {
    return false;
  }
  if (index == 0)
  {
    PushFront(filter);
  }
  else if (index == Count())
  {
    PushBack(filter);
  }
  else
  {
    // Algorithms[index] is the element that moves to index + 1; Previous(index) is never null here
    // because 0 < index < Count.
    ConnectAlgorithmsThrough(Previous(index), filter, Algorithms[index]);
    Algorithms.insert(Algorithms.begin() + index, filter);
  }
  return true;
}

unsigned cVTKPipeline::Count() const
{
  return static_cast<unsigned>(Algorithms.size());
}

vtkAlgorithm* cVTKPipeline::At(unsigned index) const
{
  return index < Count() ? Algorithms[index] : nullptr;
}

vtkAlgorithm* cVTKPipeline::First() const
{
  return Algorithms.front();
}

vtkAlgorithm* cVTKPipeline::Last() const
{
  return Algorithms.back();
}

} // namespace new_version
