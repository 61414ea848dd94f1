#pragma once

#include <string>

class CFEMProject1;

// Throws std::runtime_error when the view cannot draw some of the project's elements, before
// anything shows the project: which elements of the file cannot be drawn, by family, what the
// view draws, and how fesolve reads and solves the file instead. The file type is not needed:
// only native files carry families the view cannot draw.
void RefuseUndrawableProject(const CFEMProject1& project, const std::string& fileName,
                             int fileType);
