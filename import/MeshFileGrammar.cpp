#include "import/MeshFileGrammar.h"

#include "import/DataFieldBuilder.h"
#include "import/ElementVectorBuilder.h"
#include "import/cKorvanProjectBuilder_GMSH.h"

#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/phoenix/bind/bind_member_function.hpp>
#include <boost/phoenix/core.hpp>
#include <boost/phoenix/object/static_cast.hpp>
#include <boost/phoenix/operator.hpp>
#include <boost/spirit/home/qi/copy.hpp>

#include <iomanip>
#include <sstream>

BOOST_FUSION_ADAPT_STRUCT(Korvan_AST::Coords, x, y, z)

namespace qi = boost::spirit::qi;
namespace phx = boost::phoenix;

namespace
{
// Any character but white space and "$": the words of unknown and physical-names sections.
const auto WordCharacter = qi::copy(qi::standard::char_ - qi::ascii::space - '$');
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
    : NodesSectionGrammar::base_type(section)
{
  coords = qi::double_ >> qi::double_ >> qi::double_;
  record = qi::uint_[phx::bind(&NodeVectorBuilder::SetNodeNumber, builder, qi::_1)] >>
           coords[phx::bind(&NodeVectorBuilder::AddNode, builder, qi::_1)];
  section = qi::lit("$Nodes") >>
            qi::uint_[phx::bind(&NodeVectorBuilder::Reserve, builder, qi::_1)] >> *record >>
            qi::lit("$EndNodes");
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
  realTags = qi::omit[qi::uint_[phx::ref(tagCount) = qi::_1]] >>
             qi::repeat(phx::cref(tagCount))[qi::double_];
  integerTags =
      qi::omit[qi::uint_[phx::ref(tagCount) = qi::_1]] >> qi::repeat(phx::cref(tagCount))[qi::int_];
  tagLists = stringTags[phx::bind(&DataFieldBuilder::SetFieldName, builder, qi::_1)] >>
             realTags[phx::bind(&DataFieldBuilder::SetRealTags, builder, qi::_1)] >>
             integerTags[phx::bind(&DataFieldBuilder::SetFieldCounts, builder, qi::_1)];
  dataLine = qi::uint_[phx::bind(&DataFieldBuilder::SetEntity, builder, qi::_1)] >>
             qi::eps[phx::bind(&DataSectionsGrammar::ClearValues, this)] >>
             qi::repeat(phx::bind(
                 &DataFieldBuilder::GetComponentCount,
                 builder))[qi::double_[phx::bind(&DataSectionsGrammar::AddValue, this, qi::_1)]] >>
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
                    qi::repeat(phx::cref(lineValueCount))[qi::double_];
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
  file = qi::eps > qi::lit("$MeshFormat") > qi::double_ > qi::int_ > qi::uint_ > tail;
}

TextPosition LocateInText(const char* begin, const char* end, const char* at)
{
  TextPosition position{1, 1, std::string()};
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
  position.lineText.assign(lineStart, lineEnd);
  return position;
}

std::string DescribeParseError(const char* begin, const char* end, const char* at)
{
  const TextPosition position = LocateInText(begin, end, at);
  std::ostringstream message;
  message << "parse error at file "
          << " line " << position.line << " column " << position.column << std::endl
          << "'" << position.lineText << "'" << std::endl
          << std::setw(static_cast<int>(position.column)) << " "
          << "^- here";
  return message.str();
}
