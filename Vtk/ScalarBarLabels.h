#pragma once

#include <string>
#include <vector>

// The values a scalar bar labels: count values from low to high, both ends included, as
// vtkScalarBarActor places them (low + i / (count - 1) * (high - low); one label shows the
// middle).
std::vector<double> ScalarBarLabelValues(double low, double high, int count);

// A printf format for one double that tells every two adjacent labels of low..high apart with as
// few significant digits as it takes (at least 3, at most 17): plain notation ("%.3f") where its
// longest label is no longer than the exponent form's ("%.4e"), else the exponent form. A range
// whose adjacent labels no 17 digits can tell apart (a constant field, a few ulps) gets the short
// "%.6g".
std::string ScalarBarLabelFormat(double low, double high, int count);

// The value written with a format of ScalarBarLabelFormat.
std::string FormatScalarBarLabel(const std::string& format, double value);

// The labels of low..high, each written with ScalarBarLabelFormat(low, high, count).
std::vector<std::string> ScalarBarLabels(double low, double high, int count);
