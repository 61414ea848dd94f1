#pragma once

#include <string>

struct LargestCoordinate;
class CFEMProject1;

// The largest coordinate magnitude the view draws, measured in real renders under Xvfb (VTK 9.1,
// OpenGL2, float points and matrices). The first to fail is the FE view's lighting: its normals
// come from derivatives of float view coordinates, and a cube from 0 to S in every axis is lit up
// to S = 2e12 and black from S = 3e12 on. Then the float matrices: a box from -M to M draws
// nothing from M = 1.6e37. Then the camera's doubles: a squared extent past 1.3e154 makes it
// non-finite. Points within 1e11 span at most 2e11, a tenth of where the lighting fails, which
// leaves room for zooming out. Far from the origin a small model loses its shape to the floats
// (a unit cube past 1e7 is a dot) but breaks nothing, so only the magnitude is refused.
constexpr double DrawableCoordinateLimit = 1e11;

// Empty when every coordinate lies within the limit; else "The view cannot draw FILE: its
// KIND coordinate VALUE at line N lies beyond the +-LIMIT it can draw (...); KEPT". `kind` is
// "node" or "atom", `kept` says what the scene shows instead.
std::string FarCoordinateRefusal(const std::string& fileName, const LargestCoordinate& largest,
                                 const char* kind, const char* kept);

// Throws std::runtime_error with the refusal above for a project whose nodes the view cannot
// hold, before anything shows it. The file type is not needed: every reader keeps the largest
// coordinate alike.
void RefuseFarProject(const CFEMProject1& project, const std::string& fileName, int fileType);
