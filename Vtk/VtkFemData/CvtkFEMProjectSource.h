#pragma once

#include <string>

#include <vtkSmartPointer.h>
#include <vtkUnstructuredGridAlgorithm.h>

#include "Vtk/VtkFemData/ElementCell.h"

class CDataField;
class CFEMProject1;
class vtkDataArray;
class vtkDoubleArray;

// Turns a finite-element project into an unstructured grid (one point per node, one cell per
// element) with point attributes from the node data fields or, after a solve, the nodal
// displacements. Never throws out of the pipeline: cells it cannot draw are left out, and
// CheckProject reports them to whoever sets the project.
class CvtkFEMProjectSource : public vtkUnstructuredGridAlgorithm
{
public:
  static CvtkFEMProjectSource* New();
  vtkTypeMacro(CvtkFEMProjectSource, vtkUnstructuredGridAlgorithm);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Picks the first node field of 1, 3 and 9 components as scalars, vectors and tensors and
  // drops the displacement arrays. A null or unchanged project changes nothing. Does not flag
  // the source as modified.
  void SetProject(CFEMProject1* project);
  CFEMProject1* GetProject() const { return Project; }

  // True: builds the displacement arrays from the DOF solutions and shows them as scalars
  // ("Displacement magnitude") and vectors ("Displacements"). False: back to the project's
  // fields. Does not flag the source as modified.
  void SetShowDisplacements(bool show);
  bool GetShowDisplacements() const { return ShowDisplacements; }

  // Throws CFEException "Unsupported finite element type" or "Unsupported shape function " for
  // the first element (in element order) the grid cannot draw.
  static void CheckProject(const CFEMProject1& project);

  vtkDataArray* GetScalars() const { return Scalars; }
  const std::string& GetScalarsName() const { return ScalarsName; }
  vtkDataArray* GetVectors() const { return Vectors; }
  const std::string& GetVectorsName() const { return VectorsName; }
  vtkDataArray* GetTensors() const { return Tensors; }
  const std::string& GetTensorsName() const { return TensorsName; }
  vtkDoubleArray* GetDisplacementVectors() const { return DisplacementVectors; }
  vtkDoubleArray* GetDisplacementMagnitudes() const { return DisplacementMagnitudes; }
  // As the last execution left it.
  const PointIdMap& GetPointIds() const { return PointIds; }

protected:
  CvtkFEMProjectSource();
  ~CvtkFEMProjectSource() override;

  int RequestInformation(vtkInformation* request, vtkInformationVector** inputVector,
                         vtkInformationVector* outputVector) override;
  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

  // Fills the displacement arrays, one tuple per node in node order.
  void ComputeDisplacements();

private:
  CvtkFEMProjectSource(const CvtkFEMProjectSource&) = delete;
  void operator=(const CvtkFEMProjectSource&) = delete;

  void ChooseFieldArrays();

  vtkSmartPointer<vtkDataArray> Scalars;
  std::string ScalarsName;
  vtkSmartPointer<vtkDataArray> Vectors;
  std::string VectorsName;
  vtkSmartPointer<vtkDataArray> Tensors;
  std::string TensorsName;
  vtkSmartPointer<vtkDoubleArray> DisplacementVectors;
  vtkSmartPointer<vtkDoubleArray> DisplacementMagnitudes;
  CFEMProject1* Project = nullptr;
  bool ShowDisplacements = false;
  PointIdMap PointIds;
};

// One tuple of the field's component count per point, row i for point i; values the field
// lacks (missing rows, short rows) are NaN.
vtkSmartPointer<vtkDoubleArray> MakeFieldArray(const CDataField* field, vtkIdType pointCount);
