#pragma once

#include "import/MeshSectionCounts.h"
#include "import/NodeVectorBuilder.h"
#include "import/NonFiniteValues.h"

#include <boost/range/iterator_range.hpp>
#include <boost/spirit/include/qi.hpp>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class cKorvanProjectBuilder_GMSH;
class DataFieldBuilder;
class ElementVectorBuilder;

// The Gmsh MSH 2 ASCII grammar. The reader parses the whole input held in memory, so the
// grammars run on plain character pointers; line and column are worked out only for an error.
namespace MeshGrammar
{
using Iterator = const char*;
using Skipper = boost::spirit::qi::ascii::space_type;
} // namespace MeshGrammar

// Skips one section of a name the reader does not know, up to "$End" + that name.
class UnknownSectionGrammar
    : public boost::spirit::qi::grammar<MeshGrammar::Iterator, MeshGrammar::Skipper>
{
public:
  UnknownSectionGrammar();

  // "End" followed by the name of the section last entered.
  const std::string& GetClosingName() const { return closingName; }

private:
  using Iterator = MeshGrammar::Iterator;
  using Skipper = MeshGrammar::Skipper;

  void StoreClosingName(const std::string& word);

  boost::spirit::qi::rule<Iterator, Skipper> section;
  boost::spirit::qi::rule<Iterator> knownName;
  boost::spirit::qi::rule<Iterator, std::string()> name;
  boost::spirit::qi::rule<Iterator> word;
  std::string closingName;
};

// What the $Nodes and $Elements sections share: their keyword, a count that the builder
// reserves, the records and the closing keyword. `counts` holds the count to the records given,
// which it names `record` and `records` ("node", "nodes").
template <typename Builder> class CountedRecordsSection
{
public:
  // Where the records begin (after the count), and where the record being read began; null
  // before the section is reached.
  const char* GetBodyStart() const { return bodyStart; }
  const char* GetRecordStart() const { return recordStart; }

protected:
  CountedRecordsSection(Builder* builder, MeshSectionCounts* counts, const char* record,
                        const char* records)
      : builder(builder), counts(counts), record(record), records(records)
  {
  }

  void BeginSection(const boost::iterator_range<const char*>& keyword)
  {
    tally.Begin(keyword.begin());
  }
  void Declare(unsigned count)
  {
    tally.declared = count;
    builder->Reserve(count);
  }
  void MarkBody(const boost::iterator_range<const char*>& count) { bodyStart = count.end(); }
  void EndSection() { counts->Hold(tally, record, records); }

  Builder* builder;
  MeshSectionCounts* counts;
  const char* record;
  const char* records;
  const char* bodyStart = nullptr;
  const char* recordStart = nullptr;
  SectionTally tally;
};

class NodesSectionGrammar
    : public boost::spirit::qi::grammar<MeshGrammar::Iterator, MeshGrammar::Skipper>,
      public CountedRecordsSection<NodeVectorBuilder>
{
public:
  NodesSectionGrammar(NodeVectorBuilder* builder, MeshSectionCounts* counts);

private:
  using Iterator = MeshGrammar::Iterator;
  using Skipper = MeshGrammar::Skipper;

  void AddNode(const boost::iterator_range<const char*>& recordText);

  boost::spirit::qi::rule<Iterator, Skipper> section;
  boost::spirit::qi::rule<Iterator, Skipper> record;
  boost::spirit::qi::rule<Iterator, Korvan_AST::Coords(), Skipper> coords;
  // The coordinates of the record being read.
  Korvan_AST::Coords recordCoords{};
};

class ElementsSectionGrammar
    : public boost::spirit::qi::grammar<MeshGrammar::Iterator, MeshGrammar::Skipper>,
      public CountedRecordsSection<ElementVectorBuilder>
{
public:
  ElementsSectionGrammar(ElementVectorBuilder* builder, MeshSectionCounts* counts);

private:
  using Iterator = MeshGrammar::Iterator;
  using Skipper = MeshGrammar::Skipper;

  void ClearNodeNumbers() { nodeNumbers.clear(); }
  void AddNodeNumber(unsigned number) { nodeNumbers.push_back(number); }
  void AddElement(const boost::iterator_range<const char*>& recordText);
  void MarkRecord(const boost::iterator_range<const char*>& number)
  {
    recordStart = number.begin();
  }

  boost::spirit::qi::rule<Iterator, Skipper> section;
  boost::spirit::qi::rule<Iterator, Skipper> record;
  boost::spirit::qi::rule<Iterator, Skipper> tags;
  boost::spirit::qi::rule<Iterator, Skipper> nodeList;
  // The count of the tag list being read.
  unsigned tagCount = 0;
  // Reused by every record, so reading an element allocates nothing of its own.
  std::vector<unsigned> nodeNumbers;
};

