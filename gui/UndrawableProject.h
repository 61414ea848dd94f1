#pragma once

#include <string>

class CFEMProject1;

// Throws std::runtime_error when the view cannot draw some of the project's elements, before
// anything shows the project: the FE source's own "FE exception:..." text on the first line,
// then which elements of the file cannot be drawn, by family, and how fesolve (given the
// window's file type) reads and solves the file instead.
void RefuseUndrawableProject(const CFEMProject1& project, const std::string& fileName,
                             int fileType);
