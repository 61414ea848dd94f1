#include "import/CFEMProjectCreator.h"

#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/CFE_EquationLinearElastostatic.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "fe/CSkyLineCholesky.h"
#include "fe/MaterialRange.h"
#include "fe/MessageText.h"
#include "fe/ModelFilePlaces.h"
#include "fe/ParseIndexList.h"
#include "import/ByteOrderMark.h"
#include "import/DOFConditions.h"
#include "import/DecimalNumber.h"
#include "import/LineCountingBuffer.h"
#include "logging/Logger.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char* const UnexpectedEnd =
    " Unexpected end of file: declared number of Nodes is inconsistent with Nodes data";

// Coordinates closer than this to a selector's plane or line count as on it.
constexpr double SelectionTolerance = 1e-6;

// A whole token in the forms the stream extraction takes ("+3", "-2.5", "2.1e11", "1e-400"),
// but no inf, nan or overflowing value, and nothing left over ("1.5x").
bool ParseNumber(const std::string& token, double& value)
{
  const char* first = token.data();
  const char* const last = first + token.size();
  const bool plus = first != last && *first == '+';
  first += plus ? 1 : 0;
  const char* digits = first != last && *first == '-' && !plus ? first + 1 : first;
  if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
  {
    return false;
  }
  // The stream takes an underflow as the nearest double (0 or a subnormal) and fails only on
  // overflow.
  const auto [end, error] = ReadDecimal(first, last, value);
  return error == std::errc() && end == last && std::isfinite(value);
}

// Counts and indices: no sign but an optional '+', so "-1" is refused instead of wrapping.
bool ParseNumber(const std::string& token, unsigned& value)
{
  const char* first = token.data();
  const char* const last = first + token.size();
  first += first != last && *first == '+' ? 1 : 0;
  const auto [end, error] = std::from_chars(first, last, value);
  return first != last && error == std::errc() && end == last;
}

// The words that open sections and lines of the format, in file order.
const char* const SectionWords[] = {"title",    "atomtypes", "nodes", "elemtypes", "mattypes",
                                    "assignto", "equation",  "gdof",  "ndof"};

// Whether the word opens a section after the one whose keyword is given: where a record of
// that section was expected, the count and the data disagree.
bool IsLaterSectionWord(const std::string& word, const char* keyword)
{
  bool later = false;
  for (const char* sectionWord : SectionWords)
  {
    if (later && word == sectionWord)
    {
      return true;
    }
    later = later || std::strcmp(sectionWord, keyword) == 0;
  }
  return false;
}

// The words that open a nodal-DOF command after its line count, and those of its DOF lines.
const char* const NodeSelectors[] = {"nodal", "nearest_node", "inplane", "inline"};
const char* const DOFLineWords[] = {"ux", "uy", "uz", "Px", "Py", "Pz"};

template <std::size_t N> bool IsOneOf(const std::string& word, const char* const (&words)[N])
{
  for (const char* candidate : words)
  {
    if (word == candidate)
    {
      return true;
    }
  }
  return false;
}

template <typename T, typename U> T* Adopt(std::vector<T*>& owner, std::unique_ptr<U> object)
{
  owner.push_back(object.get());
  return object.release();
}

// One pass over a native file. Every read is checked: a token that is not a number where one
// is expected is named with its section; a section's word or the end of the file where one of
// a declared count of records was expected gives the section's count error. Every fault names
// the line of the word it quotes; what is read but not used is said in a warning.
class NativeFormatReader
{
public:
  // `fileName` (empty for a stream without one) is named in the warnings.
  NativeFormatReader(std::istream& in, const LineCountingBuffer& lines, CFEMProject1& project,
                     const std::string& fileName)
      : in(in), lines(lines), project(project), fileName(fileName), conditions(TheFile(fileName))
  {
  }

  // What the read dropped but did not refuse, each text beginning "Warning:".
  const std::vector<std::string>& GetWarnings() const { return warnings; }

  void Read()
  {
    std::cout << std::endl << std::endl;
    ReadTitle();
    ReadAtomTypes();
    std::cout << "OK" << std::endl << "reading nodes ..." << std::flush;
    ReadNodes();
    std::cout << "OK" << std::endl << "reading Elements..." << std::flush;
    ReadElementGroups();
    std::cout << "OK" << std::endl << "reading materials..." << std::flush;
    ReadMaterials();
    ReadAssignment();
    std::cout << "OK" << std::endl << "reading mEquations..." << std::flush;
    ReadEquation();
    std::cout << "OK" << std::endl << "reading global DOFs..." << std::flush;
    ReadGlobalDOFs();
    std::cout << "OK" << std::endl << "reading nodal DOFs..." << std::flush;
    ReadNodalDOFs();
    CheckNothingLeftUnread();
    project.LocateAtomsInElements();
    WarnOfAtomsLeftOut();
    std::cout << std::endl << "Data reading finished..." << std::endl;
  }

private:
  enum class NumberRead
  {
    Number,
    End,
    NotANumber
  };

  // Numbers are read as whole tokens, so that a bad one can be named in the error.
  template <typename T> NumberRead ReadNumber(T& value)
  {
    if (!(in >> token))
    {
      return NumberRead::End;
    }
    NoteRead(false);
    if (ParseNumber(token, value))
    {
      return NumberRead::Number;
    }
    if (inRecords && IsLaterSectionWord(token, current.keyword))
    {
      FailCount(current, token, tokenLine);
    }
    return NumberRead::NotANumber;
  }

  void NoteRead(bool wasWord)
  {
    lastReadWasWord = wasWord;
    lastReadHitEnd = in.eof();
    // The extraction stops before the blank after the token, so this is the token's own line.
    lastReadLine = lines.Line();
    (wasWord ? wordLine : tokenLine) = lastReadLine;
  }

