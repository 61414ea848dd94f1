#include "import/MeshFileGrammar.h"

#include "fe/CDataField.h"
#include "fe/MessageText.h"
#include "import/DataFieldBuilder.h"
#include "import/DecimalNumber.h"
#include "import/ElementVectorBuilder.h"
#include "import/GmshRecordLines.h"
#include "import/MeshSectionCounts.h"
#include "import/cKorvanProjectBuilder_GMSH.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/phoenix/bind/bind_member_function.hpp>
#include <boost/phoenix/core.hpp>
#include <boost/phoenix/object/static_cast.hpp>
#include <boost/phoenix/operator.hpp>
#include <boost/spirit/home/qi/copy.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string_view>

BOOST_FUSION_ADAPT_STRUCT(Korvan_AST::Coords, x, y, z)

namespace qi = boost::spirit::qi;
namespace phx = boost::phoenix;

// A number beyond the range of a double becomes infinity (which the nodes refuse by name) or
// zero, as the stream reads it, instead of failing to match and leaving the file unreadable from
// there on.
const char* ReadMeshReal(const char* first, const char* last, double& value)
{
  const char* p = first;
  const bool negative = p != last && *p == '-';
  p += p != last && (*p == '-' || *p == '+') ? 1 : 0;
  if (p == last || *p == '-' || *p == '+')
  {
    return nullptr;
  }
  const auto [end, error] = ReadDecimal(p, last, value);
  if (error != std::errc())
  {
    return nullptr;
  }
  value = negative ? -value : value;
  return end;
}

namespace
{
// Any character but white space and "$": the words of unknown and physical-names sections.
const auto WordCharacter = qi::copy(qi::standard::char_ - qi::ascii::space - '$');

// The grammar's real number: Spirit's syntax, the value of a correctly rounded conversion.
struct RealParser : qi::primitive_parser<RealParser>
{
  template <typename Context, typename Iterator> struct attribute
  {
    using type = double;
  };

  template <typename Iterator, typename Context, typename Skipper, typename Attribute>
  bool parse(Iterator& first, const Iterator& last, Context&, const Skipper& skipper,
             Attribute& attribute) const
  {
    qi::skip_over(first, last, skipper);
    double value = 0.0;
    const char* const end = ReadMeshReal(first, last, value);
    if (end == nullptr)
    {
      return false;
    }
    boost::spirit::traits::assign_to(value, attribute);
    first = end;
    return true;
  }

  template <typename Context> boost::spirit::info what(Context&) const
  {
    return boost::spirit::info("real");
  }
};

} // namespace

// Makes RealParser a terminal of Spirit's expressions, as Spirit's own parsers are.
namespace MeshRealTerminal
{
BOOST_SPIRIT_TERMINAL(real)
} // namespace MeshRealTerminal

namespace boost::spirit
{
template <> struct use_terminal<qi::domain, MeshRealTerminal::tag::real> : mpl::true_
{
};

namespace qi
{
template <typename Modifiers> struct make_primitive<MeshRealTerminal::tag::real, Modifiers>
{
  using result_type = RealParser;
  result_type operator()(unused_type, unused_type) const { return result_type(); }
};
} // namespace qi
} // namespace boost::spirit

namespace
{
const auto& Real = MeshRealTerminal::real;
} // namespace

UnknownSectionGrammar::UnknownSectionGrammar() : UnknownSectionGrammar::base_type(section)
{
  knownName = qi::lit("MeshFormat") | "Nodes" | "Elements" | "PhysicalNames" | "NodeData" |
              "ElementData" | "ElementNodeData";
  name = +WordCharacter;
  word = +WordCharacter;
  section =
      qi::lit('$') >>
      (!knownName >> name)[phx::bind(&UnknownSectionGrammar::StoreClosingName, this, qi::_1)] >>
      *word >> qi::lit('$') >> qi::lit(phx::cref(closingName));
}

void UnknownSectionGrammar::StoreClosingName(const std::string& word)
{
  closingName.assign("End").append(word);
}

