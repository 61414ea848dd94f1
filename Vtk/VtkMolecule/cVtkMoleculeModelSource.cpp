/*
 * Turns a molecular model into VTK poly data made of bare points. At each execution RequestData
 * reads the model's atom list and writes one double-precision point and one single-point vertex
 * cell per atom, in atom order, so point id i and cell id i both name atom i. SetModel only swaps
 * the pointer and marks the source modified.
 */
#include "Vtk/VtkMolecule/cVtkMoleculeModelSource.h"

#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "import/baseMolecularModel.h"

vtkObjectFactoryNewMacro(cVtkMoleculeModelSource);

cVtkMoleculeModelSource::cVtkMoleculeModelSource()
{
  SetNumberOfInputPorts(0);
}

cVtkMoleculeModelSource::~cVtkMoleculeModelSource() = default;

void cVtkMoleculeModelSource::SetModel(GLW::baseMolecularModel* model)
{
  if (model != Model)
  {
    Model = model;
    Modified();
  }
}

int cVtkMoleculeModelSource::RequestInformation(vtkInformation*, vtkInformationVector**,
                                                vtkInformationVector* outputVector)
{
  vtkInformation* outInfo = outputVector->GetInformationObject(0);
  if (outInfo != nullptr)
  {
    // Pieces are advertised, yet every execution writes all atoms.
    outInfo->Set(vtkAlgorithm::CAN_HANDLE_PIECE_REQUEST(), 1);
  }
  return 1;
}

int cVtkMoleculeModelSource::RequestData(vtkInformation*, vtkInformationVector**,
                                         vtkInformationVector* outputVector)
{
  if (GetDebug())
  {
    vtkOutputWindowDisplayDebugText("Molecule Source Executing");
  }
  vtkInformation* outInfo = outputVector->GetInformationObject(0);
  vtkPolyData* output =
      outInfo ? vtkPolyData::SafeDownCast(outInfo->Get(vtkDataObject::DATA_OBJECT())) : nullptr;
  if (output == nullptr)
  {
    return 0;
  }

  // Without a model the output is empty poly data.
  const vtkIdType count = Model ? static_cast<vtkIdType>(Model->atoms.size()) : 0;
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(count);
  vtkNew<vtkCellArray> vertices;
  // count cells holding count ids in total, since each vertex cell has exactly one point.
  vertices->AllocateExact(count, count);
  for (vtkIdType i = 0; i < count; ++i)
  {
    const GLW::atom& atom = Model->atoms[static_cast<std::size_t>(i)];
    // Atoms are placed on the z = 0 plane; only x and y are read.
    points->SetPoint(i, atom.x, atom.y, 0.0);
    vertices->InsertNextCell(1, &i);
  }
  output->SetPoints(points);
  output->SetVerts(vertices);
  return 1;
}