  // " at line 12 of the file cube.txt": set apart from the quoted text before it, so that no
  // message reads as a file name and a line number joined by a colon.
  std::string Place(std::uint64_t line) const
  {
    return " at line " + std::to_string(line) + " of " + TheFile(fileName);
  }

  // The place of a word of the file; a word that the end of the file cut short is said to be
  // cut there: "stee" may be all that is left of "steel".
  std::string Where(const std::string& text, std::uint64_t line) const
  {
    const bool cut =
        lastReadHitEnd && line == lastReadLine && text == (lastReadWasWord ? word : token);
    return Place(line) + (cut ? " (the last word of the file, perhaps cut short)" : "");
  }

  // A word of the file and its place.
  std::string Quoted(const std::string& text, std::uint64_t line) const
  {
    return QuoteForMessage(text) + Where(text, line);
  }

  // Where the file ended when a read found nothing more.
  std::string EndOfFile() const
  {
    return "; " + TheFile(fileName) + " ends after line " + std::to_string(lastReadLine);
  }

  [[noreturn]] void FailBadNumber() const
  {
    throw CFEException("bad number :" + QuoteForMessage(token) + " in section :" + current.keyword +
                       Where(token, tokenLine));
  }

  // A number written as not 0 that a double holds as 0 (1e-400) or as a subnormal (1e-320)
  // has lost its digits, and a solve with it gives a wrong answer without a word: refused at
  // its line. `value` is the last token read; `quoted` gives the message's name of it, which is
  // made only for the refusal. 0 written as 0 ("-0", "0e5") stays 0.
  template <typename Quoted>
  void RefuseUnderflow(double value, std::uint64_t line, const Quoted& quoted,
                       const char* consequence) const
  {
    if (std::fabs(value) >= std::numeric_limits<double>::min() ||
        (value == 0.0 && IsWrittenZero(token)))
    {
      return;
    }
    std::ostringstream text;
    text << quoted() << Place(line) << " is below the smallest normal double ("
         << std::numeric_limits<double>::min() << ")" << (value == 0.0 ? " and reads as 0" : "")
         << ", so " << consequence;
    throw CFEException(text.str());
  }

  // A load or a prescribed displacement, quoted with its DOF name or subcommand.
  void RefuseUnderflowingValue(const std::string& name, double value, std::uint64_t line) const
  {
    RefuseUnderflow(
        value, line,
        [&] { return "'" + QuoteForMessage(name) + " " + QuoteForMessage(token) + "'"; },
        "the displacements it gives lose their digits: write 0, or scale the model's units");
  }

  // A constant of a material: `constant` quotes it as a pair ("'E 1e-400'") or by its place
  // in the matrix.
  template <typename Constant>
  void RefuseUnderflowingConstant(const std::string& material, double value, std::uint64_t line,
                                  const Constant& constant) const
  {
    RefuseUnderflow(
        value, line, [&] { return "material '" + QuoteForMessage(material) + "': " + constant(); },
        "the stiffness it gives loses its digits: write 0 where none is meant, or give the "
        "constants in other units");
  }

  // A section with a declared count of records, as far as its errors need it.
  struct Section
  {
    const char* keyword = "";
    std::string error;
    unsigned count = 0;
    // The record's noun, for "declares 9 nodes".
    const char* singular = "";
    const char* plural = "";
  };

  // The count and the records of a section disagree while the file goes on: said with the
  // count and what stands where the data and the count part.
  [[noreturn]] void FailCount(const Section& counted, const std::string& found,
                              std::uint64_t line) const
  {
    throw CFEException(std::string(counted.keyword) + " section declares " +
                       CountOf(counted.count, counted.singular, counted.plural) +
                       ", but its data do not fit that count: '" + QuoteForMessage(found) +
                       "' stands" + Where(found, line));
  }

  // The file ends inside the records of a section. The nodes keep their own text, which the
  // atom types share; said of the atom types, it names their section.
  [[noreturn]] void FailCountAtEnd(const Section& counted) const
  {
    if (std::strcmp(counted.keyword, "nodes") == 0)
    {
      throw CFEException(UnexpectedEnd + EndOfFile());
    }
    if (std::strcmp(counted.keyword, "atomtypes") == 0)
    {
      throw CFEException(UnexpectedEnd + EndOfFile() +
                         " (inside the atomtypes section, which declares " +
                         CountOf(counted.count, counted.singular, counted.plural) + ")");
    }
    throw CFEException(std::string(counted.keyword) + " section declares " +
                       CountOf(counted.count, counted.singular, counted.plural) + ", but " +
                       TheFile(fileName) + " ends inside its data after line " +
                       std::to_string(lastReadLine));
  }

  // Reads a section's count and keyword and starts its records. When the previous section
  // declared records, its count error is given for the two signs that its data were shorter
  // (this keyword stands where the count should) or longer (a number stands where this keyword
  // should) than its count. With anyKeywordWhenEmpty a count of 0 takes any keyword.
  unsigned BeginSection(const char* keyword, const std::string& sectionError, const char* singular,
                        const char* plural, bool anyKeywordWhenEmpty = false)
  {
    const Section previous = current;
    current = Section{keyword, sectionError, 0, singular, plural};
    inRecords = false;
    unsigned count = 0;
    switch (ReadNumber(count))
    {
    case NumberRead::Number:
      break;
    case NumberRead::End:
      Fail(sectionError);
    case NumberRead::NotANumber:
      if (previous.count > 0 && token == keyword)
      {
        FailCount(previous, token, tokenLine);
      }
      FailBadNumber();
    }
    if (!NextWord())
    {
      Fail(sectionError);
    }
    if (word != keyword && !(anyKeywordWhenEmpty && count == 0))
    {
      double number = 0.0;
      if (previous.count > 0 && ParseNumber(word, number))
      {
        FailCount(previous, word, wordLine);
      }
      Fail(sectionError);
    }
    if (word != keyword)
    {
      // "0 gdo" still reads as an empty section, but a slip of the keyword is said.
      warnings.push_back("Warning: the word '" + QuoteForMessage(word) + "'" + Place(wordLine) +
                         " stands where the keyword " + keyword +
                         " is expected; the section is read as empty");
    }
    current.count = count;
    inRecords = true;
    return count;
  }

