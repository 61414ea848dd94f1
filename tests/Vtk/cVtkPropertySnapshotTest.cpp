/*
 * Tests cVtkPropertySnapshot, a plain value copy of a vtkProperty's lighting, shading, colour,
 * edge, width, stipple and culling settings. ReadFrom copies from a property and WriteTo copies
 * into one. Each returns how many settings differed before the copy, so a repeat with nothing
 * changed returns 0. The colours are coupled: the snapshot's Color reads the property's weighted
 * composite, and after a write the property's three colours equal Color. Parameterised cases
 * change one setting on either side, and further tests cover colour coupling, float widths,
 * edge-visibility values and values the property clamps.
 */
#include "Vtk/cVtkPropertySnapshot.h"

#include <cctype>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkProperty.h>

namespace
{

using Rgb = cVtkPropertySnapshot::Rgb;

// Values chosen as binary fractions so that the composite colour is exact. All three colours
// are equal, so the composite is that colour whatever the coefficients.
void SetBaseline(vtkProperty* p)
{
  p->SetLighting(true);
  p->SetInterpolation(1);
  p->SetRepresentation(2);
  p->SetAmbient(0.5);
  p->SetDiffuse(0.5);
  // With a specular weight of 0, the specular colour has no part in the composite, which is what
  // the specular row of ColourCases relies on.
  p->SetSpecular(0.0);
  p->SetOpacity(1.0);
  // SetColor sets the ambient, diffuse and specular colours alike, which is what makes the
  // composite equal to this colour.
  p->SetColor(0.5, 0.25, 0.125);
  p->SetEdgeVisibility(0);
  p->SetEdgeColor(0.0, 0.5, 0.0);
  p->SetLineWidth(2.0f);
  p->SetPointSize(3.0f);
  // The pattern is nonzero, so it differs from a fresh snapshot.
  p->SetLineStipplePattern(0xFFFF);
  p->SetLineStippleRepeatFactor(1);
  p->SetBackfaceCulling(0);
  p->SetFrontfaceCulling(0);
}

// Puts every setting at its zero value so that the property can be compared with a fresh snapshot.
void SetAllZero(vtkProperty* p)
{
  p->SetLighting(false);
  p->SetInterpolation(0);
  p->SetRepresentation(0);
  p->SetAmbient(0.0);
  p->SetDiffuse(0.0);
  p->SetSpecular(0.0);
  p->SetOpacity(0.0);
  p->SetColor(0.0, 0.0, 0.0);
  p->SetEdgeVisibility(0);
  p->SetEdgeColor(0.0, 0.0, 0.0);
  p->SetLineWidth(0.0f);
  p->SetPointSize(0.0f);
  p->SetLineStipplePattern(0);
  p->SetLineStippleRepeatFactor(0);
  p->SetBackfaceCulling(0);
  p->SetFrontfaceCulling(0);
}

TEST(cVtkPropertySnapshotTest, NewSnapshotIsAllZero)
{
  // A default snapshot holds zero, false or black everywhere, so a first ReadFrom counts every
  // property setting that is not zero.
  const cVtkPropertySnapshot s;
  const Rgb black = {0.0, 0.0, 0.0};
  EXPECT_FALSE(s.Lighting);
  EXPECT_FALSE(s.EdgeVisibility);
  EXPECT_EQ(s.Interpolation, 0);
  EXPECT_EQ(s.Representation, 0);
  EXPECT_EQ(s.Ambient, 0.0);
  EXPECT_EQ(s.Diffuse, 0.0);
  EXPECT_EQ(s.Opacity, 0.0);
  EXPECT_EQ(s.LineWidth, 0.0);
  EXPECT_EQ(s.PointSize, 0.0);
  EXPECT_EQ(s.LineStipplePattern, 0);
  EXPECT_EQ(s.LineStippleRepeatFactor, 0);
  EXPECT_EQ(s.BackfaceCulling, 0);
  EXPECT_EQ(s.FrontfaceCulling, 0);
  for (const Rgb* c : {&s.Color, &s.AmbientColor, &s.DiffuseColor, &s.SpecularColor, &s.EdgeColor})
  {
    EXPECT_EQ(*c, black);
  }
}

TEST(cVtkPropertySnapshotTest, ZeroPropertyReadsAsZeroSnapshot)
{
  vtkNew<vtkProperty> property;
  SetAllZero(property);
  cVtkPropertySnapshot snapshot;
  // VTK keeps the stipple repeat factor at 1 or more: the one setting that cannot be zero.
  ASSERT_EQ(property->GetLineStippleRepeatFactor(), 1);
  // A count of exactly 1, from the repeat factor alone, shows that every zero setting compares
  // equal to the fresh snapshot.
  EXPECT_EQ(snapshot.ReadFrom(property), 1);
  EXPECT_EQ(snapshot.LineStippleRepeatFactor, 1);
}

TEST(cVtkPropertySnapshotTest, FirstReadTakesEverySettingAndSecondReadCountsNone)
{
  vtkNew<vtkProperty> property;
  // These are the four settings the baseline leaves at zero. With them set, all 18 differ from
  // zero: lighting, interpolation, representation, ambient, diffuse and opacity; four colours;
  // edge visibility and edge colour; line width and point size; stipple pattern and repeat factor;
  // and both culling flags.
  SetBaseline(property);
  property->SetEdgeVisibility(1);
  property->SetBackfaceCulling(1);
  property->SetFrontfaceCulling(1);
  property->SetLineStippleRepeatFactor(3);
  cVtkPropertySnapshot s;
  // Every setting of this property differs from zero.
  EXPECT_EQ(s.ReadFrom(property), 18);
  EXPECT_TRUE(s.Lighting);
  EXPECT_EQ(s.Interpolation, 1);
  EXPECT_EQ(s.Representation, 2);
  EXPECT_EQ(s.Ambient, 0.5);
  EXPECT_EQ(s.Diffuse, 0.5);
  EXPECT_EQ(s.Opacity, 1.0);
  const Rgb colour = {0.5, 0.25, 0.125};
  EXPECT_EQ(s.Color, colour);
  EXPECT_EQ(s.AmbientColor, colour);
  EXPECT_EQ(s.DiffuseColor, colour);
  EXPECT_EQ(s.SpecularColor, colour);
  EXPECT_TRUE(s.EdgeVisibility);
  EXPECT_EQ(s.EdgeColor, (Rgb{0.0, 0.5, 0.0}));
  EXPECT_EQ(s.LineWidth, 2.0);
  EXPECT_EQ(s.PointSize, 3.0);
  EXPECT_EQ(s.LineStipplePattern, 0xFFFF);
  EXPECT_EQ(s.LineStippleRepeatFactor, 3);
  EXPECT_EQ(s.BackfaceCulling, 1);
  EXPECT_EQ(s.FrontfaceCulling, 1);

  // Counting compares against what the snapshot already holds, so rereading an unchanged property
  // counts nothing.
  EXPECT_EQ(s.ReadFrom(property), 0);
}

struct SettingCase
{
  const char* label;
  // One setting changed on the property (read) or on the snapshot (write); counts 1.
  std::function<void(vtkProperty*)> changeProperty;
  std::function<void(cVtkPropertySnapshot&)> changeSnapshot;
  // Holds when the change arrived on the other side.
  std::function<bool(const cVtkPropertySnapshot&, vtkProperty*)> arrived;
};

// Declared here so the parameterised tests can use the table, which is defined after them.
const SettingCase& Case(int i);
int CaseCount();

// The parameter is an index into Cases.
class SettingTest : public ::testing::TestWithParam<int>
{
};

TEST_P(SettingTest, ReadCountsTheChangedPropertySetting)
{
  const SettingCase& c = Case(GetParam());
  vtkNew<vtkProperty> property;
  SetBaseline(property);
  cVtkPropertySnapshot snapshot;
  // This first read makes the snapshot equal to the baseline, so the next read counts only the
  // change.
  snapshot.ReadFrom(property);

  c.changeProperty(property);
  // Exactly one difference: the case touches a single setting.
  EXPECT_EQ(snapshot.ReadFrom(property), 1) << c.label;
  EXPECT_TRUE(c.arrived(snapshot, property)) << c.label;
  EXPECT_EQ(snapshot.ReadFrom(property), 0) << c.label;
}

TEST_P(SettingTest, WriteCountsTheChangedSnapshotSetting)
{
  const SettingCase& c = Case(GetParam());
  vtkNew<vtkProperty> property;
  SetBaseline(property);
  cVtkPropertySnapshot snapshot;
  snapshot.ReadFrom(property);

  c.changeSnapshot(snapshot);
  // The edit must be counted once and then pushed. The repeat write counts 0, and the read
  // counting 0 shows the property now holds exactly what the snapshot holds.
  EXPECT_EQ(snapshot.WriteTo(property), 1) << c.label;
  EXPECT_TRUE(c.arrived(snapshot, property)) << c.label;
  EXPECT_EQ(snapshot.WriteTo(property), 0) << c.label;
  EXPECT_EQ(snapshot.ReadFrom(property), 0) << c.label << ": the property holds the snapshot";
}

// Each row moves one setting off its baseline value to a value the property stores as given.
const SettingCase Cases[] = {
    {"Lighting", [](vtkProperty* p) { p->SetLighting(false); },
     [](cVtkPropertySnapshot& s) { s.Lighting = false; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return !s.Lighting && !p->GetLighting(); }},
    {"Interpolation", [](vtkProperty* p) { p->SetInterpolation(2); },
     [](cVtkPropertySnapshot& s) { s.Interpolation = 2; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.Interpolation == 2 && p->GetInterpolation() == 2; }},
    {"Representation", [](vtkProperty* p) { p->SetRepresentation(1); },
     [](cVtkPropertySnapshot& s) { s.Representation = 1; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.Representation == 1 && p->GetRepresentation() == 1; }},
    // The three colours are equal, so the composite colour stays put.
    {"Ambient", [](vtkProperty* p) { p->SetAmbient(0.0); },
     [](cVtkPropertySnapshot& s) { s.Ambient = 0.0; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.Ambient == 0.0 && p->GetAmbient() == 0.0; }},
    {"Diffuse", [](vtkProperty* p) { p->SetDiffuse(0.0); },
     [](cVtkPropertySnapshot& s) { s.Diffuse = 0.0; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.Diffuse == 0.0 && p->GetDiffuse() == 0.0; }},
    {"Opacity", [](vtkProperty* p) { p->SetOpacity(0.5); },
     [](cVtkPropertySnapshot& s) { s.Opacity = 0.5; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.Opacity == 0.5 && p->GetOpacity() == 0.5; }},
    {"EdgeVisibility", [](vtkProperty* p) { p->SetEdgeVisibility(1); },
     [](cVtkPropertySnapshot& s) { s.EdgeVisibility = true; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.EdgeVisibility && p->GetEdgeVisibility() == 1; }},
    {"EdgeColor third component", [](vtkProperty* p) { p->SetEdgeColor(0.0, 0.5, 1.0); },
     [](cVtkPropertySnapshot& s) { s.EdgeColor[2] = 1.0; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     {
       // Changing one component of the edge colour still counts as one setting; the next row
       // changes all three and also counts 1.
       return s.EdgeColor == (Rgb{0.0, 0.5, 1.0}) &&
              ColorOf(p, &vtkProperty::GetEdgeColor) == (Rgb{0.0, 0.5, 1.0});
     }},
    {"EdgeColor all components", [](vtkProperty* p) { p->SetEdgeColor(1.0, 0.0, 1.0); },
     [](cVtkPropertySnapshot& s) {
       s.EdgeColor = {1.0, 0.0, 1.0};
     },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     {
       return s.EdgeColor == (Rgb{1.0, 0.0, 1.0}) &&
              ColorOf(p, &vtkProperty::GetEdgeColor) == (Rgb{1.0, 0.0, 1.0});
     }},
    {"LineWidth", [](vtkProperty* p) { p->SetLineWidth(4.5f); },
     [](cVtkPropertySnapshot& s) { s.LineWidth = 4.5; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.LineWidth == 4.5 && p->GetLineWidth() == 4.5f; }},
    {"PointSize", [](vtkProperty* p) { p->SetPointSize(8.0f); },
     [](cVtkPropertySnapshot& s) { s.PointSize = 8.0; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.PointSize == 8.0 && p->GetPointSize() == 8.0f; }},
    {"LineStipplePattern", [](vtkProperty* p) { p->SetLineStipplePattern(0x0F0F); },
     [](cVtkPropertySnapshot& s) { s.LineStipplePattern = 0x0F0F; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.LineStipplePattern == 0x0F0F && p->GetLineStipplePattern() == 0x0F0F; }},
    {"LineStippleRepeatFactor", [](vtkProperty* p) { p->SetLineStippleRepeatFactor(4); },
     [](cVtkPropertySnapshot& s) { s.LineStippleRepeatFactor = 4; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.LineStippleRepeatFactor == 4 && p->GetLineStippleRepeatFactor() == 4; }},
    {"BackfaceCulling", [](vtkProperty* p) { p->SetBackfaceCulling(1); },
     [](cVtkPropertySnapshot& s) { s.BackfaceCulling = 1; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.BackfaceCulling == 1 && p->GetBackfaceCulling() == 1; }},
    {"FrontfaceCulling", [](vtkProperty* p) { p->SetFrontfaceCulling(1); },
     [](cVtkPropertySnapshot& s) { s.FrontfaceCulling = 1; },
     [](const cVtkPropertySnapshot& s, vtkProperty* p)
     { return s.FrontfaceCulling == 1 && p->GetFrontfaceCulling() == 1; }},
};

const SettingCase& Case(int i)
{
  // Only called with indices from Range(0, CaseCount()), so the index stays within the table.
  return Cases[i];
}
int CaseCount()
{
  // Taking the element count from the array means each added row adds a test instance.
  return static_cast<int>(sizeof(Cases) / sizeof(Cases[0]));
}

INSTANTIATE_TEST_SUITE_P(EverySetting, SettingTest, ::testing::Range(0, CaseCount()),
                         [](const ::testing::TestParamInfo<int>& info)
                         {
                           // Test names may hold only letters, digits and underscores, so a label
                           // such as "EdgeColor third component" becomes
                           // "EdgeColor_third_component".
                           std::string name = Case(info.param).label;
                           for (char& ch : name)
                           {
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                             {
                               ch = '_';
                             }
                           }
                           return name;
                         });

// The colours are not independent: the composite follows the weighted ones, and writing Color
// overwrites the other three. Ambient and diffuse weigh 0.5 each, specular 0.
struct ColourCase
{
  const char* label;
  void (*changeProperty)(vtkProperty*);
  void (*changeSnapshot)(cVtkPropertySnapshot&);
  // Settings counted when the property's side changes this colour. For colour, SetColor changes
  // all three colours and the composite, giving 4. For ambient, the composite moves to (0.25, 0.5,
  // 0.1875), giving 2. Specular has no weight, so only its own colour counts, giving 1.
  int readCount;
  // Settings counted when the snapshot's side changes this colour. Per the test below, an ambient
  // or diffuse edit counts itself and then the composite it shifts, giving 2. A specular edit
  // leaves the composite where it was, giving 1.
  int writeCount;
};

const ColourCase ColourCases[] = {
    {"colour", [](vtkProperty* p) { p->SetColor(0.0, 0.75, 0.25); },
     [](cVtkPropertySnapshot& s) {
       s.Color = {0.0, 0.75, 0.25};
     },
     4, 1},
    {"ambient colour", [](vtkProperty* p) { p->SetAmbientColor(0.0, 0.75, 0.25); },
     [](cVtkPropertySnapshot& s) {
       s.AmbientColor = {0.0, 0.75, 0.25};
     },
     2, 2},
    {"diffuse colour", [](vtkProperty* p) { p->SetDiffuseColor(0.0, 0.75, 0.25); },
     [](cVtkPropertySnapshot& s) {
       s.DiffuseColor = {0.0, 0.75, 0.25};
     },
     2, 2},
    {"specular colour, unweighted", [](vtkProperty* p) { p->SetSpecularColor(0.0, 0.75, 0.25); },
     [](cVtkPropertySnapshot& s) {
       s.SpecularColor = {0.0, 0.75, 0.25};
     },
     1, 1},
};

TEST(cVtkPropertySnapshotTest, ReadOfOneColourCountsTheCompositeWhenWeighted)
{
  for (const ColourCase& c : ColourCases)
  {
    vtkNew<vtkProperty> property;
    SetBaseline(property);
    cVtkPropertySnapshot snapshot;
    snapshot.ReadFrom(property);
    c.changeProperty(property);
    EXPECT_EQ(snapshot.ReadFrom(property), c.readCount) << c.label;
    // Whatever the count, after the read the four snapshot colours match the property's.
    EXPECT_EQ(snapshot.Color, ColorOf(property, &vtkProperty::GetColor)) << c.label;
    EXPECT_EQ(snapshot.AmbientColor, ColorOf(property, &vtkProperty::GetAmbientColor)) << c.label;
    EXPECT_EQ(snapshot.DiffuseColor, ColorOf(property, &vtkProperty::GetDiffuseColor)) << c.label;
    EXPECT_EQ(snapshot.SpecularColor, ColorOf(property, &vtkProperty::GetSpecularColor)) << c.label;
  }

  vtkNew<vtkProperty> property;
  SetBaseline(property);
  // The weights are 0.5 and 0.5, so the composite is (0.5 * 1 + 0.5 * 0) / 1 = 0.5 in each
  // channel.
  property->SetAmbientColor(1.0, 1.0, 1.0);
  property->SetDiffuseColor(0.0, 0.0, 0.0);
  cVtkPropertySnapshot snapshot;
  snapshot.ReadFrom(property);
  EXPECT_EQ(snapshot.Color, (Rgb{0.5, 0.5, 0.5})) << "coefficient-weighted mean";

  property->SetAmbient(0.0);
  property->SetDiffuse(0.0);
  snapshot.ReadFrom(property);
  EXPECT_EQ(snapshot.Color, (Rgb{0.0, 0.0, 0.0})) << "black without weights";
}

TEST(cVtkPropertySnapshotTest, WriteOfOneColourEndsInColorEverywhere)
{
  for (const ColourCase& c : ColourCases)
  {
    vtkNew<vtkProperty> property;
    SetBaseline(property);
    cVtkPropertySnapshot snapshot;
    snapshot.ReadFrom(property);
    c.changeSnapshot(snapshot);
    EXPECT_EQ(snapshot.WriteTo(property), c.writeCount) << c.label;
    // Whatever the separate colours held, the property's three equal the snapshot's Color.
    EXPECT_EQ(ColorOf(property, &vtkProperty::GetAmbientColor), snapshot.Color) << c.label;
    EXPECT_EQ(ColorOf(property, &vtkProperty::GetDiffuseColor), snapshot.Color) << c.label;
    EXPECT_EQ(ColorOf(property, &vtkProperty::GetSpecularColor), snapshot.Color) << c.label;

    // A fresh read sees three equal colours, so it gets Color in all four slots.
    cVtkPropertySnapshot reread;
    reread.ReadFrom(property);
    EXPECT_EQ(reread.Color, snapshot.Color) << c.label;
    EXPECT_EQ(reread.AmbientColor, snapshot.Color) << c.label;
    EXPECT_EQ(reread.DiffuseColor, snapshot.Color) << c.label;
    EXPECT_EQ(reread.SpecularColor, snapshot.Color) << c.label;
  }
}

TEST(cVtkPropertySnapshotTest, ColorWriteOverridesAmbientColorEdit)
{
  vtkNew<vtkProperty> property;
  SetBaseline(property);
  cVtkPropertySnapshot snapshot;
  snapshot.ReadFrom(property);
  snapshot.AmbientColor = {1.0, 0.0, 0.0};
  snapshot.Color = {0.0, 0.75, 0.25};
  // AmbientColor differs; so does the composite after it was written, (0.75, 0.125, 0.0625).
  EXPECT_EQ(snapshot.WriteTo(property), 2);
  const Rgb colour = {0.0, 0.75, 0.25};
  // The snapshot's red ambient edit is lost: Color is applied over all three colours.
  EXPECT_EQ(ColorOf(property, &vtkProperty::GetAmbientColor), colour);
  EXPECT_EQ(ColorOf(property, &vtkProperty::GetDiffuseColor), colour);
  EXPECT_EQ(ColorOf(property, &vtkProperty::GetSpecularColor), colour);
  EXPECT_EQ(ColorOf(property, &vtkProperty::GetColor), colour);
}

TEST(cVtkPropertySnapshotTest, OpacityEditWritesOnlyOpacity)
{
  vtkNew<vtkProperty> property;
  SetBaseline(property);
  cVtkPropertySnapshot snapshot;
  snapshot.ReadFrom(property);
  snapshot.Opacity = 0.5;
  // Opacity is not coupled to anything, so one edit counts once.
  EXPECT_EQ(snapshot.WriteTo(property), 1);
  EXPECT_EQ(property->GetOpacity(), 0.5);

  vtkNew<vtkProperty> expected;
  SetBaseline(expected);
  expected->SetOpacity(0.5);
  cVtkPropertySnapshot written;
  written.ReadFrom(property);
  // Reading the expected property into a snapshot of the written one compares every setting, so 0
  // means only opacity moved.
  EXPECT_EQ(written.ReadFrom(expected), 0) << "every other setting is as before";
}

TEST(cVtkPropertySnapshotTest, WidthsAreWrittenAsFloatAndCountAgain)
{
  struct Case
  {
    const char* label;
    // Member pointers let one loop cover both double fields together with their float getters.
    double cVtkPropertySnapshot::*field;
    float (vtkProperty::*get)();
  };
  const Case cases[] = {
      {"line width", &cVtkPropertySnapshot::LineWidth, &vtkProperty::GetLineWidth},
      {"point size", &cVtkPropertySnapshot::PointSize, &vtkProperty::GetPointSize},
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkProperty> property;
    SetBaseline(property);
    cVtkPropertySnapshot snapshot;
    snapshot.ReadFrom(property);
    // 0.1 has no exact binary form, so the float the property stores, 0.1f, is not equal to the
    // double 0.1.
    snapshot.*c.field = 0.1;
    EXPECT_EQ(snapshot.WriteTo(property), 1) << c.label;
    EXPECT_EQ((property.GetPointer()->*c.get)(), 0.1f) << c.label;
    // The write compares the snapshot's 0.1 with the property's widened 0.1f, finds them
    // different, and counts again. This goes on until ReadFrom gives the snapshot 0.1f's exact
    // double value.
    EXPECT_EQ(snapshot.WriteTo(property), 1) << c.label << ": 0.1f widened is not 0.1";
    EXPECT_EQ(snapshot.ReadFrom(property), 1) << c.label;
    EXPECT_EQ(snapshot.*c.field, static_cast<double>(0.1f)) << c.label;
    EXPECT_EQ(snapshot.WriteTo(property), 0) << c.label;
  }
}

TEST(cVtkPropertySnapshotTest, EdgeVisibilityReadsAnyNonzeroAsTrueAndWritesOneOrZero)
{
  vtkNew<vtkProperty> property;
  SetBaseline(property);
  // The count treats 5 and true as equal. Yet after the write the property holds 1, so the write
  // stores the flag as 1 or 0 even when it counts nothing.
  property->SetEdgeVisibility(5);
  cVtkPropertySnapshot snapshot;
  snapshot.ReadFrom(property);
  EXPECT_TRUE(snapshot.EdgeVisibility);
  EXPECT_EQ(snapshot.WriteTo(property), 0) << "5 and true are the same setting";
  EXPECT_EQ(property->GetEdgeVisibility(), 1);
  snapshot.EdgeVisibility = false;
  EXPECT_EQ(snapshot.WriteTo(property), 1);
  EXPECT_EQ(property->GetEdgeVisibility(), 0);
}

TEST(cVtkPropertySnapshotTest, ClampedValuesKeepCountingUntilReadBack)
{
  struct Case
  {
    const char* label;
    void (*edit)(cVtkPropertySnapshot&);
    bool (*clamped)(vtkProperty*);
  };
  const Case cases[] = {
      {"opacity above 1", [](cVtkPropertySnapshot& s) { s.Opacity = 1.5; },
       [](vtkProperty* p) { return p->GetOpacity() == 1.0; }},
      {"ambient below 0", [](cVtkPropertySnapshot& s) { s.Ambient = -0.5; },
       [](vtkProperty* p) { return p->GetAmbient() == 0.0; }},
      {"interpolation beyond PBR", [](cVtkPropertySnapshot& s) { s.Interpolation = 7; },
       [](vtkProperty* p) { return p->GetInterpolation() == 3; }},
      {"repeat factor 0", [](cVtkPropertySnapshot& s) { s.LineStippleRepeatFactor = 0; },
       [](vtkProperty* p) { return p->GetLineStippleRepeatFactor() == 1; }},
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkProperty> property;
    SetBaseline(property);
    // Opacity and the repeat factor are moved off 1, the value their clamps produce, so the first
    // write changes the property and counts.
    property->SetOpacity(0.5);
    property->SetAmbient(0.25);
    property->SetLineStippleRepeatFactor(2);
    cVtkPropertySnapshot snapshot;
    snapshot.ReadFrom(property);
    c.edit(snapshot);
    // The snapshot keeps its out-of-range value while the property clamps it. For example, an
    // opacity of 1.5 is stored as 1.0, so each write compares 1.5 with 1.0 and counts until the
    // read brings back 1.0.
    EXPECT_EQ(snapshot.WriteTo(property), 1) << c.label;
    EXPECT_TRUE(c.clamped(property)) << c.label;
    EXPECT_EQ(snapshot.WriteTo(property), 1) << c.label << ": the property kept the clamped value";
    EXPECT_EQ(snapshot.ReadFrom(property), 1) << c.label;
    EXPECT_EQ(snapshot.WriteTo(property), 0) << c.label;
  }
}

} // namespace
