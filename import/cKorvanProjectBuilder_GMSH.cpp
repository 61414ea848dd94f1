#include "import/cKorvanProjectBuilder_GMSH.h"

#include "fe/CFEMProject1.h"
#include "fe/CHugePageAllocator.h"
#include "fe/MessageText.h"
#include "import/ByteOrderMark.h"
#include "import/DataFieldBuilder.h"
#include "import/ElementVectorBuilder.h"
#include "import/GmshRecordLines.h"
#include "import/GmshRefusals.h"
#include "import/MeshFileGrammar.h"
#include "import/MeshSectionCounts.h"
#include "import/NodeVectorBuilder.h"
#include "import/NonFiniteValues.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

namespace
{
// The rest of a stream in one block of memory. A large block takes huge pages where the kernel
// offers them: faulting a large mesh in 4 KB pages costs more than parsing it. Nothing is
// zeroed first; the stream's bytes are the first write.
class InputText
{
public:
  explicit InputText(std::istream& in)
  {
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr)
    {
      return;
    }
    const std::streampos here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here != std::streampos(-1))
    {
      const std::streampos end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
      if (buffer->pubseekpos(here, std::ios_base::in) == here && end > here)
      {
        Reserve(static_cast<std::size_t>(end - here));
      }
    }
    constexpr std::size_t Step = std::size_t(1) << 20;
    for (;;)
    {
      if (size == capacity)
      {
        // A stream that told its length is usually read to the end by now.
        if (std::char_traits<char>::eq_int_type(buffer->sgetc(), std::char_traits<char>::eof()))
        {
          break;
        }
        Reserve(std::max(2 * capacity, size + Step));
      }
      const std::streamsize got = buffer->sgetn(data + size, std::streamsize(capacity - size));
      if (got <= 0)
      {
        break;
      }
      size += static_cast<std::size_t>(got);
    }
    in.setstate(std::ios_base::eofbit);
  }
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;
  ~InputText() { Release(data); }

  const char* Begin() const { return data; }
  const char* End() const { return data + size; }
  std::size_t Size() const { return size; }

private:
  void Reserve(std::size_t wanted)
  {
    char* block = CHugePageAllocator<char>().allocate(wanted);
    if (size > 0)
    {
      std::memcpy(block, data, size);
    }
    Release(data);
    data = block;
    capacity = wanted;
  }

  static void Release(char* block)
  {
    if (block != nullptr)
    {
      CHugePageAllocator<char>().deallocate(block, 0);
    }
  }

  char* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

const char* SkipSpace(const char* at, const char* end)
{
  while (at < end && std::isspace(static_cast<unsigned char>(*at)))
  {
    ++at;
  }
  return at;
}

// The first misshapen record line up to the line of `at` in the section being read at `at`,
// the elements once they have begun, else the nodes. Records shift past a misshapen line and
// fail further on, so such a line is the fault.
std::optional<MisshapenRecordLine> FindMisshapenLine(const MeshFileGrammar& grammar, const char* at,
                                                     const char* end)
{
  const char* const nodesBody = grammar.GetNodesGrammar().GetBodyStart();
  const char* const elementsBody = grammar.GetElementsGrammar().GetBodyStart();
  if (elementsBody != nullptr && at > elementsBody)
  {
    return FindMisshapenElementLine(elementsBody, at, end);
  }
  if (nodesBody != nullptr && at > nodesBody && elementsBody == nullptr)
  {
    return FindMisshapenNodeLine(nodesBody, at, end);
  }
  return std::nullopt;
}

// The report of a syntax error at `at`: a misshapen record line before it is the fault; a
// $PhysicalNames section in the way of the nodes or elements says why it is there. `expected`,
// when given, says what a known section lacks there.
std::string DescribeSyntaxError(const MeshFileGrammar& grammar, const char* begin, const char* end,
                                const char* at, const std::string& fileName,
                                const std::string& expected = std::string())
{
  // Where a rule fails it has not yet skipped the white space before it; what could not be
  // read is what follows.
  at = SkipSpace(at, end);
  const std::optional<MisshapenRecordLine> misshapen = FindMisshapenLine(grammar, at, end);
  if (misshapen && misshapen->at <= at)
  {
    return DescribeParseError(begin, end, misshapen->at, fileName, misshapen->reason);
  }
  const std::string_view rest(at, static_cast<std::size_t>(end - at));
  const std::string reason =
      rest.substr(0, 14) == "$PhysicalNames" ? PhysicalNamesBeforeNodesReason() : expected;
  return DescribeParseError(begin, end, at, fileName, reason);
}