// A data field read whole with values that are not finite: its name, the keyword of its section
// and where those values stand.
struct NonFiniteField
{
  std::string name;
  int components;
  const char* section;
  NonFiniteValues values;
};

class DataSectionsGrammar
    : public boost::spirit::qi::grammar<MeshGrammar::Iterator, MeshGrammar::Skipper>
{
public:
  // The counts are held to the records by `counts`.
  DataSectionsGrammar(DataFieldBuilder* builder, MeshSectionCounts* counts);

  // Where the data line or integer-tag list being read began; null before the first.
  const char* GetRecordStart() const { return recordStart; }
  // The keyword of the known section being read, such as "$NodeData"; null between sections.
  const char* GetOpenSection() const { return openSection; }
  // Whether a data line stopped at the end of the input, short of its values.
  bool IsLineCutByEndOfInput() const { return lineCut; }
  // Where the first data line of the section being read began; null before it.
  const char* GetFirstDataLine() const { return firstDataLine; }
  // The fields that closed holding values that are not finite, in file order.
  const std::vector<NonFiniteField>& GetNonFiniteFields() const { return nonFiniteFields; }

private:
  using Iterator = MeshGrammar::Iterator;
  using Skipper = MeshGrammar::Skipper;
  template <typename Signature>
  using Rule =
      boost::spirit::qi::rule<Iterator, Signature, boost::spirit::qi::locals<unsigned>, Skipper>;

  void MarkRecord(const boost::iterator_range<const char*>& here) { recordStart = here.begin(); }
  void BeginSection(const boost::iterator_range<const char*>& keyword);
  void OpenSection(const boost::iterator_range<const char*>& keyword)
  {
    openSection = keyword.begin();
  }
  void CloseSection() { openSection = nullptr; }
  void SetFieldCounts(const std::vector<int>& integers);
  // A line begins where the last mark stands (recordStart).
  void BeginDataLine();
  void BeginElementNodeLine();
  void SetNodesOfLine(unsigned nodes);
  bool WantsValue() const { return valuesRead < lineValueCount; }
  // Throws MisshapenRecord for a value that is not a whole word, such as "1,5".
  void AddValue(const boost::iterator_range<const char*>& text);
  // Throws MisshapenRecord for a name whose line ends before its closing quote.
  void RefuseUnclosedName(const boost::iterator_range<const char*>& here, bool& matched) const;
  // Throws MisshapenRecord for a word that is not a number where a value of the line must
  // stand; does nothing at the line's end.
  void RefuseWordOfLine(const char* stop) const;
  void EndDataLine(const boost::iterator_range<const char*>& values, bool& matched);
  void EndElementNodeLine(const boost::iterator_range<const char*>& values, bool& matched);
  void EndSection();

  boost::spirit::qi::rule<Iterator, Skipper> sections;
  boost::spirit::qi::rule<Iterator, Skipper> physicalNames;
  boost::spirit::qi::rule<Iterator, Skipper> nameItem;
  boost::spirit::qi::rule<Iterator, Skipper> nodeData;
  boost::spirit::qi::rule<Iterator, Skipper> elementData;
  boost::spirit::qi::rule<Iterator, Skipper> elementNodeData;
  boost::spirit::qi::rule<Iterator, Skipper> body;
  boost::spirit::qi::rule<Iterator, Skipper> tagLists;
  Rule<std::vector<std::string>()> stringTags;
  Rule<std::vector<double>()> realTags;
  Rule<std::vector<int>()> integerTags;
  boost::spirit::qi::rule<Iterator, Skipper> dataLine;
  boost::spirit::qi::rule<Iterator, Skipper> elementNodeLine;
  // Once a known section has begun, each of its parts is expected; these rules are named after
  // what a file that fails there lacks, and the reader gives that name as the reason.
  boost::spirit::qi::rule<Iterator, Skipper> nodeDataEnd;
  boost::spirit::qi::rule<Iterator, Skipper> elementDataEnd;
  boost::spirit::qi::rule<Iterator, Skipper> elementNodeDataEnd;
  boost::spirit::qi::rule<Iterator, Skipper> physicalNamesEnd;
  boost::spirit::qi::rule<Iterator, std::string()> stringTag;
  boost::spirit::qi::rule<Iterator, std::string()> nameText;
  boost::spirit::qi::rule<Iterator> closingQuote;
  boost::spirit::qi::rule<Iterator, double(), Skipper> realTag;
  boost::spirit::qi::rule<Iterator, int(), Skipper> integerTag;
  boost::spirit::qi::rule<Iterator, std::string()> quoted;
  boost::spirit::qi::rule<Iterator> word;
  UnknownSectionGrammar unknown;
  DataFieldBuilder* builder;
  const char* recordStart = nullptr;
  const char* openSection = nullptr;
  const char* firstDataLine = nullptr;
  bool lineCut = false;
  MeshSectionCounts* counts;
  // The count of the tag list being read.
  unsigned tagCount = 0;
  // The section's keyword, the data lines its tags declare and those it gave.
  SectionTally tally;
  // The line being read: the values it needs and has, and whether they are kept (an
  // element-node line's are not).
  std::uint64_t lineValueCount = 0;
  std::uint64_t valuesRead = 0;
  unsigned nodesOfLine = 0;
  bool keepValues = false;
  // Reused by every data line.
  std::vector<double> values;
  double lastValue = 0.0;
  // The values of the section being read that are not finite.
  NonFiniteValues nonFinite;
  std::vector<NonFiniteField> nonFiniteFields;
};