NodesSectionGrammar::NodesSectionGrammar(NodeVectorBuilder* builder, MeshSectionCounts* counts)
    : NodesSectionGrammar::base_type(section),
      CountedRecordsSection(builder, counts, "node", "nodes")
{
  // Expectations from the node number on: a record that has begun and cannot go on is reported
  // at the first character that could not be read, not where the section began.
  coords = Real > Real > Real;
  // The record's text goes with its coordinates, so that a refused node can be quoted.
  // A node number is a whole word: after a line short of a coordinate the records shift, and
  // the "1" of a coordinate "1.5" would otherwise pass for the next node's number.
  record =
      qi::raw[qi::lexeme[qi::uint_[phx::bind(&NodeVectorBuilder::SetNodeNumber, builder, qi::_1)] >>
                         !(qi::standard::char_ - qi::ascii::space)] >
              coords[phx::ref(recordCoords) = qi::_1]]
             [phx::bind(&NodesSectionGrammar::AddNode, this, qi::_1)];
  section =
      qi::raw[qi::lit("$Nodes")][phx::bind(&NodesSectionGrammar::BeginSection, this, qi::_1)] >
      qi::raw[qi::uint_[phx::bind(&NodesSectionGrammar::Declare, this, qi::_1)]]
             [phx::bind(&NodesSectionGrammar::MarkBody, this, qi::_1)] > *record >
      qi::lit("$EndNodes")[phx::bind(&NodesSectionGrammar::EndSection, this)];
}

void NodesSectionGrammar::AddNode(const boost::iterator_range<const char*>& recordText)
{
  recordStart = recordText.begin();
  if (auto misshapen =
          CheckNodeRecordLine(bodyStart, recordText.begin(), recordText.end(), counts->GetEnd()))
  {
    throw MisshapenRecord(std::move(*misshapen));
  }
  builder->AddNode(recordCoords, std::string_view(recordText.begin(), recordText.size()));
  ++tally.given;
}

ElementsSectionGrammar::ElementsSectionGrammar(ElementVectorBuilder* builder,
                                               MeshSectionCounts* counts)
    : ElementsSectionGrammar::base_type(section),
      CountedRecordsSection(builder, counts, "element", "elements")
{
  // As with the nodes, each number of a record that has begun is expected where it stands.
  tags =
      qi::uint_[phx::ref(tagCount) = qi::_1] > qi::repeat(phx::cref(tagCount))[qi::eps > qi::int_];
  nodeList =
      qi::eps[phx::bind(&ElementsSectionGrammar::ClearNodeNumbers, this)] >>
      qi::repeat(phx::bind(
          &ElementVectorBuilder::GetExpectedNodeCount,
          builder))[qi::eps >
                    qi::uint_[phx::bind(&ElementsSectionGrammar::AddNodeNumber, this, qi::_1)]];
  record = qi::raw
      [qi::raw[qi::uint_[phx::bind(&ElementVectorBuilder::SetElementNumber, builder, qi::_1)]]
              [phx::bind(&ElementsSectionGrammar::MarkRecord, this, qi::_1)] >
       qi::uint_[phx::bind(&ElementVectorBuilder::SetElementType, builder,
                           phx::static_cast_<int>(qi::_1))] > tags > nodeList]
      [phx::bind(&ElementsSectionGrammar::AddElement, this, qi::_1)];
  section = qi::raw[qi::lit("$Elements")]
                   [phx::bind(&ElementsSectionGrammar::BeginSection, this, qi::_1)] >
            qi::raw[qi::uint_[phx::bind(&ElementsSectionGrammar::Declare, this, qi::_1)]]
                   [phx::bind(&ElementsSectionGrammar::MarkBody, this, qi::_1)] > *record >
            qi::lit("$EndElements")[phx::bind(&ElementsSectionGrammar::EndSection, this)];
}

void ElementsSectionGrammar::AddElement(const boost::iterator_range<const char*>& recordText)
{
  // A line of one number too many would otherwise shift the records after it, which then
  // load wrong in silence or fail far from it, depending on the numbers.
  if (auto misshapen =
          CheckElementRecordLine(bodyStart, recordText.begin(), recordText.end(), counts->GetEnd()))
  {
    throw MisshapenRecord(std::move(*misshapen));
  }
  builder->AddElement(nodeNumbers);
  ++tally.given;
}

