#include "Vtk/cVtkFemViewObject.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkDataArray.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkExecutive.h>
#include <vtkGlyph3D.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkUnstructuredGrid.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "Vtk/ArrowLengthFactor.h"
#include "Vtk/CVTKScene.h"
#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkGlyph3D.h"
#include "Vtk/cVtkPropertySnapshot.h"
#include "Vtk/cVtkSurfaceBranch.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "fe/CFEMProject1.h"
#include "fe/CMemoryBudget.h"
#include "fe/MessageText.h"

namespace
{
// Colours, contour lines and scalar-bar labels of the colour map.
const int ScalarFieldCount = 8;

const char* const ArrowsName = "Displacement vector Arrows";

std::string OnItsNodes(const CFEMProject1& project)
{
  return "its " + CountOf(project.nodes.size(), "node", "nodes");
}

// Taken as hypot takes lengths, so that coordinates beyond 1e154 do not square to infinity; 0
// for a grid without points.
double Diagonal(vtkDataSet* grid)
{
  double bounds[6];
  grid->GetBounds(bounds);
  if (!vtkMath::AreBoundsInitialized(bounds))
  {
    return 0.0;
  }
  return std::hypot(bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]);
}
} // namespace

std::string DisplacementsOutOfMemory(const std::string& built)
{
  return "The model was solved, but there is not enough memory to draw its displacements: the "
         "memory ran out while " +
         built + ".";
}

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
  Arrows->Name = ArrowsName;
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
  // A solve's lengthening belongs to its displacements, not to the next project's vectors.
  Arrows->GetGlyphFilter()->SetScaleFactor(1.0);
  Arrows->Name = ArrowsName;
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
  if (!scene || !Project)
  {
    return;
  }
  // Built as the molecule spheres are: an exception out of a VTK request leaves that executive
  // refusing every later request, so a failed build must take its pipeline with it and leave
  // the one drawn untouched. The arrows are built on the whole grid, at least as many as any
  // clipping plane leaves.
  auto source = vtkSmartPointer<CvtkFEMProjectSource>::Take(CvtkFEMProjectSource::New());
  source->SetProject(Project);
  vtkNew<vtkArrowSource> arrow;
  auto arrows = std::make_unique<cVtkGlyph3D>(arrow.GetPointer());
  arrows->Name = ArrowsName;
  ConnectAlgorithms(source, arrows->GetInput());
  std::string building = "the displacements of " + OnItsNodes(*Project) + " were gathered";
  bool built = false;
  try
  {
    source->SetShowDisplacements(true);
    arrow->Update();
    const std::uint64_t arrowBytes = std::uint64_t(arrow->GetOutput()->GetActualMemorySize()) *
                                     1024 * std::uint64_t(Project->nodes.size());
    building = "the displacement arrows on " + OnItsNodes(*Project) +
               " were built (they need about " + CMemoryBudget::Describe(arrowBytes) + ")";
    // The factor is taken on the whole grid once per solve, so that the name the scene-object
    // list shows stays true whatever a clipping plane leaves. A source that failed reports it
    // here alone: the glyph filter's update would take its empty grid as up to date.
    built = source->GetExecutive()->Update() != 0;
    if (built)
    {
      const double factor = ArrowLengthFactor(source->GetVectors(), Diagonal(source->GetOutput()));
      arrows->GetGlyphFilter()->SetScaleFactor(factor);
      arrows->Name = std::string(ArrowsName) + ArrowFactorSuffix(factor);
      built = arrows->GetGlyphFilter()->GetExecutive()->Update() != 0;
    }
  }
  catch (const std::bad_alloc&)
  {
    // What the build had made goes first, so the message has room.
    arrows.reset();
    source = nullptr;
    throw std::runtime_error(DisplacementsOutOfMemory(building) +
                             " The model stays drawn as it was before the solve.");
  }
  if (!built)
  {
    throw std::runtime_error("The model was solved, but its displacement arrows could not be "
                             "built. The model stays drawn as it was before the solve.");
  }

  // The new arrows take the old ones' place among the children, with the look the user gave
  // them, and the new source goes in under the clipping planes.
  cVtkPropertySnapshot look;
  look.ReadFrom(Arrows->GetActor()->GetProperty());
  look.WriteTo(arrows->GetActor()->GetProperty());
  scene->RemoveViewObject(Arrows.get());
  for (cVtkAbstractViewObject*& child : Children)
  {
    if (child == Arrows.get())
    {
      child = arrows.get();
    }
  }
  ReplaceFilter(source, 0);
  Source = source;
  Arrows = std::move(arrows);
  ConnectChild(Arrows.get());
  Arrows->Visible = true;
  scene->AddViewObject(Arrows.get());
  UpdateScalarField(scene);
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
