#include "Vtk/cVtkFemViewObject.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkDataSetMapper.h>
#include <vtkDataSetSurfaceFilter.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkProperty.h>
#include <vtkVertexGlyphFilter.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/cScalarField.h"
#include "Vtk/Filters/cVtkBoundarySurfaceFilter.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkSurfaceContours.h"

namespace
{
// Colours, contour lines and scalar-bar labels of the colour map.
const int ScalarFieldCount = 8;
} // namespace

cVtkFemViewObject::cVtkFemViewObject() : cVtkViewObject("")
{
  Source = vtkSmartPointer<CvtkFEMProjectSource>::Take(CvtkFEMProjectSource::New());
  // A data-set mapper extracts the surface of a grid itself, once per mapper and with VTK's
  // slow face hash; given poly data it draws it as it is. The boundary filter leaves out faces
  // that a boundary triangle of the mesh would otherwise draw a second time.
  Surface = vtkSmartPointer<cVtkBoundarySurfaceFilter>::New();
  // Drawn as points, each polygon gives all its corners: a surface node would be drawn once
  // for every face around it (about six times). One vertex per node gives the same picture.
  SurfaceNodes = vtkSmartPointer<vtkVertexGlyphFilter>::New();
  ConnectAlgorithms(Surface, SurfaceNodes);

  vtkNew<vtkDataSetMapper> mainMapper;
  MainView =
      std::make_unique<cVtkSimpleObject<vtkDataSetMapper>>(mainMapper.GetPointer(), "Main view");
  SetupMainView(MainView->GetActor());

  vtkNew<vtkDataSetMapper> pointsMapper;
  // The nodes keep their own colour: mapped through VTK's default table over 0 to 1 the point
  // scalars would contradict the scalar bar of the main view.
  pointsMapper->SetScalarVisibility(0);
  PointsView = std::make_unique<cVtkSimpleObject<vtkDataSetMapper>>(pointsMapper.GetPointer(),
                                                                    "Points view");
  SetupPointsView(PointsView->GetActor());
  // Switched to wireframe or surface in the property panel, the points view draws the faces.
  auto representationChanged = vtkSmartPointer<vtkCallbackCommand>::New();
  representationChanged->SetClientData(this);
  representationChanged->SetCallback(
      [](vtkObject*, unsigned long, void* view, void*)
      { static_cast<cVtkFemViewObject*>(view)->ConnectPointsView(); });
  PointsPropertyObserver = PointsView->GetActor()->GetProperty()->AddObserver(
      vtkCommand::ModifiedEvent, representationChanged);

  AddChild(MainView.get());
  AddChild(PointsView.get());
  SetSource(Source);

  vtkNew<vtkArrowSource> arrow;
  Arrows = std::make_unique<cVtkGlyph3D>(arrow.GetPointer());
  Arrows->Visible = false;
  Arrows->Name = "Displacement vector Arrows";
  AddChild(Arrows.get());
}

cVtkFemViewObject::~cVtkFemViewObject()
{
  PointsView->GetActor()->GetProperty()->RemoveObserver(PointsPropertyObserver);
  Arrows.reset();
  ScalarField.reset();
  PointsView.reset();
  MainView.reset();
  SurfaceNodes = nullptr;
  Surface = nullptr;
  Source = nullptr;
}

void cVtkFemViewObject::ConnectChild(cVtkAbstractViewObject* child)
{
  const bool drawsSurface = child && (child == MainView.get() || child == PointsView.get() ||
                                      (ScalarField && child == ScalarField->GetSurfaceContours()));
  if (!drawsSurface || !Pipeline)
  {
    cVtkViewObject::ConnectChild(child);
    return;
  }
  ConnectAlgorithms(Pipeline->Last(), Surface);
  if (child == PointsView.get())
  {
    ConnectPointsView();
    return;
  }
  ConnectAlgorithms(Surface, child->GetInput());
}