unsigned LineOf(const char* begin, const char* end, const char* at)
{
  return at == nullptr ? 0 : LocateInText(begin, end, at).line;
}

// Whether a failure at `at` in the data sections is the end of a file cut short: nothing but
// white space follows, or a data line that the end of the input cut.
bool CutByEndOfInput(const MeshFileGrammar& grammar, const char* at, const char* end)
{
  return SkipSpace(at, end) == end || grammar.GetDataGrammar().IsLineCutByEndOfInput();
}

// Where the record of a repeated number and the record before it that had the number begin.
std::string DescribeRepeat(const RepeatedRecordNumber& repeated, const MeshFileGrammar& grammar,
                           const char* begin, const char* end, const std::string& fileName)
{
  const bool node = std::string_view(repeated.GetKind()) == "node";
  const char* const body =
      node ? grammar.GetNodesGrammar().GetBodyStart() : grammar.GetElementsGrammar().GetBodyStart();
  // Only the error finds the first record again, so reading stays one pass.
  const char* const first = node ? FindNodeRecord(body, end, repeated.GetFirstPosition())
                                 : FindElementRecord(body, end, repeated.GetFirstPosition());
  return DescribeRepeatedNumber(repeated.what(), repeated.GetKind(), fileName,
                                LineOf(begin, end, first),
                                LineOf(begin, end, grammar.GetRecordStart()));
}
// Where the two data lines of a repeated entity begin, and the section that holds them.
std::string DescribeRepeat(const RepeatedDataEntity& repeated, const MeshFileGrammar& grammar,
                           const MeshSectionCounts& counts, unsigned components, const char* begin,
                           const char* end, const std::string& fileName)
{
  const DataSectionsGrammar& data = grammar.GetDataGrammar();
  const char* const section = data.GetOpenSection();
  // Only the error finds the first line again, so reading stays one pass.
  const char* const first = FindDataLine(data.GetFirstDataLine(), end,
                                         std::uint64_t(components) + 1, repeated.GetNumber());
  return DescribeRepeatedDataLine(repeated.what(), repeated.GetKind(), counts.WordAt(section),
                                  fileName, LineOf(begin, end, section), LineOf(begin, end, first),
                                  LineOf(begin, end, grammar.GetRecordStart()));
}
} // namespace

cKorvanProjectBuilder_GMSH::cKorvanProjectBuilder_GMSH()
    : nodeBuilder(std::make_unique<NodeVectorBuilder>(&project->nodes)),
      elementBuilder(std::make_unique<ElementVectorBuilder>(&project->elements, nodeBuilder.get(),
                                                            &project->shapeFunctions)),
      dataFieldBuilder(std::make_unique<DataFieldBuilder>(
          &project->nodeData, &project->elementData, nodeBuilder->GetNumberMap(),
          elementBuilder->GetNumberMap(), &project->nodes, &project->elements))
{
}

cKorvanProjectBuilder_GMSH::~cKorvanProjectBuilder_GMSH() = default;

void cKorvanProjectBuilder_GMSH::ThrowMisshapenLineBefore(const MeshFileGrammar& grammar,
                                                          const char* begin, const char* end) const
{
  const char* const record = grammar.GetRecordStart();
  const std::optional<MisshapenRecordLine> misshapen =
      record != nullptr ? FindMisshapenLine(grammar, record, end) : std::nullopt;
  if (misshapen && misshapen->at < record)
  {
    throw std::runtime_error(
        DescribeParseError(begin, end, misshapen->at, GetFileName(), misshapen->reason));
  }
}