  // The sections without a count (assignment, equation) end the counted ones before them.
  void EndCountedSections()
  {
    current = Section{};
    inRecords = false;
  }

  // At the end of the file this fails with the given error; a token that is not a number
  // fails with the bad-number error.
  template <typename T> void ExpectNumber(T& value, const std::string& endError)
  {
    switch (ReadNumber(value))
    {
    case NumberRead::Number:
      return;
    case NumberRead::End:
      Fail(endError);
    case NumberRead::NotANumber:
      FailBadNumber();
    }
  }

  // A word that cannot be read leaves `word` as it was, so errors quote the last word read.
  bool NextWord()
  {
    std::string next;
    if (!(in >> next))
    {
      return false;
    }
    word = next;
    NoteRead(true);
    return true;
  }

  // At the end of the file inside a section's records the count is at fault; elsewhere the
  // section error quotes the last word read, and the end of the file is said when it is there.
  [[noreturn]] void Fail(const std::string& sectionError) const
  {
    const bool atEnd = in.eof();
    if (atEnd && inRecords)
    {
      FailCountAtEnd(current);
    }
    // A word cut by the end of the file already says that the file ends there.
    const bool endSaid = lastReadHitEnd && lastReadWasWord;
    throw CFEException(sectionError + Quoted(word, wordLine) +
                       (atEnd && !endSaid ? EndOfFile() : ""));
  }

  // Inside a section's records a later section's word is no word of a record.
  void ExpectWord(const std::string& sectionError)
  {
    if (!NextWord())
    {
      Fail(sectionError);
    }
    if (inRecords && IsLaterSectionWord(word, current.keyword))
    {
      FailCount(current, word, wordLine);
    }
  }

  // The place of a node or an atom. A coordinate that underflows moves it without a word; one
  // that is subnormal and not 0 is refused as well, since beside any other coordinate of the
  // model it holds none of its digits. A selector's point is not held to this: it only picks
  // nodes near it.
  void ExpectPlace(CDenseMatrix& point, const std::string& sectionError)
  {
    std::uint64_t lines[3];
    ExpectPlace(point, sectionError, lines);
  }

  // `lines` receives the line of each coordinate: a point may run over several lines.
  void ExpectPlace(CDenseMatrix& point, const std::string& sectionError, std::uint64_t (&lines)[3])
  {
    static const char* const Axes[] = {"x", "y", "z"};
    for (unsigned k = 0; k < 3; ++k)
    {
      ExpectNumber(point(k, 0), sectionError);
      lines[k] = lastReadLine;
      RefuseUnderflow(
          point(k, 0), tokenLine,
          [&] {
            return std::string("the ") + Axes[k] + " coordinate '" + QuoteForMessage(token) + "'";
          },
          "the place it gives loses its digits: write 0, or scale the model's units");
    }
  }

  void ReadTitle()
  {
    const bool noCharacter = in.peek() == std::char_traits<char>::eof();
    if (!NextWord())
    {
      // An empty file has no word to quote or place: it is said to be empty.
      throw CFEException(" Title section expected at the begin of data file, instead of:" +
                         std::string(" nothing (") + TheFile(fileName) +
                         (noCharacter ? " is empty)" : " holds only blanks and line ends)"));
    }
    if (word != "title")
    {
      Fail(" Title section expected at the begin of data file, instead of:");
    }
    if (NextWord())
    {
      project.title = word;
    }
    std::cout << "task title :" << QuoteForMessage(project.title) << std::endl;
  }

  void ReadAtomTypes()
  {
    const std::string sectionError =
        " atomtypes section expected at the begin of data file, instead of:";
    const unsigned groups =
        BeginSection("atomtypes", sectionError, "atom-type group", "atom-type groups");
    CDenseMatrix position(3, 1);
    for (unsigned g = 0; g < groups; ++g)
    {
      unsigned count = 0;
      ExpectNumber(count, sectionError);
      ExpectWord(sectionError);
      const std::string symbol = word;
      const std::uint64_t symbolLine = wordLine;
      declaredAtoms += count;
      if (project.molecularStructure.FindAtomType(symbol) == nullptr)
      {
        Logging::GetLogger() << " Atom structure not created !\n";
        // A few symbols tell the user what to add; a hostile file must not make the warning long.
        if (count > 0 && ++untypedGroups <= ListedSymbols)
        {
          untypedSymbols += (untypedSymbols.empty() ? "" : ", ") + std::string("'") +
                            QuoteForMessage(symbol) + "'" + Place(symbolLine);
        }
        untypedAtoms += count;
      }
      if (in.eof())
      {
        FailCountAtEnd(current);
      }
      for (unsigned a = 0; a < count; ++a)
      {
        ExpectPlace(position, sectionError);
        project.molecularStructure.AddAtom(symbol, position);
      }
    }
  }

  void ReadNodes()
  {
    const std::string sectionError =
        " Nodes section expected at the begin of data file, instead of:";
    const unsigned count = BeginSection("nodes", sectionError, "node", "nodes");
    CDenseMatrix coordinates(3, 1);
    for (unsigned i = 0; i < count; ++i)
    {
      std::uint64_t lines[3];
      ExpectPlace(coordinates, sectionError, lines);
      project.largestCoordinate.Take(coordinates(0, 0), coordinates(1, 0), coordinates(2, 0), lines,
                                     i);
      Adopt(project.nodes, std::make_unique<CNode>(coordinates))->number = i;
      if (in.eof())
      {
        FailCountAtEnd(current);
      }
    }
  }

