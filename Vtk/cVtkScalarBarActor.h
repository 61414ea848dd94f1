#pragma once

#include <string>
#include <vector>

#include <vtkScalarBarActor.h>

class vtkTextActor;

// A scalar bar whose title keeps the font size of its title text property. VTK fits the title
// into the bar's frame instead, so a one-letter title grows taller than the bar and a long one
// shrinks until it cannot be read. The title ends at the bar's right edge, a margin inside the
// view, and reaches to the left as far as it needs, so that a title wider than the bar stays
// whole inside the view. The labels carry as many digits as the range needs for adjacent labels
// to differ (ScalarBarLabelFormat), where VTK's fixed three digits show 293.15..293.65 as "293."
// and "294.". The swatches of a lookup table take its colours by their place along the bar: VTK
// colours each swatch by mapping a value at its lower edge, which rounding tips into the colour
// below wherever that edge falls on a colour boundary, so that a field far from zero
// (101325 + 0.01 r) showed its colours in boxes of uneven height, off the labels.
class cVtkScalarBarActor : public vtkScalarBarActor
{
public:
  static cVtkScalarBarActor* New();
  vtkTypeMacro(cVtkScalarBarActor, vtkScalarBarActor);

  // The text actor that draws the title, laid out at the last render.
  vtkTextActor* GetTitleActor() const { return this->TitleActor; }
  // The label texts drawn at the last render, from the bottom of the bar up.
  std::vector<std::string> GetLabelTexts() const;

protected:
  cVtkScalarBarActor() = default;
  ~cVtkScalarBarActor() override = default;

  void LayoutTitle() override;
  void LayoutTicks() override;
  void ConfigureScalarBar() override;

private:
  cVtkScalarBarActor(const cVtkScalarBarActor&) = delete;
  void operator=(const cVtkScalarBarActor&) = delete;
};
