#pragma once

#include <array>

class vtkProperty;

// Copies the settings of a T in both directions; each operation returns how many settings
// differed, so that callers refresh only on a change.
template <class T> class cDataSnapshot
{
public:
  virtual int ReadFrom(T* object) = 0;
  virtual int WriteTo(T* object) = 0;

protected:
  // Not virtual: snapshots are never deleted through this interface.
  ~cDataSnapshot() = default;
};

// A plain copy of the display settings of one vtkProperty. A new snapshot has every setting
// zero. The property passed in must not be null.
class cVtkPropertySnapshot final : public cDataSnapshot<vtkProperty>
{
public:
  using Rgb = std::array<double, 3>;

  int ReadFrom(vtkProperty* property) override;
  int WriteTo(vtkProperty* property) override;

  bool Lighting = false;
  int Interpolation = 0;
  int Representation = 0;
  double Ambient = 0.0;
  double Diffuse = 0.0;
  double Opacity = 0.0;
  // Read as the property's composite colour; written as its ambient, diffuse and specular
  // colours at once.
  Rgb Color = {0.0, 0.0, 0.0};
  Rgb AmbientColor = {0.0, 0.0, 0.0};
  Rgb DiffuseColor = {0.0, 0.0, 0.0};
  Rgb SpecularColor = {0.0, 0.0, 0.0};
  bool EdgeVisibility = false;
  Rgb EdgeColor = {0.0, 0.0, 0.0};
  // Floats in the property: written rounded to float.
  double LineWidth = 0.0;
  double PointSize = 0.0;
  int LineStipplePattern = 0;
  int LineStippleRepeatFactor = 0;
  int BackfaceCulling = 0;
  int FrontfaceCulling = 0;
};

// One colour of the property, read through its getter (&vtkProperty::GetColor for the
// composite, &vtkProperty::GetAmbientColor, ...).
cVtkPropertySnapshot::Rgb ColorOf(vtkProperty* property, void (vtkProperty::*getter)(double*));
