#include "import/ModelFileLookAlike.h"

#include "import/ByteOrderMark.h"

#include "fe/MessageText.h"
#include "import/CreateFileCreator.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace
{
// As far as a first line is looked for: a model file begins with a short line.
constexpr std::size_t LookedAt = 4096;

struct TypeNames
{
  // As the open dialog's type box names it, as the message calls a file of it, as fesolve's
  // --format names it.
  const char* box;
  const char* file;
  const char* option;
};

TypeNames NamesOf(int fileType)
{
  switch (fileType)
  {
  case GmshFileType:
    return {"Gmsh format", "Gmsh mesh", "gmsh"};
  case PatranFileType:
    return {"Patran NTL format", "Patran neutral", "patran"};
  default:
    return {"Native Korvan format", "native Korvan", "native"};
  }
}

bool IsInteger(const std::string& word)
{
  const std::size_t digits = word[0] == '-' || word[0] == '+' ? 1 : 0;
  return word.size() > digits && std::all_of(word.begin() + std::ptrdiff_t(digits), word.end(),
                                             [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The first line holding more than white space, within the first bytes of the file; empty for
// a file that cannot be read or is not a regular file (a FIFO cannot be read a second time).
std::string FirstLine(const std::string& fileName)
{
  struct stat status
  {
  };
  if (::stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
  {
    return std::string();
  }
  std::ifstream in(fileName, std::ios::binary);
  std::string start(LookedAt, '\0');
  in.read(start.data(), std::streamsize(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  start = std::string(WithoutByteOrderMark(start));
  const std::size_t first = start.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos)
  {
    return std::string();
  }
  const std::size_t end = start.find_first_of("\r\n", first);
  return start.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

// "Hint: the file F looks like a T file (its first line is 'L'), but was read as "
std::string LooksLikeAnother(const std::string& fileName, const std::string& line,
                             const TypeNames& is)
{
  return "Hint: " + TheFile(fileName) + " looks like a " + is.file + " file (its first line is '" +
         QuoteForMessage(line) + "'), but was read as ";
}

std::string ChooseType(const TypeNames& is)
{
  return std::string("choose \"") + is.box +
         "\" in the file-type box of the open dialog, or --format " + is.option + " for fesolve.";
}

// An index and two coordinates alone on the line: a molecule record, even where it could
// also begin a model ("25 0 0").
bool IsMoleculeRecord(const std::string& line)
{
  std::istringstream fields(line);
  unsigned long index = 0;
  double x = 0.0;
  double y = 0.0;
  return fields >> index >> x >> y && (fields >> std::ws).eof();
}
} // namespace

int LookAlikeFileType(std::string_view firstLine)
{
  firstLine = WithoutByteOrderMark(firstLine);
  if (firstLine.substr(0, 11) == "$MeshFormat")
  {
    return GmshFileType;
  }
  std::istringstream words{std::string(firstLine)};
  std::string word;
  if (!(words >> word))
  {
    return -1;
  }
  if (word == "title")
  {
    return NativeFileType;
  }
  if (word != "25")
  {
    return -1;
  }
  // A title packet's header: its type and at least the identifier, all whole numbers.
  int count = 1;
  while (words >> word)
  {
    if (!IsInteger(word))
    {
      return -1;
    }
    ++count;
  }
  return count >= 2 ? PatranFileType : -1;
}

std::string WrongReaderAdvice(const std::string& fileName, int fileType)
{
  const int readAs =
      fileType == GmshFileType || fileType == PatranFileType ? fileType : NativeFileType;
  const std::string line = FirstLine(fileName);
  const int looksLike = LookAlikeFileType(line);
  if (looksLike < 0 || looksLike == readAs)
  {
    return std::string();
  }
  const TypeNames is = NamesOf(looksLike);
  return LooksLikeAnother(fileName, line, is) + "\"" + NamesOf(readAs).box +
         "\": " + ChooseType(is);
}

std::string MoleculeReaderAdvice(const std::string& fileName)
{
  const std::string line = FirstLine(fileName);
  const int looksLike = LookAlikeFileType(line);
  if (looksLike < 0 || IsMoleculeRecord(line))
  {
    return std::string();
  }
  return LooksLikeAnother(fileName, line, NamesOf(looksLike)) +
         "molecules: load it with Load FEM and " + ChooseType(NamesOf(looksLike));
}
