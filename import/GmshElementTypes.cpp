/*
 * Lists the gmsh element type numbers 1 to 31 with their node counts, their names for messages and
 * whether they are points or lines, and looks one up by number.
 */
#include "import/GmshElementTypes.h"

#include <iterator>

namespace
{
// There is one entry per number, in order from 1. A nodeCount here is what the record checks and
// the locators expect after the tags. A name containing "order" selects the higher-order hint in
// the refusal messages.
const GmshElementType Types[] = {
    {1, 2, "a 2-node line", true},
    {2, 3, "a 3-node triangle", false},
    {3, 4, "a 4-node quadrangle", false},
    {4, 4, "a 4-node tetrahedron", false},
    {5, 8, "an 8-node hexahedron", false},
    {6, 6, "a 6-node prism", false},
    {7, 5, "a 5-node pyramid", false},
    {8, 3, "a 3-node second-order line", true},
    {9, 6, "a 6-node second-order triangle", false},
    {10, 9, "a 9-node second-order quadrangle", false},
    {11, 10, "a 10-node second-order tetrahedron", false},
    {12, 27, "a 27-node second-order hexahedron", false},
    {13, 18, "an 18-node second-order prism", false},
    {14, 14, "a 14-node second-order pyramid", false},
    {15, 1, "a 1-node point", true},
    {16, 8, "an 8-node second-order quadrangle", false},
    {17, 20, "a 20-node second-order hexahedron", false},
    {18, 15, "a 15-node second-order prism", false},
    {19, 13, "a 13-node second-order pyramid", false},
    {20, 9, "a 9-node third-order incomplete triangle", false},
    {21, 10, "a 10-node third-order triangle", false},
    {22, 12, "a 12-node fourth-order incomplete triangle", false},
    {23, 15, "a 15-node fourth-order triangle", false},
    {24, 15, "a 15-node fifth-order incomplete triangle", false},
    {25, 21, "a 21-node fifth-order triangle", false},
    {26, 4, "a 4-node third-order line", true},
    {27, 5, "a 5-node fourth-order line", true},
    {28, 6, "a 6-node fifth-order line", true},
    {29, 20, "a 20-node third-order tetrahedron", false},
    {30, 35, "a 35-node fourth-order tetrahedron", false},
    {31, 56, "a 56-node fifth-order tetrahedron", false},
};
} // namespace

const GmshElementType* FindGmshElementType(int number)
{
  // A linear scan of 31 entries; the pointer returned points into the static table and stays
  // valid.
  for (const GmshElementType& type : Types)
  {
    if (type.number == number)
    {
      return &type;
    }
  }
  return nullptr;
}
