/*
 * Writes the messages for gmsh input the reader refuses. These cover an MSH version or file type
 * it does not read, an element type without a shape-function family, a record or data line
 * numbered twice, and a $PhysicalNames section before $Nodes. Each message names the input through
 * NameOfInput and a line, and ends with what the user can do about it.
 */
#include "import/GmshRefusals.h"

#include "fe/MessageText.h"
#include "import/GmshElementTypes.h"

namespace
{
// The types listed are the ones ShapeFunctionsForGmshType makes families for, 2 to 5, so the two
// change together.
const char* const ReadTypes = "This reader reads types 2 (a 3-node triangle), 3 (a 4-node "
                              "quadrangle), 4 (a 4-node tetrahedron) and 5 (an 8-node hexahedron).";
} // namespace

std::string DescribeMeshFormatRefusal(const std::string& fileName, unsigned line,
                                      std::string_view lineText, const std::string& versionText,
                                      int fileType)
{
  const std::string version = QuoteForMessage(versionText);
  // Any file type but 0 counts as binary.
  const bool binary = fileType != 0;
  // A version whose first character is 2 is MSH 2, so "2.2" with file type 1 is described as a
  // binary MSH 2 file. "4.1" is named as a version, with the file type added only when it is not
  // 0.
  const bool msh2 = !versionText.empty() && versionText[0] == '2';
  std::string what;
  if (!msh2)
  {
    what = "gives the MSH version " + version;
    what += binary ? " in binary (file type " + std::to_string(fileType) + ")" : "";
  }
  else
  {
    what = "marks a binary MSH " + version + " file (file type " + std::to_string(fileType) + ")";
  }
  return "Cannot read " + NameOfInput(fileName) + ": line " + std::to_string(line) + " ('" +
         QuoteForMessage(lineText) + "') " + what +
         "; this reader reads MSH 2 ASCII files only (version 2.2, file type 0). Write the mesh "
         "again as MSH 2 ASCII: gmsh -format msh2 on the command line, or the option "
         "Mesh.MshFileVersion set to 2.2" +
         (binary ? std::string(" and Mesh.Binary to 0") : std::string()) + " before saving.";
}

std::string DescribeElementTypeRefusal(const std::string& builderText, const std::string& fileName,
                                       int type, std::uint32_t elementNumber, unsigned line)
{
  const GmshElementType* known = FindGmshElementType(type);
  std::string text = builderText + ": element " + std::to_string(elementNumber) + " on line " +
                     std::to_string(line) + " of " + NameOfInput(fileName) + " is " +
                     (known != nullptr ? known->name : "of a type gmsh does not define") + ". " +
                     ReadTypes;
  // Points and lines are tested first, so type 8, a second-order line, gets this hint rather than
  // the higher-order one.
  if (known != nullptr && known->pointOrLine)
  {
    text += " gmsh writes the points (type 15) and lines (type 1) of the geometry as well when "
            "no physical group is defined, as it does by default: define a physical surface or "
            "volume over the mesh (Physical Surface in a .geo file, gmsh.model.addPhysicalGroup "
            "in Python) and save it again, so that only its elements are written.";
  }
  else if (known != nullptr && std::string_view(known->name).find("order") != std::string::npos)
  {
    // Reached for names containing "order": types 9 to 14, 16 to 25 and 29 to 31.
    text += " Mesh with first-order elements (Mesh.ElementOrder 1, gmsh's default) to write "
            "types this reader reads.";
  }
  return text;
}

std::string DescribeRepeatedNumber(const std::string& builderText, const char* kind,
                                   const std::string& fileName, unsigned firstLine, unsigned line)
{
  const std::string first = firstLine > 0 ? "on line " + std::to_string(firstLine) + " and " : "";
  return builderText + " in " + NameOfInput(fileName) + ": " + first + "on line " +
         std::to_string(line) + ". A mesh gives each " + kind +
         " a number of its own; renumber one of the two, or delete the one that is not meant.";
}

std::string DescribeRepeatedDataLine(const std::string& builderText, const char* kind,
                                     std::string_view keyword, const std::string& fileName,
                                     unsigned sectionLine, unsigned firstLine, unsigned line)
{
  const std::string first = firstLine > 0 ? "on line " + std::to_string(firstLine) + " and " : "";
  return builderText + " in the " + std::string(keyword) + " section at line " +
         std::to_string(sectionLine) + " of " + NameOfInput(fileName) + ": " + first + "on line " +
         std::to_string(line) + ". A data section gives each " + kind +
         " one line of values; renumber one of the two, or delete the one that is not meant.";
}

std::string NameRecordPlace(const std::string& text, const std::string& fileName, unsigned line)
{
  // A line of 0 names the input alone.
  return text + " (" + NameOfInput(fileName) +
         (line > 0 ? ", line " + std::to_string(line) : std::string()) + ")";
}

const char* PhysicalNamesBeforeNodesReason()
{
  // The pointer is to a string literal, so it stays valid for the whole run.
  return "A $PhysicalNames section stands where $Nodes must: gmsh writes it there when a "
         "physical group has a name, and this reader does not read it there. Move the lines "
         "from $PhysicalNames to $EndPhysicalNames after $EndElements, where they are read and "
         "left out of the model, or delete them; or give the physical groups no names.";
}