void cKorvanProjectBuilder_GMSH::Read(std::istream& in)
{
  const InputText text(in);
  // Columns count from after a byte-order mark too.
  const char* const end = text.End();
  const char* const begin =
      end - WithoutByteOrderMark(std::string_view(text.Begin(), text.Size())).size();
  nodeBuilder->LimitToInput(text.Size());
  elementBuilder->LimitToInput(text.Size());

  MeshSectionCounts counts(begin, end, GetFileName());
  MeshFileGrammar grammar(this, &counts);
  const char* position = begin;
  bool parsed = false;
  try
  {
    parsed =
        boost::spirit::qi::phrase_parse(position, end, grammar, boost::spirit::qi::ascii::space);
  }
  catch (const boost::spirit::qi::expectation_failure<MeshGrammar::Iterator>& failure)
  {
    dataFieldBuilder->DiscardOpenField();
    const char* const section = grammar.GetDataGrammar().GetOpenSection();
    if (section == nullptr || !CutByEndOfInput(grammar, failure.first, end))
    {
      // Inside a known data section the failing rule is named after what is missing there.
      throw std::runtime_error(DescribeSyntaxError(grammar, begin, end, failure.first,
                                                   GetFileName(),
                                                   section != nullptr ? failure.what_.tag : ""));
    }
    // A file cut inside a data section keeps what came before it, and the warning below names
    // the section that was not read; cut anywhere else, it is refused.
    position = section;
    parsed = true;
  }
  catch (const MisshapenRecord& misshapen)
  {
    dataFieldBuilder->DiscardOpenField();
    throw std::runtime_error(DescribeParseError(begin, end, misshapen.GetLine().at, GetFileName(),
                                                misshapen.GetLine().reason));
  }
  catch (const UnreadMeshFormat& refused)
  {
    const TextPosition position = LocateInText(begin, end, refused.GetPosition());
    throw std::runtime_error(DescribeMeshFormatRefusal(GetFileName(), position.line,
                                                       position.lineText, refused.GetVersionText(),
                                                       refused.GetFileType()));
  }
  catch (const UnreadElementType& refused)
  {
    dataFieldBuilder->DiscardOpenField();
    // A line short of a number shifts the records after it, and a node number can then be read
    // as a type: the short line is the fault.
    ThrowMisshapenLineBefore(grammar, begin, end);
    throw std::runtime_error(DescribeElementTypeRefusal(
        refused.what(), GetFileName(), refused.GetType(), refused.GetElementNumber(),
        LineOf(begin, end, grammar.GetRecordStart())));
  }
  catch (const RepeatedRecordNumber& repeated)
  {
    dataFieldBuilder->DiscardOpenField();
    // Shifted records take numbers that are not theirs.
    ThrowMisshapenLineBefore(grammar, begin, end);
    throw std::runtime_error(DescribeRepeat(repeated, grammar, begin, end, GetFileName()));
  }
  catch (const RepeatedDataEntity& repeated)
  {
    const std::string text =
        DescribeRepeat(repeated, grammar, counts, dataFieldBuilder->GetComponentCount(), begin, end,
                       GetFileName());
    dataFieldBuilder->DiscardOpenField();
    throw std::runtime_error(text);
  }
  catch (const CountRefusal&)
  {
    // Its text names the file and the lines already.
    throw;
  }
  catch (const std::runtime_error& refused)
  {
    // A builder's refusal keeps its own text and is told where its record begins; a record
    // shifted by a misshapen line before it is reported as that line. Its open field stays with
    // the builder, which deletes it.
    ThrowMisshapenLineBefore(grammar, begin, end);
    if (GetFileName().empty())
    {
      throw;
    }
    throw std::runtime_error(NameRecordPlace(refused.what(), GetFileName(),
                                             LineOf(begin, end, grammar.GetRecordStart())));
  }
  // A data section that stopped half-way never reaches its closing keyword.
  dataFieldBuilder->DiscardOpenField();
  // The node builder knows records, not lines: the one coordinate is found once, here.
  project->largestCoordinate = nodeBuilder->GetLargestCoordinate();
  if (const char* const nodes = grammar.GetNodesGrammar().GetBodyStart())
  {
    const LargestCoordinate& largest = project->largestCoordinate;
    project->largestCoordinate.line = LineOf(
        begin, end, FindNodeCoordinate(nodes, end, largest.record, static_cast<int>(largest.axis)));
  }
  for (const std::string& warning : counts.GetWarnings())
  {
    AddWarning(warning);
  }
  for (const NonFiniteField& field : grammar.GetDataGrammar().GetNonFiniteFields())
  {
    AddWarning(DescribeNonFiniteValues(
        field.values, field.name, field.components, counts.WordAt(field.section),
        LineOf(begin, end, field.section), counts.WordAt(field.values.first),
        LineOf(begin, end, field.values.first), GetFileName()));
  }
  if (position != end)
  {
    std::cout << "\nInput not exhausted!\n";
    // What stands there was dropped, a field with it; the banner alone would pass for success.
    AddWarning(DescribeUnreadRest(begin, end, position, GetFileName()));
  }
  if (parsed)
  {
    std::cout << "\n\n=================Parse OK ======================\n\n";
  }
  else
  {
    std::cout << "\nParse failed !\n";
  }
}

cKorvanProjectBuilder_GMSH* CreateProjectBuilder_GMSH()
{
  return new cKorvanProjectBuilder_GMSH;
}