void cVtkFemViewObject::ConnectPointsView()
{
  if (!Pipeline)
  {
    return;
  }
  const bool asPoints = PointsView->GetActor()->GetProperty()->GetRepresentation() == VTK_POINTS;
  vtkAlgorithm* producer =
      asPoints ? static_cast<vtkAlgorithm*>(SurfaceNodes) : static_cast<vtkAlgorithm*>(Surface);
  // Every property change lands here; only a change of representation rewires.
  if (GetInputProducer(PointsView->GetMapper()) != producer)
  {
    ConnectAlgorithms(producer, PointsView->GetMapper());
  }
}

void cVtkFemViewObject::SetupMainView(vtkActor* actor)
{
  vtkProperty* property = actor->GetProperty();
  property->SetEdgeVisibility(1);
  property->SetLineWidth(3.0);
  property->SetColor(0.8, 0.7, 0.6);
  property->SetOpacity(1.0);
  property->SetEdgeColor(0.0, 0.7, 0.0);
  property->SetPointSize(2.5);
}

void cVtkFemViewObject::SetupPointsView(vtkActor* actor)
{
  vtkProperty* property = actor->GetProperty();
  property->SetRepresentation(0);
  property->SetPointSize(8.0);
  property->SetColor(0.25, 0.15, 0.65);
}

void cVtkFemViewObject::SetProject(CFEMProject1* project)
{
  Project = project;
  Source->SetProject(project);
  Arrows->Visible = Source->GetVectors() != nullptr;
  Source->Modified();
}

int cVtkFemViewObject::UpdateScalarField(CVTKScene* scene)
{
  if (!scene)
  {
    return 0;
  }
  vtkDataArray* scalars = Source->GetScalars();
  vtkMapper* mainMapper = MainView->GetMapper();
  vtkActor* mainActor = MainView->GetActor();
  if (scalars)
  {
    if (!ScalarField)
    {
      ScalarField =
          std::make_unique<cScalarField>(Source->GetScalarsName(), scalars, ScalarFieldCount);
      ScalarField->AttachToMapper(mainMapper);
      AddChild(ScalarField->GetContours());
      AddChild(ScalarField->GetSurfaceContours());
    }
    else
    {
      ScalarField->SetScalars(scalars, Source->GetScalarsName());
      ScalarField->SetVisible(true);
    }
    mainMapper->SetScalarVisibility(1);
    mainMapper->SetUseLookupTableScalarRange(1);
    scene->AddViewObject(ScalarField.get());
    if (mainActor)
    {
      mainActor->GetProperty()->SetOpacity(0.5);
    }
    return 1;
  }

  if (ScalarField)
  {
    ScalarField->SetVisible(false);
    scene->RemoveViewObject(ScalarField.get());
  }
  mainMapper->SetScalarVisibility(0);
  if (mainActor)
  {
    mainActor->GetProperty()->SetOpacity(1.0);
  }
  return 0;
}

void cVtkFemViewObject::ShowDisplacements(CVTKScene* scene)
{
  if (!scene)
  {
    return;
  }
  Source->SetShowDisplacements(true);
  Arrows->Visible = true;
  scene->AddViewObject(Arrows.get());
  UpdateScalarField(scene);
  Source->Modified();
}

CFEMProject1* cVtkFemViewObject::GetProject() const
{
  return Project;
}

CvtkFEMProjectSource* cVtkFemViewObject::GetSource() const
{
  return Source;
}

cVtkSimpleObject<vtkDataSetMapper>* cVtkFemViewObject::GetMainView() const
{
  return MainView.get();
}

cVtkSimpleObject<vtkDataSetMapper>* cVtkFemViewObject::GetPointsView() const
{
  return PointsView.get();
}

cScalarField* cVtkFemViewObject::GetScalarField() const
{
  return ScalarField.get();
}

cVtkGlyph3D* cVtkFemViewObject::GetArrows() const
{
  return Arrows.get();
}

vtkDataSetSurfaceFilter* cVtkFemViewObject::GetSurfaceFilter() const
{
  return Surface;
}

vtkVertexGlyphFilter* cVtkFemViewObject::GetSurfaceNodesFilter() const
{
  return SurfaceNodes;
}
