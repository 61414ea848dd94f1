#pragma once

class vtkAlgorithm;

// `to` takes `from`'s output port 0 as its input connection on port 0.
void ConnectAlgorithms(vtkAlgorithm* from, vtkAlgorithm* to);
// Puts `filter` between `previous` and `next`; either neighbour may be null.
void ConnectAlgorithmsThrough(vtkAlgorithm* previous, vtkAlgorithm* filter, vtkAlgorithm* next);
// The producer of connection 0 on input port 0, or null when that port has no connection.
vtkAlgorithm* GetInputProducer(vtkAlgorithm* mapper);