DataSectionsGrammar::DataSectionsGrammar(DataFieldBuilder* builder, MeshSectionCounts* counts)
    : DataSectionsGrammar::base_type(sections), builder(builder), counts(counts)
{
  // gmsh writes a name on one line, so a name stops at the line's end: one that lacks its
  // closing quote is refused there instead of running on to the next quote in the file.
  quoted = '"' >> +~qi::standard::char_("\"\r\n") >> '"';
  word = +WordCharacter;
  // The names are kept out of the project; any quoted text or word may stand there.
  nameItem = qi::omit[quoted] | word;
  physicalNamesEnd = qi::lit("$EndPhysicalNames");
  physicalNamesEnd.name("a $PhysicalNames section holds names and numbers up to "
                        "$EndPhysicalNames");
  physicalNames = qi::raw[qi::lit("$PhysicalNames")]
                         [phx::bind(&DataSectionsGrammar::OpenSection, this, qi::_1)] > *nameItem >
                  physicalNamesEnd[phx::bind(&DataSectionsGrammar::CloseSection, this)];

  nameText = +~qi::standard::char_("\"\r\n");
  nameText.name("a string tag holds a name between its double quotes");
  // Refused where the quote is missing, at the end of the name's line.
  closingQuote = qi::lit('"') | qi::raw[qi::eps][phx::bind(&DataSectionsGrammar::RefuseUnclosedName,
                                                           this, qi::_1, qi::_pass)];
  stringTag = qi::lit('"') > nameText > closingQuote;
  stringTag.name("the string tags are names in double quotes, as many as their count says");
  realTag = Real;
  realTag.name("the real tags are numbers, as many as their count says");
  integerTag = qi::int_;
  integerTag.name("the integer tags are whole numbers, as many as their count says");
  // Each count is read just before its list, so one member serves all three.
  stringTags = qi::omit[qi::uint_[phx::ref(tagCount) = qi::_1]] >
               qi::repeat(phx::cref(tagCount))[qi::eps > stringTag];
  stringTags.name("a data section begins with the number of its string tags");
  realTags = qi::omit[qi::uint_[phx::ref(tagCount) = qi::_1]] >
             qi::repeat(phx::cref(tagCount))[qi::eps > realTag];
  realTags.name("the string tags are followed by the number of real tags");
  integerTags = qi::omit[qi::uint_[phx::ref(tagCount) = qi::_1]] >
                qi::repeat(phx::cref(tagCount))[qi::eps > integerTag];
  integerTags.name("the real tags are followed by the number of integer tags");
  // Where a refused list or line begins is marked before its actions run.
  const auto mark =
      qi::copy(qi::raw[qi::eps][phx::bind(&DataSectionsGrammar::MarkRecord, this, qi::_1)]);
  tagLists = qi::eps > stringTags[phx::bind(&DataFieldBuilder::SetFieldName, builder, qi::_1)] >
             realTags[phx::bind(&DataFieldBuilder::SetRealTags, builder, qi::_1)] > mark >
             integerTags[phx::bind(&DataSectionsGrammar::SetFieldCounts, this, qi::_1)];
  // A line's values follow its entity number on the same line, blanks between them and no line
  // end: a line of too few values is refused, not made up from the next. Several whole data
  // lines may still share one line. Each value is a whole word.
  const auto lineValues = qi::copy(qi::no_skip[qi::raw[*(
      qi::eps(phx::bind(&DataSectionsGrammar::WantsValue, this)) >> *qi::ascii::blank >>
      qi::raw[Real[phx::ref(lastValue) = qi::_1]]
             [phx::bind(&DataSectionsGrammar::AddValue, this, qi::_1)])]]);
  dataLine = mark >> qi::uint_[phx::bind(&DataFieldBuilder::SetEntity, builder, qi::_1)]
                              [phx::bind(&DataSectionsGrammar::BeginDataLine, this)] >>
             lineValues[phx::bind(&DataSectionsGrammar::EndDataLine, this, qi::_1, qi::_pass)];
  body = tagLists >> *dataLine;
  const auto sectionStart = phx::bind(&DataSectionsGrammar::BeginSection, this, qi::_1);
  const auto sectionEnd = phx::bind(&DataSectionsGrammar::EndSection, this);
  nodeDataEnd = qi::lit("$EndNodeData");
  nodeDataEnd.name("a $NodeData line, which begins with a node number, or $EndNodeData is "
                   "expected here");
  elementDataEnd = qi::lit("$EndElementData");
  elementDataEnd.name("an $ElementData line, which begins with an element number, or "
                      "$EndElementData is expected here");
  elementNodeDataEnd = qi::lit("$EndElementNodeData");
  elementNodeDataEnd.name("an $ElementNodeData line, which begins with an element number, or "
                          "$EndElementNodeData is expected here");
  nodeData = qi::raw[qi::lit("$NodeData")[phx::bind(&DataFieldBuilder::BeginNodeField, builder)]]
                    [sectionStart] > body >
             nodeDataEnd[sectionEnd][phx::bind(&DataFieldBuilder::EndNodeField, builder)];
  elementData =
      qi::raw[qi::lit("$ElementData")[phx::bind(&DataFieldBuilder::BeginElementField, builder)]]
             [sectionStart] > body >
      elementDataEnd[sectionEnd][phx::bind(&DataFieldBuilder::EndElementField, builder)];

  // Gmsh writes an element-node line as the element number, its node count n and n times the
  // component count of values.
  elementNodeLine =
      mark >> qi::uint_[phx::bind(&DataFieldBuilder::SetEntity, builder, qi::_1)]
                       [phx::bind(&DataSectionsGrammar::BeginElementNodeLine, this)] >>
      qi::uint_[phx::bind(&DataSectionsGrammar::SetNodesOfLine, this, qi::_1)] >>
      lineValues[phx::bind(&DataSectionsGrammar::EndElementNodeLine, this, qi::_1, qi::_pass)];
  elementNodeData = qi::raw[qi::lit("$ElementNodeData")][sectionStart] > tagLists >
                    *elementNodeLine > elementNodeDataEnd[sectionEnd];

  // A known section that has begun is read whole or refused where it fails; only text that
  // begins none of them ends the sections softly.
  sections = *(physicalNames | nodeData | elementData | elementNodeData | unknown);
}

