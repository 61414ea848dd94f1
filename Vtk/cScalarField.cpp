#include "Vtk/cScalarField.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <vtkDataArray.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkScalarBarWidget.h>
#include <vtkTextProperty.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/Filters/FiniteRange.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkScalarBarActor.h"
#include "Vtk/cVtkSurfaceContours.h"

namespace
{
// Points at VTK's 72 dpi, so about as many pixels.
const int TitleFontSize = 16;
// The labels keep this size however many digits they carry, reaching left of the bar.
const int LabelFontSize = 12;
// Points without a value: a neutral grey, apart from every hue of the blue-to-red map.
const double NanColour[4] = {0.6, 0.6, 0.6, 1.0};
} // namespace

cScalarField::cScalarField(const std::string& name, vtkDataArray* scalars, int count)
    : cVtkViewObject(""), Title(name), Scalars(scalars), Count(count)
{
  LookupTable = vtkSmartPointer<vtkLookupTable>::New();
  if (!scalars)
  {
    return;
  }
  ComputeRange();

  LookupTable->SetRange(Range);
  LookupTable->Build();
  LookupTable->GetHueRange(HueRange);
  std::swap(HueRange[0], HueRange[1]);
  LookupTable->SetHueRange(HueRange);
  if (Count > 0)
  {
    // Resizing the table first: setting the colour count alone leaves the table at its old
    // length, and the special colours (NaN, beyond the range) where mapping does not look.
    LookupTable->SetNumberOfTableValues(Count);
    LookupTable->SetNumberOfColors(Count);
  }
  LookupTable->SetNanColor(NanColour[0], NanColour[1], NanColour[2], NanColour[3]);
  // Resizing keeps the old entries until the next build, and the scalar bar reads the table
  // without building it: the bar would show the first entries of the unswapped map.
  LookupTable->ForceBuild();

  Contours = std::make_unique<cVtkContours>(ContourCount(), Range);
  SurfaceContours = std::make_unique<cVtkSurfaceContours>(ContourCount(), Range);
  AddChild(Contours.get());
  AddChild(SurfaceContours.get());
  Contours->GetMapper()->SetLookupTable(LookupTable);
  SurfaceContours->SetLookupTable(LookupTable);
  Contours->Name = "Contours";
  SurfaceContours->Name = "Surface Contours";

  ScalarBarWidget = vtkSmartPointer<vtkScalarBarWidget>::New();
  ScalarBarWidget->CreateDefaultRepresentation();
  vtkScalarBarRepresentation* representation = ScalarBarWidget->GetScalarBarRepresentation();
  representation->SetScalarBarActor(vtkSmartPointer<cVtkScalarBarActor>::New());
  // A wide, low viewport would otherwise turn the bar horizontal.
  representation->SetAutoOrient(false);
  representation->SetOrientation(1);
  representation->SetPosition(0.9, 0.02);
  representation->SetPosition2(0.1, 0.75);
  ScalarBarActor = ScalarBarWidget->GetScalarBarActor();
  ScalarBarActor->SetTitle(Title.c_str());
  // One size for every title and window, as large as the text of the window's own widgets and
  // a little more: a one-letter name no longer towers over the bar, a long one stays legible.
  ScalarBarActor->GetTitleTextProperty()->SetFontSize(TitleFontSize);
  // The top label sits half above the colours: keep it off the title.
  ScalarBarActor->SetVerticalTitleSeparation(TitleFontSize / 2);
  ScalarBarActor->GetLabelTextProperty()->SetFontSize(LabelFontSize);
  ScalarBarActor->SetUnconstrainedFontSize(true);
  ScalarBarActor->SetLookupTable(LookupTable);
  ScalarBarActor->SetTextPosition(vtkScalarBarActor::PrecedeScalarBar);
  ScalarBarActor->SetNumberOfLabels(LabelCount());
  ScalarBarActor->SetPosition(0.0, 0.0);
  ScalarBarActor->SetHeight(0.95);
}

cScalarField::~cScalarField()
{
  // A widget left on an interactor would receive its events after the field is gone.
  if (ScalarBarWidget)
  {
    ScalarBarWidget->SetInteractor(nullptr);
  }
  LookupTable = nullptr;
  SurfaceContours.reset();
  Contours.reset();
}

