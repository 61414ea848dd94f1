#pragma once

// What gmsh means by its element type numbers, for messages and for checking a record's
// length: the common types of the MSH 2 format.
struct GmshElementType
{
  int number;
  unsigned nodeCount;
  // As a message names it, with its article: "a 1-node point".
  const char* name;
  // Points and lines: what gmsh writes of a geometry's corners and edges when no physical
  // group is defined.
  bool pointOrLine;
};

// The type of that number, or null for a number gmsh does not use.
const GmshElementType* FindGmshElementType(int number);