void DataSectionsGrammar::BeginSection(const boost::iterator_range<const char*>& keyword)
{
  tally.Begin(keyword.begin());
  nonFinite = NonFiniteValues();
  OpenSection(keyword);
}

void DataSectionsGrammar::SetFieldCounts(const std::vector<int>& integers)
{
  // A negative count would pass on as a huge unsigned one, refused at best as a want of memory.
  // Fewer than three tags the builder refuses.
  const char* const names[] = {"the time step, its first", "the number of components, its second",
                               "the number of data lines, its third"};
  for (std::size_t tag = 0; tag < 3 && integers.size() >= 3; ++tag)
  {
    if (integers[tag] < 0)
    {
      const std::string count = std::to_string(integers[tag]);
      const std::string declared = tag == 0   ? "time step " + count
                                   : tag == 1 ? count + " components"
                                              : count + " data lines";
      counts->RefuseTag(tally.at, recordStart, tag + 1, declared,
                        std::string(names[tag]) + " integer tag, cannot be negative");
    }
  }
  builder->SetFieldCounts(integers);
  // The builder has refused a list without the entity count.
  tally.declared = integers[2];
}

void DataSectionsGrammar::BeginDataLine()
{
  if (tally.given == 0)
  {
    firstDataLine = recordStart;
  }
  lineValueCount = builder->GetComponentCount();
  valuesRead = 0;
  keepValues = true;
  values.clear();
}

void DataSectionsGrammar::BeginElementNodeLine()
{
  lineValueCount = 0;
  valuesRead = 0;
  keepValues = false;
}

void DataSectionsGrammar::SetNodesOfLine(unsigned nodes)
{
  nodesOfLine = nodes;
  lineValueCount = std::uint64_t(nodes) * builder->GetComponentCount();
}

void DataSectionsGrammar::AddValue(const boost::iterator_range<const char*>& text)
{
  const char* const after = text.end();
  if (after < counts->GetEnd() && !std::isspace(static_cast<unsigned char>(*after)))
  {
    RefuseWordOfLine(text.begin());
  }
  ++valuesRead;
  if (keepValues)
  {
    // gmsh writes nan where a view has no value; such a value loads as read, and the field is
    // warned of once it has closed.
    if (!std::isfinite(lastValue))
    {
      nonFinite.Add(lastValue, text.begin());
    }
    values.push_back(lastValue);
  }
}

