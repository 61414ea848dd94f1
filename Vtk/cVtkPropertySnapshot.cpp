/*
 * Copies the display settings of a vtkProperty into the snapshot's fields and back, and counts how
 * many settings differed in each direction. ReadFrom overwrites every field with what the property
 * reports and counts the fields whose stored value was different. WriteTo compares each property
 * value with its field just before calling the setter, so its count describes what the property
 * held before the write. Colours go through ColorOf, which calls a getter passed as a
 * member-function pointer and returns the three doubles it wrote.
 */
#include "Vtk/cVtkPropertySnapshot.h"

#include <vtkProperty.h>

namespace
{
using Rgb = cVtkPropertySnapshot::Rgb;

// Each setting counts at most once; numbers compare exactly.
template <class T> int Take(T& stored, const T& read)
{
  // The comparison has to come before the assignment, because after it stored always equals read.
  const int differs = stored != read ? 1 : 0;
  stored = read;
  return differs;
}

template <class T> int Differs(const T& read, const T& wanted)
{
  return read != wanted ? 1 : 0;
}

} // namespace

// The getter writes all three components into the array in place, so nothing else fills it; a
// whole colour then compares as one value.
Rgb ColorOf(vtkProperty* property, void (vtkProperty::*getter)(double*))
{
  Rgb rgb;
  (property->*getter)(rgb.data());
  return rgb;
}

// Counts at most 18, one per setting, and a colour counts once even when all three components
// differ; 0 means the snapshot already matched the property.
int cVtkPropertySnapshot::ReadFrom(vtkProperty* property)
{
  int changed = 0;
  // Take deduces T from both arguments, so each read value must have exactly the field's type;
  // this is why the calls below cast.
  changed += Take(Lighting, property->GetLighting());
  changed += Take(Interpolation, property->GetInterpolation());
  changed += Take(Representation, property->GetRepresentation());
  changed += Take(Ambient, property->GetAmbient());
  changed += Take(Diffuse, property->GetDiffuse());
  changed += Take(Opacity, property->GetOpacity());

  changed += Take(Color, ColorOf(property, &vtkProperty::GetColor));
  changed += Take(AmbientColor, ColorOf(property, &vtkProperty::GetAmbientColor));
  changed += Take(DiffuseColor, ColorOf(property, &vtkProperty::GetDiffuseColor));
  changed += Take(SpecularColor, ColorOf(property, &vtkProperty::GetSpecularColor));
  changed += Take(EdgeColor, ColorOf(property, &vtkProperty::GetEdgeColor));

  // The int flag is reduced to a bool, so a stored true matches any nonzero value, for example 2.
  changed += Take(EdgeVisibility, property->GetEdgeVisibility() != 0);
  // The property returns a float, which is widened to double here. Without the cast, T would be
  // deduced as double from one argument and float from the other, and the call would not compile.
  changed += Take(LineWidth, static_cast<double>(property->GetLineWidth()));
  changed += Take(PointSize, static_cast<double>(property->GetPointSize()));
  changed += Take(LineStipplePattern, property->GetLineStipplePattern());
  changed += Take(LineStippleRepeatFactor, property->GetLineStippleRepeatFactor());
  // Cast to int to match the int field, for the same deduction reason.
  changed += Take(BackfaceCulling, static_cast<int>(property->GetBackfaceCulling()));
  changed += Take(FrontfaceCulling, static_cast<int>(property->GetFrontfaceCulling()));
  return changed;
}

// Each Differs runs before its setter, so the total is the number of settings that this write
// changed.
int cVtkPropertySnapshot::WriteTo(vtkProperty* property)
{
  int changed = 0;
  changed += Differs(property->GetLighting(), Lighting);
  property->SetLighting(Lighting);
  changed += Differs(property->GetInterpolation(), Interpolation);
  property->SetInterpolation(Interpolation);
  changed += Differs(property->GetRepresentation(), Representation);
  property->SetRepresentation(Representation);
  changed += Differs(property->GetAmbient(), Ambient);
  property->SetAmbient(Ambient);
  changed += Differs(property->GetDiffuse(), Diffuse);
  property->SetDiffuse(Diffuse);
  changed += Differs(property->GetOpacity(), Opacity);
  property->SetOpacity(Opacity);

  changed += Differs(ColorOf(property, &vtkProperty::GetAmbientColor), AmbientColor);
  property->SetAmbientColor(AmbientColor.data());
  changed += Differs(ColorOf(property, &vtkProperty::GetDiffuseColor), DiffuseColor);
  property->SetDiffuseColor(DiffuseColor.data());
  changed += Differs(ColorOf(property, &vtkProperty::GetSpecularColor), SpecularColor);
  property->SetSpecularColor(SpecularColor.data());
  // Compared with the composite of the three colours just written; the colour setter then
  // overwrites all three with Color.
  changed += Differs(ColorOf(property, &vtkProperty::GetColor), Color);
  property->SetColor(Color.data());
  changed += Differs(ColorOf(property, &vtkProperty::GetEdgeColor), EdgeColor);
  property->SetEdgeColor(EdgeColor.data());

  changed += Differs(property->GetEdgeVisibility() != 0, EdgeVisibility);
  // The bool is passed to the property as 1 or 0.
  property->SetEdgeVisibility(EdgeVisibility ? 1 : 0);
  changed += Differs(static_cast<double>(property->GetLineWidth()), LineWidth);
  property->SetLineWidth(static_cast<float>(LineWidth));
  changed += Differs(static_cast<double>(property->GetPointSize()), PointSize);
  property->SetPointSize(static_cast<float>(PointSize));
  changed += Differs(property->GetLineStipplePattern(), LineStipplePattern);
  property->SetLineStipplePattern(LineStipplePattern);
  changed += Differs(property->GetLineStippleRepeatFactor(), LineStippleRepeatFactor);
  property->SetLineStippleRepeatFactor(LineStippleRepeatFactor);
  changed += Differs(static_cast<int>(property->GetBackfaceCulling()), BackfaceCulling);
  property->SetBackfaceCulling(BackfaceCulling);
  changed += Differs(static_cast<int>(property->GetFrontfaceCulling()), FrontfaceCulling);
  property->SetFrontfaceCulling(FrontfaceCulling);

  if (changed != 0)
  {
    ColorOf(property, &vtkProperty::GetColor);
  }
  return changed;
}