  void ReadElementGroups()
  {
    const std::string sectionError = "elemtypes section expected instead of:";
    const unsigned groups =
        BeginSection("elemtypes", sectionError, "element group", "element groups");
    std::vector<CNode*> elementNodes;
    for (unsigned g = 0; g < groups; ++g)
    {
      unsigned count = 0;
      ExpectNumber(count, sectionError);
      ExpectWord(sectionError);
      const std::string familyName = word;
      const std::uint64_t familyLine = wordLine;
      ExpectWord(sectionError);
      const std::string elementType = word;
      const std::uint64_t typeLine = wordLine;
      std::unique_ptr<CShapeFunctions> created;
      try
      {
        created.reset(CShapeFunctionsFactory::Create(familyName));
      }
      catch (const CFEException&)
      {
        // The factory appends the name whole; a word of the file is quoted short.
        throw CFEException("Unknown shape functions type:" + Quoted(familyName, familyLine));
      }
      CShapeFunctions* family = Adopt(project.shapeFunctions, std::move(created));
      const int nodeCount = family->GetNumberOfNodes();
      for (unsigned e = 0; e < count; ++e)
      {
        elementNodes.clear();
        for (int j = 0; j < nodeCount; ++j)
        {
          unsigned index = 0;
          ExpectNumber(index, sectionError);
          if (index >= project.nodes.size())
          {
            throw CFEException("element node index out of range:" + std::to_string(index) +
                               Place(tokenLine));
          }
          elementNodes.push_back(project.nodes[index]);
        }
        if (elementType != "IsoparametricSolid")
        {
          throw CFEException("Unknown finite element type:" + Quoted(elementType, typeLine));
        }
        Adopt(project.elements,
              std::make_unique<CFiniteElementIsoparametricSolid>(elementNodes, family));
      }
    }
  }

  // Reads `count` pairs of constant name and value into the slots named by `names`, and the
  // line of each value. Each pair names one constant: a name given again leaves another one
  // unset, so the material is refused naming both.
  void ReadNamedConstants(unsigned count, const std::vector<const char*>& names, double* slots,
                          std::uint64_t* slotLines, const std::string& type,
                          const std::string& name, const std::string& sectionError)
  {
    std::vector<std::uint64_t> nameLines(names.size(), 0);
    std::size_t repeated = names.size();
    std::uint64_t repeatLine = 0;
    unsigned times = 0;
    for (unsigned k = 0; k < count; ++k)
    {
      ExpectWord(sectionError);
      const std::string constant = word;
      const std::uint64_t constantLine = wordLine;
      double value = 0.0;
      ExpectNumber(value, sectionError);
      std::size_t slot = 0;
      while (slot < names.size() && constant != names[slot])
      {
        ++slot;
      }
      if (slot == names.size())
      {
        throw CFEException("unknown material constant :" + QuoteForMessage(constant) +
                           " for material :" + QuoteForMessage(type) +
                           Where(constant, constantLine));
      }
      RefuseUnderflowingConstant(
          name, value, tokenLine,
          [&] { return "'" + QuoteForMessage(constant) + " " + QuoteForMessage(token) + "'"; });
      if (nameLines[slot] != 0 && (repeated == names.size() || repeated == slot))
      {
        // The first constant given again is the one named; the pairs are all read, so that
        // every constant left out can be named with it.
        repeatLine = repeated == names.size() ? constantLine : repeatLine;
        times = repeated == names.size() ? 2 : times + 1;
        repeated = slot;
      }
      if (nameLines[slot] == 0)
      {
        nameLines[slot] = constantLine;
      }
      slots[slot] = value;
      slotLines[slot] = tokenLine;
    }
    if (repeated == names.size())
    {
      return;
    }
    std::string all;
    for (std::size_t slot = 0; slot < names.size(); ++slot)
    {
      all += std::string(slot == 0 ? "" : slot + 1 == names.size() ? " and " : ", ") + names[slot];
    }
    std::string absent;
    for (std::size_t slot = 0; slot < names.size(); ++slot)
    {
      if (nameLines[slot] == 0)
      {
        absent += std::string(absent.empty() ? "" : ", ") + names[slot];
      }
    }
    const std::size_t lastComma = absent.rfind(", ");
    const bool several = lastComma != std::string::npos;
    if (several)
    {
      absent.replace(lastComma, 2, " and ");
    }
    throw CFEException("material '" + QuoteForMessage(name) + "': " + names[repeated] +
                       " is given " + (times == 2 ? "twice" : std::to_string(times) + " times") +
                       " (first at line " + std::to_string(nameLines[repeated]) + "), and " +
                       absent + (several ? " are" : " is") + " not given; a " + type +
                       " material takes each of " + all + " once," + Place(repeatLine));
  }

  // A material whose constants cannot give a usable stiffness is refused where it is read:
  // every solve of the model would fail to decompose or give a wrong answer.
  void CheckRange(const MaterialRangeFault& fault, const std::string& name,
                  const std::uint64_t* constantLines, std::uint64_t nameLine) const
  {
    if (fault.text.empty())
    {
      return;
    }
    const std::uint64_t line = fault.constant >= 0 ? constantLines[fault.constant] : nameLine;
    throw CFEException("material '" + QuoteForMessage(name) + "': " + fault.text + "," +
                       Place(line));
  }