void DataSectionsGrammar::RefuseUnclosedName(const boost::iterator_range<const char*>& here,
                                             bool& matched) const
{
  // A file cut inside the name is cut inside its section.
  matched = false;
  if (here.begin() != counts->GetEnd())
  {
    throw MisshapenRecord(
        {here.begin(), "a string tag ends with a double quote on its own line; this one has none"});
  }
}

void DataSectionsGrammar::RefuseWordOfLine(const char* stop) const
{
  const char* at = stop;
  while (at < counts->GetEnd() && IsLineBlank(*at))
  {
    ++at;
  }
  if (at == counts->GetEnd() || IsLineEnd(*at))
  {
    return;
  }
  throw MisshapenRecord({at, DescribeDataLine(counts->WordAt(tally.at), lineValueCount) + "; '" +
                                 QuoteForMessage(counts->WordAt(at)) + "' is not a number"});
}

void DataSectionsGrammar::EndDataLine(const boost::iterator_range<const char*>& read, bool& matched)
{
  if (valuesRead == lineValueCount &&
      counts->WholeRecordsFollow(recordStart, read.end(), lineValueCount + 1))
  {
    builder->SetValues(values);
    ++tally.given;
    return;
  }
  // A file cut inside its last line is read up to that line, as a file cut elsewhere is.
  if (valuesRead < lineValueCount && counts->CutByEndOfInput(read.end()))
  {
    lineCut = true;
    matched = false;
    return;
  }
  if (valuesRead < lineValueCount)
  {
    RefuseWordOfLine(read.end());
  }
  const unsigned components = builder->GetComponentCount();
  counts->RefuseLine(tally.at, recordStart, 1, CountOf(components, "component", "components"));
}

void DataSectionsGrammar::EndElementNodeLine(const boost::iterator_range<const char*>& read,
                                             bool& matched)
{
  if (valuesRead == lineValueCount)
  {
    ++tally.given;
    return;
  }
  if (counts->CutByEndOfInput(read.end()))
  {
    lineCut = true;
    matched = false;
    return;
  }
  if (valuesRead < lineValueCount)
  {
    RefuseWordOfLine(read.end());
  }
  const unsigned components = builder->GetComponentCount();
  counts->RefuseLine(tally.at, recordStart, 2,
                     std::to_string(lineValueCount) + " for its " + std::to_string(nodesOfLine) +
                         " nodes of " + CountOf(components, "component", "components"));
}

void DataSectionsGrammar::EndSection()
{
  if (nonFinite.count > 0 && builder->GetCurrentField() != nullptr)
  {
    const CDataField& field = *builder->GetCurrentField();
    nonFiniteFields.push_back({field.name, field.componentCount, tally.at, nonFinite});
  }
  CloseSection();
  counts->Hold(tally, "data line", "data lines");
}

MeshFileGrammar::MeshFileGrammar(cKorvanProjectBuilder_GMSH* creator, MeshSectionCounts* counts)
    : MeshFileGrammar::base_type(file), nodes(creator->GetNodeBuilder(), counts),
      elements(creator->GetElementBuilder(), counts), data(creator->GetDataFieldBuilder(), counts)
{
  // Expectations all the way down to the records, so that a fault is reported where it stands.
  // The data sections stay soft: a section there that does not match only ends the reading.
  tail = qi::lit("$EndMeshFormat") > nodes > *unknown > elements > *unknown > data;
  file = qi::eps > qi::lit("$MeshFormat") >
         qi::raw[Real[phx::ref(version) = qi::_1]]
                [phx::bind(&MeshFileGrammar::StoreVersion, this, qi::_1)] >
         qi::int_[phx::ref(fileType) = qi::_1] > qi::uint_ >
         qi::eps[phx::bind(&MeshFileGrammar::CheckFormat, this)] > tail;
}

void MeshFileGrammar::StoreVersion(const boost::iterator_range<const char*>& text)
{
  versionText.assign(text.begin(), text.end());
  versionAt = text.begin();
}

