/*
 * Ties one actor to one mapper through counted references. The actor enters and leaves a scene
 * under the object's name, and GetInput exposes the mapper so that upstream filters connect to it.
 * SetMapper swaps the mapper and moves the old mapper's producer to the new one. The template
 * limits those swaps to a single mapper class.
 */
#include "Vtk/cVtkSimpleObject.h"

#include <stdexcept>

#include <vtkActor.h>
#include <vtkDataSetMapper.h>
#include <vtkPolyDataMapper.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/ConnectAlgorithms.h"

cVtkSimpleObjectBase::cVtkSimpleObjectBase(vtkMapper* mapper, const char* name, vtkActor* actor)
    : cVtkAbstractViewObject(name)
{
  if (!mapper)
  {
    throw std::invalid_argument("A simple view object needs a mapper");
  }
  Mapper = mapper;
  // A caller's actor is adopted as it is; the next line replaces whatever mapper it had.
  Actor = actor ? vtkSmartPointer<vtkActor>(actor) : vtkSmartPointer<vtkActor>::New();
  Actor->SetMapper(Mapper);
}

cVtkSimpleObjectBase::~cVtkSimpleObjectBase() = default;

void cVtkSimpleObjectBase::AddToScene(CVTKScene* scene)
{
  AddProp(scene, Actor, Name.c_str());
}

void cVtkSimpleObjectBase::RemoveFromScene(CVTKScene* scene)
{
  RemoveProp(scene, Actor, Name.c_str());
}

vtkAlgorithm* cVtkSimpleObjectBase::GetInput()
{
  return Mapper;
}

bool cVtkSimpleObjectBase::IsValid()
{
  return Actor->GetMapper() == Mapper;
}

void cVtkSimpleObjectBase::SetMapper(vtkMapper* mapper)
{
  if (!mapper || mapper == Mapper)
  {
    return;
  }
  // The local reference keeps the old mapper alive until its producer has been read, because the
  // assignment below drops the member's reference.
  vtkSmartPointer<vtkMapper> oldMapper = Mapper;
  Mapper = mapper;
  // If the old mapper had no producer, the new mapper is left unconnected.
  if (vtkAlgorithm* producer = GetInputProducer(oldMapper))
  {
    ConnectAlgorithms(producer, Mapper);
  }
  Actor->SetMapper(Mapper);
}

vtkActor* cVtkSimpleObjectBase::GetActor() const
{
  return Actor;
}

vtkMapper* cVtkSimpleObjectBase::GetMapper() const
{
  return Mapper;
}

template <class TMapper>
cVtkSimpleObject<TMapper>::cVtkSimpleObject(TMapper* mapper, const char* name, vtkActor* actor)
    : cVtkSimpleObjectBase(mapper, name, actor)
{
}

template <class TMapper> void cVtkSimpleObject<TMapper>::SetMapper(vtkMapper* mapper)
{
  // SafeDownCast yields null for null or for another class, so either case changes nothing.
  if (TMapper::SafeDownCast(mapper))
  {
    cVtkSimpleObjectBase::SetMapper(mapper);
  }
}

// These explicit instantiations match the extern declarations, so the template is compiled here
// only.
template class cVtkSimpleObject<vtkDataSetMapper>;
template class cVtkSimpleObject<vtkPolyDataMapper>;
