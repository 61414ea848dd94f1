#include "Vtk/cVtkFemViewObject.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkDataArray.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkProperty.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkSurfaceBranch.h"
#include "Vtk/cVtkSurfaceContours.h"

namespace
{
// Colours, contour lines and scalar-bar labels of the colour map.
const int ScalarFieldCount = 8;
} // namespace

cVtkFemViewObject::cVtkFemViewObject() : cVtkViewObject("")
{
  Source = vtkSmartPointer<CvtkFEMProjectSource>::Take(CvtkFEMProjectSource::New());
  SurfaceBranch = std::make_unique<cVtkSurfaceBranch>();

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

  AddSurfaceChild(MainView.get());
  // The points view draws the surface's nodes, and its faces when switched away from points.
  SurfaceBranch->SetNodesView(PointsView.get());
  AddChild(PointsView.get());
  SetSource(Source);

  vtkNew<vtkArrowSource> arrow;
  Arrows = std::make_unique<cVtkGlyph3D>(arrow.GetPointer());
  Arrows->Visible = false;
  Arrows->Name = "Displacement vector Arrows";
  // The arrows sit on every node, not only on the surface.
  AddChild(Arrows.get());
}

cVtkFemViewObject::~cVtkFemViewObject()
{
  // The branch goes first: it watches the points view's property.
  SurfaceBranch.reset();
  Arrows.reset();
  ScalarField.reset();
  PointsView.reset();
  MainView.reset();
  Source = nullptr;
}

void cVtkFemViewObject::ConnectChild(cVtkAbstractViewObject* child)
{
  if (Pipeline && SurfaceBranch->Feeds(child))
  {
    SurfaceBranch->Connect(Pipeline->Last(), child);
    return;
  }
  cVtkViewObject::ConnectChild(child);
}

void cVtkFemViewObject::AddSurfaceChild(cVtkAbstractViewObject* child)
{
  SurfaceBranch->AddSurfaceView(child);
  AddChild(child);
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
      // The contour surfaces run through the volume, the bands lie on the outer surface.
      AddChild(ScalarField->GetContours());
      AddSurfaceChild(ScalarField->GetSurfaceContours());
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

const cVtkSurfaceBranch* cVtkFemViewObject::GetSurfaceBranch() const
{
  return SurfaceBranch.get();
}

vtkDataSetSurfaceFilter* cVtkFemViewObject::GetSurfaceFilter() const
{
  return SurfaceBranch->GetSurfaceFilter();
}

vtkVertexGlyphFilter* cVtkFemViewObject::GetSurfaceNodesFilter() const
{
  return SurfaceBranch->GetNodesFilter();
}
