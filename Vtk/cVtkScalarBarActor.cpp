#include "Vtk/cVtkScalarBarActor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <vtkCoordinate.h>
#include <vtkLookupTable.h>
#include <vtkObjectFactory.h>
#include <vtkProperty2D.h>
#include <vtkScalarBarActorInternal.h>
#include <vtkScalarsToColors.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>
#include <vtkViewport.h>

#include "Vtk/ScalarBarLabels.h"

vtkStandardNewMacro(cVtkScalarBarActor);

namespace
{
// Pixels kept clear between the title and the sides of the viewport.
const int TitleMargin = 8;
} // namespace

void cVtkScalarBarActor::LayoutTitle()
{
  if (this->Title == nullptr || std::strlen(this->Title) == 0)
  {
    vtkScalarBarActor::LayoutTitle();
    return;
  }
  vtkTextProperty* text = this->TitleActor->GetTextProperty();
  text->SetFontSize(this->TitleTextProperty->GetFontSize());
  text->SetJustificationToCentered();
  text->SetVerticalJustificationToTop();

  double size[2] = {0.0, 0.0};
  this->TitleActor->GetSize(this->P->Viewport, size);
  vtkScalarBarBox& box = this->P->TitleBox;
  const vtkScalarBarBox& frame = this->P->Frame;
  box.Size[0] = static_cast<int>(std::ceil(size[0]));
  box.Size[1] = static_cast<int>(std::ceil(size[1]));
  const int frameWidth = frame.Size[this->P->TL[0]];
  const int frameHeight = frame.Size[this->P->TL[1]];
  // The boxes are placed relative to the bar's own position. The bar reaches the viewport's
  // right edge, where a title ending with the frame loses its last letter's overhang: the title
  // ends TitleMargin inside the viewport, and may start left of the frame, but not closer than
  // TitleMargin to the viewport's left edge.
  const int* origin = this->PositionCoordinate->GetComputedViewportValue(this->P->Viewport);
  const int viewportWidth = this->P->Viewport->GetSize()[0];
  const int right =
      std::min(frame.Posn[0] + frameWidth - this->TextPad, viewportWidth - origin[0] - TitleMargin);
  box.Posn[0] = std::max(TitleMargin - origin[0], right - box.Size[0]);
  box.Posn[1] = frame.Posn[1] + frameHeight - box.Size[1] - this->TextPad -
                static_cast<int>(this->FrameProperty->GetLineWidth());
}

void cVtkScalarBarActor::LayoutTicks()
{
  // The superclass writes every label with the one format; it places them as
  // ScalarBarLabelValues does, so the format chosen for those values tells them apart.
  if (this->LookupTable && !this->UseCustomLabels && !this->LookupTable->UsingLogScale())
  {
    const double* range = this->LookupTable->GetRange();
    this->SetLabelFormat(ScalarBarLabelFormat(range[0], range[1], this->NumberOfLabels).c_str());
  }
  vtkScalarBarActor::LayoutTicks();
}

void cVtkScalarBarActor::ConfigureScalarBar()
{
  vtkScalarBarActor::ConfigureScalarBar();
  auto* table = vtkLookupTable::SafeDownCast(this->LookupTable);
  vtkUnsignedCharArray* swatches = this->P->SwatchColors;
  const int count = this->P->NumColors;
  if (!table || !swatches || table->GetIndexedLookup() || table->UsingLogScale() ||
      this->UseOpacity || count < 1 || swatches->GetNumberOfTuples() < count)
  {
    return;
  }
  const vtkIdType colours = table->GetNumberOfTableValues();
  const int components = std::min(swatches->GetNumberOfComponents(), 4);
  for (int i = 0; i < count; ++i)
  {
    // The table colour that covers the middle of swatch i, swatch 0 at the low end.
    const vtkIdType entry =
        std::min<vtkIdType>(colours - 1, static_cast<vtkIdType>((i + 0.5) / count * colours));
    double rgba[4];
    table->GetTableValue(entry, rgba);
    for (int k = 0; k < components; ++k)
    {
      swatches->SetTypedComponent(i, k, static_cast<unsigned char>(std::lround(255.0 * rgba[k])));
    }
  }
  swatches->Modified();
}

std::vector<std::string> cVtkScalarBarActor::GetLabelTexts() const
{
  std::vector<std::string> texts;
  for (const auto& actor : this->P->TextActors)
  {
    texts.emplace_back(actor && actor->GetInput() ? actor->GetInput() : "");
  }
  return texts;
}
