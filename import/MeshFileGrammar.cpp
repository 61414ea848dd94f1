#include "import/MeshFileGrammar.h"

#include "fe/MessageText.h"
#include "import/DataFieldBuilder.h"
#include "import/DecimalNumber.h"
#include "import/ElementVectorBuilder.h"
#include "import/cKorvanProjectBuilder_GMSH.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/phoenix/bind/bind_member_function.hpp>
#include <boost/phoenix/core.hpp>
#include <boost/phoenix/object/static_cast.hpp>
#include <boost/phoenix/operator.hpp>
#include <boost/spirit/home/qi/copy.hpp>

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <sstream>
#include <string_view>

BOOST_FUSION_ADAPT_STRUCT(Korvan_AST::Coords, x, y, z)

namespace qi = boost::spirit::qi;
namespace phx = boost::phoenix;

namespace
{
// Any character but white space and "$": the words of unknown and physical-names sections.
const auto WordCharacter = qi::copy(qi::standard::char_ - qi::ascii::space - '$');

// Reads a real at first in the syntax of Spirit's double parser (a sign, digits with an
// optional point and exponent, or nan, inf and infinity in any case) and returns the end of
// it, or null when none stands there. A number beyond the range of a double becomes infinity
// (which the nodes refuse by name) or zero, as the stream reads it, instead of failing to match
// and leaving the file unreadable from there on.
const char* ReadReal(const char* first, const char* last, double& value)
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
    const char* const end = ReadReal(first, last, value);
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

NodesSectionGrammar::NodesSectionGrammar(NodeVectorBuilder* builder)
    : NodesSectionGrammar::base_type(section), builder(builder)
{
  coords = Real >> Real >> Real;
  // The record's text goes with its coordinates, so that a refused node can be quoted.
  record = qi::raw[qi::uint_[phx::bind(&NodeVectorBuilder::SetNodeNumber, builder, qi::_1)] >>
                   coords[phx::ref(recordCoords) = qi::_1]]
                  [phx::bind(&NodesSectionGrammar::AddNode, this, qi::_1)];
  section = qi::lit("$Nodes") >>
            qi::uint_[phx::bind(&NodeVectorBuilder::Reserve, builder, qi::_1)] >> *record >>
            qi::lit("$EndNodes");
}

void NodesSectionGrammar::AddNode(const boost::iterator_range<const char*>& recordText)
{
  builder->AddNode(recordCoords, std::string_view(recordText.begin(), recordText.size()));
}

ElementsSectionGrammar::ElementsSectionGrammar(ElementVectorBuilder* builder)
    : ElementsSectionGrammar::base_type(section), builder(builder)
{
  tags = qi::uint_[phx::ref(tagCount) = qi::_1] >> qi::repeat(phx::cref(tagCount))[qi::int_];
  nodeList =
      qi::eps[phx::bind(&ElementsSectionGrammar::ClearNodeNumbers, this)] >>
      qi::repeat(phx::bind(
          &ElementVectorBuilder::GetExpectedNodeCount,
          builder))[qi::uint_[phx::bind(&ElementsSectionGrammar::AddNodeNumber, this, qi::_1)]];
  record = qi::uint_[phx::bind(&ElementVectorBuilder::SetElementNumber, builder, qi::_1)] >>
           qi::uint_[phx::bind(&ElementVectorBuilder::SetElementType, builder,
                               phx::static_cast_<int>(qi::_1))] >>
           tags >> nodeList[phx::bind(&ElementsSectionGrammar::AddElement, this)];
  section = qi::lit("$Elements") >>
            qi::uint_[phx::bind(&ElementVectorBuilder::Reserve, builder, qi::_1)] >> *record >>
            qi::lit("$EndElements");
}

void ElementsSectionGrammar::AddElement()
{
  builder->AddElement(nodeNumbers);
}

DataSectionsGrammar::DataSectionsGrammar(DataFieldBuilder* builder)
    : DataSectionsGrammar::base_type(sections), builder(builder)
{
  quoted = '"' >> +(qi::standard::char_ - '"') >> '"';
  word = +WordCharacter;
  // The names are kept out of the project; any quoted text or word may stand there.
  nameItem = qi::omit[quoted] | word;
  physicalNames = qi::lit("$PhysicalNames") >> *nameItem >> qi::lit("$EndPhysicalNames");

  // Each count is read just before its list, so one member serves all three.
  stringTags =
      qi::omit[qi::uint_[phx::ref(tagCount) = qi::_1]] >> qi::repeat(phx::cref(tagCount))[quoted];
  realTags =
      qi::omit[qi::uint_[phx::ref(tagCount) = qi::_1]] >> qi::repeat(phx::cref(tagCount))[Real];
  integerTags =
      qi::omit[qi::uint_[phx::ref(tagCount) = qi::_1]] >> qi::repeat(phx::cref(tagCount))[qi::int_];
  tagLists = stringTags[phx::bind(&DataFieldBuilder::SetFieldName, builder, qi::_1)] >>
             realTags[phx::bind(&DataFieldBuilder::SetRealTags, builder, qi::_1)] >>
             integerTags[phx::bind(&DataFieldBuilder::SetFieldCounts, builder, qi::_1)];
  dataLine = qi::uint_[phx::bind(&DataFieldBuilder::SetEntity, builder, qi::_1)] >>
             qi::eps[phx::bind(&DataSectionsGrammar::ClearValues, this)] >>
             qi::repeat(phx::bind(
                 &DataFieldBuilder::GetComponentCount,
                 builder))[Real[phx::bind(&DataSectionsGrammar::AddValue, this, qi::_1)]] >>
             qi::eps[phx::bind(&DataSectionsGrammar::StoreValues, this)];
  body = tagLists >> *dataLine;
  nodeData = qi::lit("$NodeData")[phx::bind(&DataFieldBuilder::BeginNodeField, builder)] >> body >>
             qi::lit("$EndNodeData")[phx::bind(&DataFieldBuilder::EndNodeField, builder)];
  elementData = qi::lit("$ElementData")[phx::bind(&DataFieldBuilder::BeginElementField, builder)] >>
                body >>
                qi::lit("$EndElementData")[phx::bind(&DataFieldBuilder::EndElementField, builder)];

  // Gmsh writes an element-node line as the element number, its node count n and n times the
  // component count of values; one count of n x components keeps a zero count from looping.
  elementNodeLine = qi::uint_[phx::bind(&DataFieldBuilder::SetEntity, builder, qi::_1)] >>
                    qi::uint_[phx::ref(lineValueCount) =
                                  phx::static_cast_<std::uint64_t>(qi::_1) *
                                  phx::bind(&DataFieldBuilder::GetComponentCount, builder)] >>
                    qi::repeat(phx::cref(lineValueCount))[Real];
  elementNodeData =
      qi::lit("$ElementNodeData") >> tagLists >> *elementNodeLine >> qi::lit("$EndElementNodeData");

  sections = *(physicalNames | nodeData | elementData | elementNodeData | unknown);
}

void DataSectionsGrammar::StoreValues()
{
  builder->SetValues(values);
}

MeshFileGrammar::MeshFileGrammar(cKorvanProjectBuilder_GMSH* creator)
    : MeshFileGrammar::base_type(file), nodes(creator->GetNodeBuilder()),
      elements(creator->GetElementBuilder()), data(creator->GetDataFieldBuilder())
{
  tail = qi::lit("$EndMeshFormat") >> nodes >> *unknown >> elements >> *unknown >> data;
  file = qi::eps > qi::lit("$MeshFormat") > Real > qi::int_ > qi::uint_ > tail;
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

namespace
{
// A line the report quotes as it stands: short, and nothing in it but printable characters
// and tabs (which the terminal widens to the same stops the column counts).
bool QuotesAsItStands(std::string_view line)
{
  return line.size() <= QuotedLength &&
         std::all_of(line.begin(), line.end(),
                     [](char c)
                     { return c == '\t' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f); });
}
} // namespace

std::string DescribeParseError(const char* begin, const char* end, const char* at)
{
  const TextPosition position = LocateInText(begin, end, at);
  const std::string_view line = position.lineText;
  std::ostringstream message;
  message << "parse error at file "
          << " line " << position.line << " column " << position.column << std::endl;
  if (QuotesAsItStands(line))
  {
    message << "'" << line << "'" << std::endl
            << std::setw(static_cast<int>(position.column)) << " "
            << "^- here";
    return message.str();
  }
  const std::string quoted = QuoteForMessage(line);
  message << "'" << quoted << "'" << std::endl;
  // In the quoted form every shown byte has its own width, so the caret goes as far right as
  // the quoted text before the failing byte, behind the opening quote.
  const auto offset = static_cast<std::size_t>(at - line.data());
  if (offset < std::min(line.size() + 1, QuotedLength))
  {
    message << std::string(QuoteForMessage(line.substr(0, offset)).size() + 1, ' ') << "^- here";
  }
  else
  {
    message << std::string(QuoteForMessage(line.substr(0, QuotedLength)).size() + 1, ' ')
            << "^- here, at column " << position.column << " in the part not shown";
  }
  return message.str();
}

std::string DescribeUnreadRest(const char* begin, const char* end, const char* at)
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
  return "Warning: the file was read up to line " + std::to_string(position.line) + " column " +
         std::to_string(position.column) + "; the rest (" + rest + ") was not read";
}