void cScalarField::AddToScene(CVTKScene* scene)
{
  if (!scene)
  {
    return;
  }
  if (ScalarBarWidget)
  {
    vtkRenderWindowInteractor* interactor = scene->GetInteractor();
    ScalarBarWidget->SetInteractor(interactor);
    ScalarBarWidget->SetEnabled(interactor ? 1 : 0);
  }
  cVtkViewObject::AddToScene(scene);
}

void cScalarField::RemoveFromScene(CVTKScene* scene)
{
  cVtkViewObject::RemoveFromScene(scene);
  if (ScalarBarWidget)
  {
    ScalarBarWidget->SetInteractor(nullptr);
    ScalarBarWidget->SetEnabled(0);
  }
}

void cScalarField::SetScalars(vtkDataArray* scalars, const std::string& name)
{
  Scalars = scalars;
  if (!scalars)
  {
    return;
  }
  ComputeRange();
  LookupTable->SetRange(Range);
  if (Contours)
  {
    Contours->SetRange(ContourCount(), Range);
  }
  if (SurfaceContours)
  {
    SurfaceContours->SetRange(ContourCount(), Range);
  }
  if (ScalarBarActor)
  {
    ScalarBarActor->SetTitle(name.c_str());
    ScalarBarActor->SetNumberOfLabels(LabelCount());
  }
}

void cScalarField::AttachToMapper(vtkMapper* mapper)
{
  if (mapper)
  {
    mapper->SetLookupTable(LookupTable);
  }
}

void cScalarField::SetVisible(bool visible)
{
  Visible = visible;
  for (cVtkAbstractViewObject* child : Children)
  {
    child->Visible = visible;
  }
}

cVtkContours* cScalarField::GetContours() const
{
  return Contours.get();
}

cVtkSurfaceContours* cScalarField::GetSurfaceContours() const
{
  return SurfaceContours.get();
}

vtkLookupTable* cScalarField::GetLookupTable() const
{
  return LookupTable;
}

vtkScalarBarWidget* cScalarField::GetScalarBarWidget() const
{
  return ScalarBarWidget;
}

vtkScalarBarActor* cScalarField::GetScalarBarActor() const
{
  return ScalarBarActor;
}

vtkDataArray* cScalarField::GetScalars() const
{
  return Scalars;
}

const std::string& cScalarField::GetTitle() const
{
  return Title;
}

const double* cScalarField::GetRange() const
{
  return Range;
}

int cScalarField::GetCount() const
{
  return Count;
}

bool cScalarField::HasFiniteValues() const
{
  return AnyFinite;
}

int cScalarField::ContourCount() const
{
  // The table's colour boundaries, both ends included: count colours make count bands, each in
  // its own colour, and the isolines lie where the colours change. Two values more would cut
  // count + 1 bands out of count colours, the lowest two of one colour.
  return AnyFinite ? Count + 1 : 0;
}

int cScalarField::LabelCount() const
{
  // A label on every colour boundary, so that each colour reads as the interval between two.
  return AnyFinite ? Count + 1 : 0;
}

void cScalarField::ComputeRange()
{
  // Only finite values count: NaN marks a point without a value and infinities take the
  // colours of the ends, and VTK refuses a range it cannot map.
  const FiniteRange finite = SurveyFiniteRange(Scalars);
  AnyFinite = finite.anyFinite;
  if (!AnyFinite)
  {
    // Nothing to map: a placeholder VTK accepts; no contours, bands or labels go with it.
    Range[0] = 0.0;
    Range[1] = 1.0;
    return;
  }
  Range[0] = finite.low;
  Range[1] = finite.high;
  if (finite.SpanOverflows())
  {
    // VTK maps and labels through maximum - minimum, so a span beyond the largest double is
    // narrowed about its middle to the widest one that fits; values beyond take the end colours.
    const double middle = finite.low / 2 + finite.high / 2;
    const double half = std::numeric_limits<double>::max() / 2;
    Range[0] = std::max(finite.low, middle - half);
    Range[1] = std::min(finite.high, middle + half);
  }
}