  void ReadMaterials()
  {
    const std::string sectionError = "mattypes section expected instead of:";
    const unsigned count = BeginSection("mattypes", sectionError, "material", "materials");
    for (unsigned m = 0; m < count; ++m)
    {
      ExpectWord(sectionError);
      const std::string type = word;
      const std::uint64_t typeLine = wordLine;
      // Any word names a material, but the assignment's keyword here means one material fewer
      // than the count.
      if (!NextWord())
      {
        Fail(sectionError);
      }
      if (word == "assignto")
      {
        FailCount(current, word, wordLine);
      }
      const std::string name = word;
      const std::uint64_t nameLine = wordLine;
      std::unique_ptr<CMaterial> material;
      if (type == "SolidIsotropic")
      {
        double c[2] = {0.0, 0.0};
        std::uint64_t lines[2] = {nameLine, nameLine};
        ReadNamedConstants(2, {"E", "nu"}, c, lines, type, name, sectionError);
        CheckRange(IsotropicRangeFault(c[0], c[1]), name, lines, nameLine);
        material = std::make_unique<CMaterialSolidIsotropic>(c[0], c[1]);
      }
      else if (type == "SolidOrtotropic")
      {
        double c[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        std::uint64_t lines[9];
        std::fill(std::begin(lines), std::end(lines), nameLine);
        ReadNamedConstants(9, {"Ex", "Ey", "Ez", "nuxy", "nuyz", "nuxz", "Gxy", "Gyz", "Gxz"}, c,
                           lines, type, name, sectionError);
        CheckRange(OrthotropicRangeFault(c), name, lines, nameLine);
        material = std::make_unique<CMaterialSolidOrthotropic>(c[0], c[1], c[2], c[3], c[4], c[5],
                                                               c[6], c[7], c[8]);
      }
      else if (type == "SolidAnisotropic")
      {
        CDenseMatrix elasticity(6, 6);
        std::uint64_t lines[36];
        for (unsigned r = 0; r < 6; ++r)
        {
          for (unsigned c = 0; c < 6; ++c)
          {
            ExpectNumber(elasticity(r, c), sectionError);
            lines[6 * r + c] = tokenLine;
            RefuseUnderflowingConstant(name, elasticity(r, c), tokenLine,
                                       [&]
                                       {
                                         return "entry (" + std::to_string(r) + "," +
                                                std::to_string(c) + ") '" + QuoteForMessage(token) +
                                                "'";
                                       });
          }
        }
        CheckRange(AnisotropicRangeFault(elasticity), name, lines, nameLine);
        material = std::make_unique<CMaterialSolidAnisotropic>(elasticity);
      }
      else
      {
        throw CFEException("unknown material type:" + Quoted(type, typeLine));
      }
      // No element points at a material before the assignment, so a replaced one can go.
      CMaterial*& entry = project.materials[name];
      if (entry != nullptr)
      {
        warnings.push_back("Warning: the material '" + QuoteForMessage(name) + "'" +
                           Place(nameLine) + " is given again; it replaces the one at line " +
                           std::to_string(materialLines[name]));
      }
      materialLines[name] = nameLine;
      delete entry;
      entry = material.release();
    }
  }

  // ParseIndexList over a list word of the file: its faults name the line, and a list that is
  // read only in part or picks nothing is said, with what it leaves undone.
  template <typename T>
  void SelectByList(const std::string& list, std::uint64_t line, const std::vector<T*>& source,
                    std::vector<T*>& selected, const char* what, const char* noun,
                    const std::string& consequence)
  {
    CIndexSelection selection;
    try
    {
      selection = ParseIndexList(list, source, selected);
    }
    catch (const CFEException& e)
    {
      throw CFEException(e.Text() + Place(line));
    }
    const bool nothing = selection.NamesNoEntry();
    if (!nothing && selection.unread.empty())
    {
      return;
    }
    std::string text =
        "Warning: the " + std::string(what) + " list '" + QuoteForMessage(list) + "'" + Place(line);
    if (nothing)
    {
      text += std::string(" selects no ") + noun;
    }
    if (!selection.unread.empty())
    {
      text += std::string(nothing ? "; it" : "") + " is not read from '" +
              QuoteForMessage(selection.unread) + "' on";
    }
    if (nothing)
    {
      text += ", so " + consequence;
    }
    warnings.push_back(text);
  }

  void ReadAssignment()
  {
    const std::string sectionError = "assignmat section expected instead of:";
    EndCountedSections();
    ExpectWord(sectionError);
    const auto found = project.materials.find(word);
    if (found == project.materials.end())
    {
      throw CFEException("Unknown material :" + Quoted(word, wordLine));
    }
    const std::string name = word;
    const std::uint64_t nameLine = wordLine;
    if (!NextWord() || word != "assignto")
    {
      Fail(sectionError);
    }
    ExpectWord(sectionError);
    std::vector<CFiniteElement*> selected;
    SelectByList(word, wordLine, project.elements, selected, "element", "element",
                 "no element gets the material '" + QuoteForMessage(name) + "'");
    for (CFiniteElement* element : selected)
    {
      element->material = found->second;
    }
    assignment = name + " assignto " + word;
    assignedMaterial = name;
    assignmentLine = nameLine;
    // A list that selects nothing is said above; one that leaves some elements out is said
    // here, since only this one assignment is read and the solve then has no stiffness there.
    std::size_t without = 0;
    std::size_t first = 0;
    for (std::size_t e = project.elements.size(); e-- > 0;)
    {
      if (project.elements[e]->material == nullptr)
      {
        ++without;
        first = e;
      }
    }
    if (without > 0 && !selected.empty())
    {
      warnings.push_back(
          "Warning: " + std::to_string(without) + " of the " +
          CountOf(project.elements.size(), "element", "elements") +
          (without == 1 ? " has no material, element " : " have no material, the first element ") +
          std::to_string(first) + ": the assignment '" + QuoteForMessage(assignment) + "'" +
          Place(nameLine) +
          " gives its material only to the elements it lists, and the native format reads one "
          "assignment; list every element there ('" +
          QuoteForMessage(name) + " assignto all'), or the solve is refused");
    }
  }

  void ReadEquation()
  {
    const std::string sectionError = "assignmat section expected instead of:";
    if (!NextWord() || word != "equation")
    {
      Fail(sectionError);
    }
    ExpectWord(sectionError);
    if (word != "linear_elastostatic")
    {
      throw CFEException("Unknown equation type :" + Quoted(word, wordLine));
    }
    ExpectWord(sectionError);
    if (word != "SkylineCholesky")
    {
      throw CFEException("Unknown matrix type :" + Quoted(word, wordLine));
    }
    CLargeMatrix* solver = Adopt(project.solvers, std::make_unique<CSkyLineCholesky>());
    auto equation =
        std::make_unique<CFE_EquationLinearElastostatic>(project.nodes, &project.elements, solver);
    places = &equation->places;
    places->file = TheFile(fileName);
    places->assignment = assignment;
    places->assignedMaterial = assignedMaterial;
    places->assignmentLine = assignmentLine;
    for (const auto& entry : project.materials)
    {
      places->materials[entry.second] = {entry.first, materialLines[entry.first]};
    }
    for (CFiniteElement* element : project.elements)
    {
      element->CreateDOFs();
    }
    Adopt(project.equations, std::move(equation));
    std::cout << "initializing..." << std::flush;
    project.equations.front()->Initialize();
    std::cout << "OK" << std::endl;
  }

  void ReadGlobalDOFs()
  {
    const std::string sectionError = "gdof section expected instead of:";
    // A count of 0 takes any keyword; a count with the wrong keyword would drop every command.
    const unsigned count = BeginSection("gdof", sectionError, "command", "commands", true);
    std::vector<CDOF*>& equationDOFs = project.equations.front()->DOFs;
    std::vector<CDOF*> selected;
    for (unsigned i = 0; i < count; ++i)
    {
      ExpectWord(sectionError);
      const std::string list = word;
      const std::uint64_t listLine = wordLine;
      ExpectWord(sectionError);
      const std::string subcommand = word;
      const std::uint64_t subcommandLine = wordLine;
      double value = 0.0;
      ExpectNumber(value, sectionError);
      if (subcommand != "fixed" && subcommand != "loaded")
      {
        throw CFEException("unknown DOF subcommand :" + Quoted(subcommand, subcommandLine));
      }
      RefuseUnderflowingValue(subcommand, value, tokenLine);
      selected.clear();
      SelectByList(list, listLine, equationDOFs, selected, "DOF", "DOF",
                   "'" + QuoteForMessage(subcommand) + " " + QuoteForMessage(token) +
                       "' changes nothing");
      const bool fixed = subcommand == "fixed";
      // These DOFs are the equation's, which only the nodes of elements have: unlike a node
      // selection, a DOF list cannot reach a node of no element.
      places->values.push_back({subcommand, value, fixed, listLine});
      // A `loaded` command does not free a DOF that a support fixes: the support holds, as
      // against an ndof load.
      conditions.Begin(list + " " + subcommand + " " + token, listLine, fixed, value);
      for (CDOF* dof : selected)
      {
        conditions.Apply(*dof);
      }
      WarnOfLoadsOnSupports();
    }
  }

  void WarnOfLoadsOnSupports()
  {
    std::string warning = conditions.End();
    if (!warning.empty())
    {
      warnings.push_back(std::move(warning));
    }
  }

  // What a command's DOF lines come to when its selector selects no node.
  static std::string DOFLinesUnused(unsigned dofLines)
  {
    return "its " + CountOf(dofLines, "DOF line is", "DOF lines are") + " not used";
  }

  // The nodes the selector selects, and the selection as written ("inplane z 1").
  void SelectNodes(const std::string& selector, std::uint64_t selectorLine, unsigned dofLines,
                   const std::string& sectionError, std::vector<CNode*>& selected,
                   std::string& selection)
  {
    if (selector == "nodal")
    {
      ExpectWord(sectionError);
      selection = selector + " " + word;
      SelectByList(word, wordLine, project.nodes, selected, "node", "node",
                   DOFLinesUnused(dofLines));
      return;
    }
    if (selector == "nearest_node")
    {
      CDenseMatrix point(3, 1);
      selection = selector;
      for (unsigned k = 0; k < 3; ++k)
      {
        ExpectNumber(point(k, 0), sectionError);
        selection += " " + token;
      }
      if (project.nodes.empty())
      {
        throw CFEException("nearest_node selection in a model without nodes" + Place(selectorLine));
      }
      CNode* nearest = project.nodes.front();
      double best = point.Distance(nearest->coordinates);
      for (CNode* node : project.nodes)
      {
        const double distance = point.Distance(node->coordinates);
        if (distance < best)
        {
          best = distance;
          nearest = node;
        }
      }
      selected.push_back(nearest);
      return;
    }
    if (selector == "inplane")
    {
      ExpectWord(sectionError);
      const std::string axisName = word;
      const std::uint64_t axisLine = wordLine;
      double c = 0.0;
      ExpectNumber(c, sectionError);
      selection = selector + " " + axisName + " " + token;
      unsigned axis = 0;
      if (axisName == "x")
      {
        axis = 0;
      }
      else if (axisName == "y")
      {
        axis = 1;
      }
      else if (axisName == "z")
      {
        axis = 2;
      }
      else
      {
        throw CFEException("unknown plane name :" + Quoted(axisName, axisLine));
      }
      for (CNode* node : project.nodes)
      {
        if (std::fabs(node->coordinates(axis, 0) - c) < SelectionTolerance)
        {
          selected.push_back(node);
        }
      }
    }
    else if (selector == "inline")
    {
      ExpectWord(sectionError);
      const std::string pair = word;
      const std::uint64_t pairLine = wordLine;
      double c1 = 0.0;
      double c2 = 0.0;
      ExpectNumber(c1, sectionError);
      selection = selector + " " + pair + " " + token;
      ExpectNumber(c2, sectionError);
      selection += " " + token;
      unsigned first = 0;
      unsigned second = 0;
      if (pair == "xy")
      {
        first = 0;
        second = 1;
      }
      else if (pair == "yz")
      {
        first = 1;
        second = 2;
      }
      else if (pair == "xz")
      {
        first = 0;
        second = 2;
      }
      else
      {
        throw CFEException("unknown line typename :" + Quoted(pair, pairLine));
      }
      for (CNode* node : project.nodes)
      {
        if (std::fabs(node->coordinates(first, 0) - c1) < SelectionTolerance &&
            std::fabs(node->coordinates(second, 0) - c2) < SelectionTolerance)
        {
          selected.push_back(node);
        }
      }
    }
    else
    {
      throw CFEException("unknown node selection parameter :" + Quoted(selector, selectorLine));
    }
    if (selected.empty())
    {
      warnings.push_back("Warning: the selection '" + QuoteForMessage(selection) + "'" +
                         Place(selectorLine) + " selects no node, so " + DOFLinesUnused(dofLines));
    }
  }

  void ReadNodalDOFs()
  {
    const std::string sectionError = "ndof section expected instead of:";
    const unsigned count = BeginSection("ndof", sectionError, "command", "commands", true);
    commandCount = count;
    std::vector<CNode*> selected;
    for (unsigned i = 0; i < count; ++i)
    {
      in >> std::ws;
      lastCommandLine = lines.Line();
      unsigned dofLines = 0;
      ExpectNumber(dofLines, sectionError);
      lastCommandDOFLines = dofLines;
      ExpectWord(sectionError);
      const std::string selector = word;
      const std::uint64_t selectorLine = wordLine;
      selected.clear();
      std::string selection;
      SelectNodes(selector, selectorLine, dofLines, sectionError, selected, selection);
      // Only the nodes of elements have DOFs: a value on any other node is not taken there.
      std::size_t withoutDOFs = 0;
      const CNode* firstWithout = nullptr;
      for (const CNode* node : selected)
      {
        if (node->dofs.empty())
        {
          firstWithout = withoutDOFs == 0 ? node : firstWithout;
          ++withoutDOFs;
        }
      }
      std::vector<std::string> untaken;
      // A command whose selector selects no node still owns its DOF lines: they are read (and
      // the warning says they are not used), so that the next command is found where it stands
      // instead of in the first of them.
      for (unsigned l = 0; l < dofLines; ++l)
      {
        ExpectWord(sectionError);
        const std::string dofName = word;
        const std::uint64_t dofLine = wordLine;
        double value = 0.0;
        const NumberRead read = ReadNumber(value);
        unsigned nextCount = 0;
        if (read == NumberRead::NotANumber && ParseNumber(dofName, nextCount) &&
            IsOneOf(token, NodeSelectors))
        {
          // A count and a selector where a DOF line should stand: the command's count of DOF
          // lines ran into the next command.
          throw CFEException("ndof command at line " + std::to_string(lastCommandLine) +
                             " declares " + CountOf(dofLines, "DOF line", "DOF lines") +
                             ", but the next command begins at line " + std::to_string(dofLine) +
                             " of " + TheFile(fileName) + ": '" + QuoteForMessage(dofName) + " " +
                             QuoteForMessage(token) + "'");
        }
        if (read == NumberRead::End)
        {
          Fail(sectionError);
        }
        if (read == NumberRead::NotANumber)
        {
          FailBadNumber();
        }
        if (!IsOneOf(dofName, DOFLineWords))
        {
          // Not an error, but a slip ("pz", "Fz") would leave the model unloaded without a word.
          warnings.push_back("Warning: the DOF name '" + QuoteForMessage(dofName) + "'" +
                             Place(dofLine) +
                             " is none of ux, uy, uz, Px, Py, Pz; its value is not used");
        }
        const bool support = dofName == "ux" || dofName == "uy" || dofName == "uz";
        if (IsOneOf(dofName, DOFLineWords))
        {
          RefuseUnderflowingValue(dofName, value, dofLine);
          places->values.push_back({dofName, value, support, dofLine});
          // A load of 0 lost on such a node changes nothing; a support there holds nothing.
          if (withoutDOFs > 0 && (support || value != 0.0))
          {
            untaken.push_back("'" + QuoteForMessage(dofName) + " " + QuoteForMessage(token) +
                              "' at line " + std::to_string(dofLine));
          }
          conditions.Begin(dofName + " " + token, dofLine, support, value);
          for (CNode* node : selected)
          {
            for (CDOF* dof : node->dofs)
            {
              if (dofName == dof->GetName() || dofName == dof->GetForceName())
              {
                conditions.Apply(*dof);
              }
            }
          }
          WarnOfLoadsOnSupports();
        }
      }
      if (!untaken.empty())
      {
        WarnOfNodesWithoutDOFs(selection, selectorLine, selected.size(), withoutDOFs, *firstWithout,
                               untaken);
      }
    }
  }

  // "Warning: of the nodes that 'inplane z 1' at line 27 of the file selects, 1 of 4 lies in
  // no element (node 7) and so has no DOF: 'Pz -0.25' at line 28 is not taken there".
  void WarnOfNodesWithoutDOFs(const std::string& selection, std::uint64_t line,
                              std::size_t selected, std::size_t without, const CNode& first,
                              const std::vector<std::string>& untaken)
  {
    // A long command names a few of its lines; the count says the rest.
    constexpr std::size_t Listed = 3;
    std::string lines;
    const std::size_t shown = std::min(untaken.size(), Listed);
    for (std::size_t i = 0; i < shown; ++i)
    {
      const bool last = i + 1 == shown && untaken.size() <= Listed;
      lines += (i == 0 ? "" : last ? " and " : ", ") + untaken[i];
    }
    if (untaken.size() > Listed)
    {
      lines += " and " + std::to_string(untaken.size() - Listed) + " more";
    }
    warnings.push_back(
        "Warning: of the nodes that '" + QuoteForMessage(selection) + "'" + Place(line) +
        " selects, " + std::to_string(without) + " of " + std::to_string(selected) +
        (without == 1 ? " lies in no element (node " : " lie in no element (the first node ") +
        std::to_string(first.number) + ") and so " + (without == 1 ? "has" : "have") +
        " no DOF: " + lines + (untaken.size() == 1 ? " is" : " are") + " not taken there");
  }

  // Text after the last section is either one more record of it, which its count left out (a
  // solve would then miss a condition and give wrong answers, so the load is refused), or
  // anything else (a note, a second model), which is reported and left unread.
  void CheckNothingLeftUnread()
  {
    in >> std::ws;
    if (in.peek() == std::char_traits<char>::eof())
    {
      return;
    }
    const std::string line = std::to_string(lines.Line());
    std::string text;
    std::getline(in, text);
    if (!text.empty() && text.back() == '\r')
    {
      text.pop_back();
    }
    // The first two words tell a record; the second may stand on a later line.
    std::istringstream words(text);
    std::string first;
    std::string second;
    words >> first;
    if (!(words >> second))
    {
      in >> second;
    }
    unsigned count = 0;
    double value = 0.0;
    // The record is quoted apart from the file name, which a colon would join to it.
    const std::string record = ": '" + QuoteForMessage(text) + "'";
    if (ParseNumber(first, count) && IsOneOf(second, NodeSelectors))
    {
      throw CFEException("ndof section declares " + CountOf(commandCount, "command", "commands") +
                         ", but one more begins at line " + line + " of " + TheFile(fileName) +
                         record);
    }
    if (commandCount > 0 && IsOneOf(first, DOFLineWords) && ParseNumber(second, value))
    {
      throw CFEException("ndof command at line " + std::to_string(lastCommandLine) + " declares " +
                         CountOf(lastCommandDOFLines, "DOF line", "DOF lines") +
                         ", but one more stands at line " + line + " of " + TheFile(fileName) +
                         record);
    }
    warnings.push_back("Warning: " + TheFile(fileName) + " was read up to line " + line +
                       "; the rest (text beginning '" + QuoteForMessage(text) + "') was not read");
  }

  // One warning for the atoms the file places that the model does not hold: those whose symbol
  // has no atom type (and why), and those that lie in no element.
  void WarnOfAtomsLeftOut()
  {
    const std::size_t located = project.atomLocations.size();
    const std::size_t outside = project.molecularStructure.atoms.size() - located;
    if (untypedAtoms == 0 && outside == 0)
    {
      return;
    }
    const std::uint64_t missing = untypedAtoms + outside;
    std::string text = "Warning: of the " + CountOf(declaredAtoms, "atom", "atoms") + " of " +
                       TheFile(fileName) + ", " + std::to_string(missing) +
                       (missing == 1 ? " is" : " are") + " not in the model:";
    if (untypedAtoms > 0)
    {
      const CMolecularStructure& structure = project.molecularStructure;
      std::string why;
      if (!structure.typeFileRefusal.empty())
      {
        why = structure.typeFileRefusal;
      }
      else if (!structure.typeFileFound)
      {
        why = "there is no atoms.dat in the working directory";
      }
      else
      {
        why = untypedGroups == 1 ? "atoms.dat has no type of that symbol"
                                 : "atoms.dat has no type of these symbols";
      }
      const std::string more =
          untypedGroups > ListedSymbols
              ? " and " + std::to_string(untypedGroups - ListedSymbols) + " more"
              : "";
      text += " " + std::to_string(untypedAtoms) + (untypedAtoms == 1 ? " has" : " have") +
              " no atom type (" + (untypedGroups == 1 ? "symbol " : "symbols ") + untypedSymbols +
              more + "; " + why + ")";
    }
    if (outside > 0)
    {
      text += std::string(untypedAtoms > 0 ? "," : "") + " " + std::to_string(outside) +
              (outside == 1 ? " lies" : " lie") + " in no element";
    }
    warnings.push_back(text);
  }

  std::istream& in;
  const LineCountingBuffer& lines;
  CFEMProject1& project;
  const std::string& fileName;
  std::vector<std::string> warnings;
  // The loads and supports of both DOF sections, which must hold against each other.
  DOFConditions conditions;
  // The assignment as read, for the equation's places, and those places once it exists.
  std::string assignment;
  std::string assignedMaterial;
  std::uint64_t assignmentLine = 0;
  CModelFilePlaces* places = nullptr;
  // The line of each material name, for a name given again.
  std::map<std::string, std::uint64_t> materialLines;
  // The atoms the atom-type groups declare, those of a symbol without type, and where those
  // symbols stand.
  std::uint64_t declaredAtoms = 0;
  std::uint64_t untypedAtoms = 0;
  std::uint64_t untypedGroups = 0;
  static constexpr std::uint64_t ListedSymbols = 3;
  std::string untypedSymbols;
  // The nodal-DOF commands declared, and the line and DOF-line count of the last one read.
  unsigned commandCount = 0;
  std::uint64_t lastCommandLine = 0;
  unsigned lastCommandDOFLines = 0;
  std::string word;
  // The last token read as a number.
  std::string token;
  Section current;
  // Whether the declared records of the current section are being read.
  bool inRecords = false;
  // Which of word and token was read last, and whether that read reached the end of the file.
  bool lastReadWasWord = true;
  bool lastReadHitEnd = false;
  // The lines of the last word, the last number token and the last read of either.
  std::uint64_t wordLine = 1;
  std::uint64_t tokenLine = 1;
  std::uint64_t lastReadLine = 1;
};

} // namespace

void CFEMProjectFileCreator::Read(std::istream& in)
{
  SkipByteOrderMark(in);
  LineCountingBuffer lines(in.rdbuf());
  std::istream counted(&lines);
  NativeFormatReader reader(counted, lines, *project, GetFileName());
  reader.Read();
  for (const std::string& warning : reader.GetWarnings())
  {
    AddWarning(warning);
  }
}
