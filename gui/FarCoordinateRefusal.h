#pragma once

#include <string>

struct LargestCoordinate;
class CFEMProject1;

// The largest coordinate magnitude the view draws. Measured in an off-screen render under Xvfb
// (VTK 9.1, OpenGL2): a box of float points from -M to M in every axis draws up to
// M = 1.4e37 and draws nothing from M = 1.6e37 on, since the camera distance and the far plane
// (some 8 M) no longer fit the floats of the shader's matrices; with a small extent the camera
// stays near the points and a box at 2e37 still draws. A tenth of the measured bound leaves room
// for a narrow window and some zooming out. The double arithmetic of the camera (squared
// extents) would hold far more, up to about 1e154.
constexpr double DrawableCoordinateLimit = 1e36;

// Empty when every coordinate lies within the limit; else "The view cannot draw FILE: its
// KIND coordinate VALUE at line N lies beyond the +-LIMIT it can hold; KEPT". `kind` is "node"
// or "atom", `kept` says what the scene shows instead.
std::string FarCoordinateRefusal(const std::string& fileName, const LargestCoordinate& largest,
                                 const char* kind, const char* kept);

// Throws std::runtime_error with the refusal above for a project whose nodes the view cannot
// hold, before anything shows it. The file type is not needed: every reader keeps the largest
// coordinate alike.
void RefuseFarProject(const CFEMProject1& project, const std::string& fileName, int fileType);
