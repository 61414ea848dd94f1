#include "Vtk/ConnectAlgorithms.h"

#include <vtkAlgorithm.h>
#include <vtkAlgorithmOutput.h>

void ConnectAlgorithms(vtkAlgorithm* from, vtkAlgorithm* to)
{
  if (!from || !to)
  {
    return;
  }
  // A sink without output or a source without input has nothing to connect; asking VTK anyway
  // would drop the existing connection along with an error.
  if (from->GetNumberOfOutputPorts() < 1 || to->GetNumberOfInputPorts() < 1)
  {
    return;
  }
  to->SetInputConnection(0, from->GetOutputPort(0));
}

void ConnectAlgorithmsThrough(vtkAlgorithm* previous, vtkAlgorithm* filter, vtkAlgorithm* next)
{
  if (!filter)
  {
    return;
  }
  if (previous)
  {
    ConnectAlgorithms(previous, filter);
  }
  if (next)
  {
    ConnectAlgorithms(filter, next);
  }
}

vtkAlgorithm* GetInputProducer(vtkAlgorithm* mapper)
{
  if (!mapper || mapper->GetNumberOfInputPorts() < 1 || mapper->GetNumberOfInputConnections(0) < 1)
  {
    return nullptr;
  }
  vtkAlgorithmOutput* connection = mapper->GetInputConnection(0, 0);
  return connection ? connection->GetProducer() : nullptr;
}