// A header this reader does not read: MSH 4 (or any version but 2), or a binary file. Thrown
// as soon as the header has been read, with where its version stands.
class UnreadMeshFormat : public std::runtime_error
{
public:
  UnreadMeshFormat(std::string versionText, int fileType, const char* at);

  const std::string& GetVersionText() const { return versionText; }
  int GetFileType() const { return fileType; }
  const char* GetPosition() const { return at; }

private:
  std::string versionText;
  int fileType;
  const char* at;
};

// The whole file: header, nodes, elements, then any data sections.
class MeshFileGrammar
    : public boost::spirit::qi::grammar<MeshGrammar::Iterator, MeshGrammar::Skipper>
{
public:
  // The sections' counts are held to their records by `counts`.
  MeshFileGrammar(cKorvanProjectBuilder_GMSH* creator, MeshSectionCounts* counts);

  const NodesSectionGrammar& GetNodesGrammar() const { return nodes; }
  const ElementsSectionGrammar& GetElementsGrammar() const { return elements; }
  const DataSectionsGrammar& GetDataGrammar() const { return data; }
  // Where the last record read (a node, an element, a data line) began; null before the first.
  const char* GetRecordStart() const;

private:
  using Iterator = MeshGrammar::Iterator;
  using Skipper = MeshGrammar::Skipper;

  void StoreVersion(const boost::iterator_range<const char*>& text);
  void CheckFormat() const;

  boost::spirit::qi::rule<Iterator, Skipper> file;
  boost::spirit::qi::rule<Iterator, Skipper> tail;
  NodesSectionGrammar nodes;
  ElementsSectionGrammar elements;
  DataSectionsGrammar data;
  UnknownSectionGrammar unknown;
  double version = 0.0;
  std::string versionText;
  const char* versionAt = nullptr;
  int fileType = 0;
};

// Where a character of a text stands: line and column from 1, a tab moving to the next stop
// of width 4, and LF, CR or CR LF each ending a line; with the text of that line.
// The line's text is a view into the text, without its line end.
struct TextPosition
{
  unsigned line;
  unsigned column;
  std::string_view lineText;
};

TextPosition LocateInText(const char* begin, const char* end, const char* at);

// Reads a real in the syntax of Spirit's double parser at first; the end of it, or null when
// none stands there.
const char* ReadMeshReal(const char* first, const char* last, double& value);

// The report of a syntax error at `at` in the file of the given name, as the reader throws it. The
// line is quoted in the printable form, cut short when long, and the caret stands under the failing
// character as the line is shown. A reason, when given, follows on a line of its own.
std::string DescribeParseError(const char* begin, const char* end, const char* at,
                               const std::string& fileName = std::string(),
                               const std::string& reason = std::string());

// The warning for a parse that stopped at `at` before the end: where, and what was left.
std::string DescribeUnreadRest(const char* begin, const char* end, const char* at,
                               const std::string& fileName = std::string());