void MeshFileGrammar::CheckFormat() const
{
  // MSH 4 lays out its nodes and elements in blocks and a binary file holds raw numbers: either
  // would be misread as MSH 2 ASCII or fail far from the reason.
  if (!(version >= 2.0 && version < 3.0) || fileType != 0)
  {
    throw UnreadMeshFormat(versionText, fileType, versionAt);
  }
}

const char* MeshFileGrammar::GetRecordStart() const
{
  // The sections come in file order, so the latest mark is the furthest on.
  return std::max({nodes.GetRecordStart(), elements.GetRecordStart(), data.GetRecordStart()},
                  std::less<const char*>());
}

UnreadMeshFormat::UnreadMeshFormat(std::string versionText, int fileType, const char* at)
    : std::runtime_error("MSH " + QuoteForMessage(versionText) + " file type " +
                         std::to_string(fileType) + " is not read"),
      versionText(std::move(versionText)), fileType(fileType), at(at)
{
}

TextPosition LocateInText(const char* begin, const char* end, const char* at)
{
  TextPosition position{1, 1, std::string_view()};
  const char* lineStart = begin;
  for (const char* p = begin; p < at; ++p)
  {
    switch (*p)
    {
    case '\r':
      // Of a CR LF pair only the LF ends the line.
      if (p + 1 < end && p[1] == '\n')
      {
        break;
      }
      [[fallthrough]];
    case '\n':
      ++position.line;
      position.column = 1;
      lineStart = p + 1;
      break;
    case '\t':
      position.column += 4 - (position.column - 1) % 4;
      break;
    default:
      // A character of several bytes takes one column, as an editor shows it.
      p += CharacterLength(std::string_view(p, static_cast<std::size_t>(end - p))) - 1;
      ++position.column;
    }
  }
  const char* lineEnd = lineStart;
  while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
  {
    ++lineEnd;
  }
  position.lineText = std::string_view(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
  return position;
}

std::string DescribeParseError(const char* begin, const char* end, const char* at,
                               const std::string& fileName, const std::string& reason)
{
  const TextPosition position = LocateInText(begin, end, at);
  const std::string_view line = position.lineText;
  std::ostringstream message;
  message << "parse error at file " << QuoteFileName(fileName) << " line " << position.line
          << " column " << position.column << std::endl;
  message << "'" << QuoteForMessage(line) << "'" << std::endl;
  // The caret goes as far right as the shown text before the failing character (escapes, a
  // tab's among them, widen it), behind the opening quote.
  const auto offset = static_cast<std::size_t>(at - line.data());
  const bool lineShownWhole = CharacterCount(line) <= QuotedLength;
  if (lineShownWhole || CharacterCount(line.substr(0, offset)) < QuotedLength)
  {
    message << std::string(CharacterCount(QuoteForMessage(line.substr(0, offset))) + 1, ' ')
            << "^- here";
  }
  else
  {
    message << std::string(CharacterCount(QuoteForMessage(line.substr(0, QuotedLength))) + 1, ' ')
            << "^- here, at column " << position.column << " in the part not shown";
  }
  if (!reason.empty())
  {
    message << std::endl << reason;
  }
  return message.str();
}

std::string DescribeUnreadRest(const char* begin, const char* end, const char* at,
                               const std::string& fileName)
{
  const TextPosition position = LocateInText(begin, end, at);
  const char* wordEnd = at;
  while (wordEnd < end && !std::isspace(static_cast<unsigned char>(*wordEnd)))
  {
    ++wordEnd;
  }
  const std::string_view word(at, static_cast<std::size_t>(wordEnd - at));
  std::string rest;
  if (word.size() > 1 && word[0] == '$' && word.substr(1, 3) != "End")
  {
    const bool vowel = std::string_view("AEIOUaeiou").find(word[1]) != std::string_view::npos;
    rest = std::string(vowel ? "an " : "a ") + QuoteForMessage(word) + " section";
  }
  else
  {
    rest = "text beginning '" + QuoteForMessage(word) + "'";
  }
  return "Warning: " + TheFile(fileName) + " was read up to line " + std::to_string(position.line) +
         " column " + std::to_string(position.column) + "; the rest (" + rest + ") was not read";
}
