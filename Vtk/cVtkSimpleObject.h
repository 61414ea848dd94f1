#pragma once

#include <vtkSmartPointer.h>

#include "Vtk/cVtkAbstractViewObject.h"

class vtkActor;
class vtkMapper;
class vtkDataSetMapper;
class vtkPolyDataMapper;

// One actor drawn through one mapper; both are held by counted references.
class cVtkSimpleObjectBase : public cVtkAbstractViewObject
{
public:
  // Throws std::invalid_argument for a null mapper. Without an actor a new one is made.
  cVtkSimpleObjectBase(vtkMapper* mapper, const char* name, vtkActor* actor = nullptr);
  ~cVtkSimpleObjectBase() override;

  void AddToScene(CVTKScene* scene) override;
  void RemoveFromScene(CVTKScene* scene) override;
  vtkAlgorithm* GetInput() override;
  // Whether the actor still draws through this object's mapper.
  bool IsValid() override;
  // The new mapper takes over the old mapper's upstream connection.
  virtual void SetMapper(vtkMapper* mapper);

  vtkActor* GetActor() const;
  vtkMapper* GetMapper() const;

protected:
  vtkSmartPointer<vtkActor> Actor;
  vtkSmartPointer<vtkMapper> Mapper;
};

// A simple object that only ever draws through mappers of class TMapper.
template <class TMapper> class cVtkSimpleObject : public cVtkSimpleObjectBase
{
public:
  cVtkSimpleObject(TMapper* mapper, const char* name = "", vtkActor* actor = nullptr);

  // Mappers of any other class are ignored.
  void SetMapper(vtkMapper* mapper) override;
};

extern template class cVtkSimpleObject<vtkDataSetMapper>;
extern template class cVtkSimpleObject<vtkPolyDataMapper>;
