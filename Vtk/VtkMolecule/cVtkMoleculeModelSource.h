#pragma once

#include <vtkPolyDataAlgorithm.h>

namespace GLW
{
class baseMolecularModel;
}

// One point with one vertex cell per atom of a molecular model, at (x, y, 0). The model is read
// at every execution and must outlive the source's use.
class cVtkMoleculeModelSource : public vtkPolyDataAlgorithm
{
public:
  // No type macro of its own: the source reports its base's class name, "vtkPolyDataAlgorithm".
  using Superclass = vtkPolyDataAlgorithm;

  static cVtkMoleculeModelSource* New();

  // Not owned; flags the source as modified when it changes.
  void SetModel(GLW::baseMolecularModel* model);
  GLW::baseMolecularModel* GetModel() const { return Model; }

protected:
  cVtkMoleculeModelSource();
  ~cVtkMoleculeModelSource() override;

  int RequestInformation(vtkInformation* request, vtkInformationVector** inputVector,
                         vtkInformationVector* outputVector) override;
  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

private:
  cVtkMoleculeModelSource(const cVtkMoleculeModelSource&) = delete;
  void operator=(const cVtkMoleculeModelSource&) = delete;

  GLW::baseMolecularModel* Model = nullptr;
};
