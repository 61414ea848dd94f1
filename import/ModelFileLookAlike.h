#pragma once

#include <string>
#include <string_view>

// What a refused model file looks like from its first line, for the advice that follows a
// reader's refusal when the file was read with the wrong one.

// The model file type (ModelFileType) a file whose first line that is plainly is: "$MeshFormat"
// a Gmsh mesh, the keyword "title" a native model, a header card of integers beginning with 25
// a Patran neutral file. -1 for any other line. A byte-order mark before the line is passed over.
int LookAlikeFileType(std::string_view firstLine);

// Empty unless the file, read as fileType and refused, is a regular file whose first non-blank
// line looks like another type; else "Hint: the file F looks like a T file (its first line is
// 'L'), but was read as \"C\": choose \"T format\" in the file-type box of the open dialog, or
// --format t for fesolve."
std::string WrongReaderAdvice(const std::string& fileName, int fileType);

// The same advice for a file read as molecules, empty also when its first line is a molecule
// record (an index and two coordinates) that happens to begin like a model: "Hint: the file F
// looks like a T file (its first line is 'L'), but was read as molecules: load it with Load FEM
// and choose \"T format\" in the file-type box of the open dialog, or --format t for fesolve."
std::string MoleculeReaderAdvice(const std::string& fileName);
