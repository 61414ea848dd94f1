#include "import/MoleculeFileReport.h"

#include "fe/MessageText.h"
#include "import/ModelFileLookAlike.h"
#include "import/baseMolecularModel.h"

#include <cstring>
#include <sstream>

namespace
{

// A record is rarely longer than 60 bytes: a 20-digit index and two coordinates written with
// 17 significant digits and an exponent take 71 with their separators, an ordinary
// "1501 12.3456 -7.891" takes 20. Taking 256 bytes a record undercounts the atoms of any file
// that is not padded with white space, so a file refused before reading would have been
// refused once read; one that passes is still checked atom by atom after reading.
constexpr std::uint64_t BytesPerRecord = 256;

// "the index of the first record is not a whole number"
std::string FieldFault(const GLW::ReadStop& stop, const char* record)
{
  const bool index = std::strcmp(stop.field, "index") == 0;
  const std::string field = index ? "index" : std::string(stop.field) + " coordinate";
  return "the " + field + " of " + record + (index ? " is not a whole number" : " is not a number");
}

// A coordinate as the message shows it: short, and exact for the decimals of an ordinary file.
std::string Shown(double value)
{
  std::ostringstream text;
  text.precision(15);
  text << value;
  return text.str();
}

} // namespace

std::uint64_t AtomsEstimatedFromFileSize(std::uint64_t bytes)
{
  return bytes / BytesPerRecord;
}

namespace
{
std::string WhyNoAtoms(const std::string& fileName, const GLW::ReadStop& stop)
{
  const std::string start = "No atom can be read from " + QuoteFileName(fileName) + ": ";
  switch (stop.reason)
  {
  case GLW::ReadStop::UnreadableField:
    return start + "at line " + std::to_string(stop.line) + ", " +
           FieldFault(stop, "the first record");
  case GLW::ReadStop::RecordCutShort:
    return start + "the file ends inside its first record, at line " + std::to_string(stop.line);
  case GLW::ReadStop::UnusableStream:
    return start + "the file could not be read";
  case GLW::ReadStop::None:
    break;
  }
  return start + "the file holds no record";
}
} // namespace

std::string NoAtomsMessage(const std::string& fileName, const GLW::ReadStop& stop)
{
  const std::string advice = MoleculeReaderAdvice(fileName);
  return WhyNoAtoms(fileName, stop) + (advice.empty() ? "" : "\n" + advice);
}

std::string PartialReadWarning(const std::string& fileName, const GLW::ReadStop& stop,
                               std::size_t atoms)
{
  const std::string before =
      "; the " + std::to_string(atoms) +
      (atoms == 1 ? " atom before it was read" : " atoms before it were read");
  switch (stop.reason)
  {
  case GLW::ReadStop::UnreadableField:
    return "Warning: " + TheFile(fileName) + " was read up to line " + std::to_string(stop.line) +
           ", where " + FieldFault(stop, "a record") + before;
  case GLW::ReadStop::RecordCutShort:
    return "Warning: " + TheFile(fileName) + " ends inside the record at line " +
           std::to_string(stop.line) + before;
  case GLW::ReadStop::UnusableStream:
  case GLW::ReadStop::None:
    break;
  }
  return std::string();
}

std::string RecordLayoutWarning(const std::string& fileName, const GLW::RecordLayout& layout)
{
  if (layout.line == 0)
  {
    return std::string();
  }
  const std::string record = "the record at line " + std::to_string(layout.line) + " (index " +
                             std::to_string(layout.index) + ", x " + Shown(layout.x) + ", y " +
                             Shown(layout.y) + ")";
  const std::string where = record + " is followed by more fields on its line, and the record " +
                            "after it runs over into line " + std::to_string(layout.overrunLine);
  return "Warning: the records of " + TheFile(fileName) + " do not stand one to a line: " + where +
         ". Every three fields are read as one record, index x y, whatever the lines, so a file "
         "of four fields a line (index x y z) is read shifted.";
}
