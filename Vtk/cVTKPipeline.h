#pragma once

#include <vector>

class vtkAlgorithm;

namespace new_version
{

// A filter chain in data-flow order: element 0 is the source, each later element takes its
// input from the one before. The chain holds no references: the connections and the owners of
// the algorithms keep them alive.
class cVTKPipeline
{
public:
  explicit cVTKPipeline(vtkAlgorithm* source);
  virtual ~cVTKPipeline() = default;

  cVTKPipeline(const cVTKPipeline&) = delete;
  cVTKPipeline& operator=(const cVTKPipeline&) = delete;

  vtkAlgorithm* Previous(unsigned index) const;
  vtkAlgorithm* Next(unsigned index) const;
  bool Replace(vtkAlgorithm* filter, unsigned index);
  bool Remove(unsigned index);
  void PushFront(vtkAlgorithm* filter);
  void PushBack(vtkAlgorithm* filter);
  bool Insert(vtkAlgorithm* filter, unsigned index);

  unsigned Count() const;
  // Null for an index at or beyond Count().
  vtkAlgorithm* At(unsigned index) const;
  vtkAlgorithm* First() const;
  vtkAlgorithm* Last() const;

private:
  std::vector<vtkAlgorithm*> Algorithms;
};

} // namespace new_version
