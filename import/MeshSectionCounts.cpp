#include "import/MeshSectionCounts.h"

#include "fe/MessageText.h"
#include "import/DecimalNumber.h"
#include "import/MeshFileGrammar.h"

#include <cctype>
#include <stdexcept>
#include <utility>

namespace
{
bool IsLineEnd(char c)
{
  return c == '\n' || c == '\r';
}

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
} // namespace

MeshSectionCounts::MeshSectionCounts(const char* begin, const char* end, std::string fileName)
    : begin(begin), end(end), fileName(std::move(fileName))
{
}

std::string_view MeshSectionCounts::KeywordAt(const char* at) const
{
  const char* last = at;
  while (last < end && !std::isspace(static_cast<unsigned char>(*last)))
  {
    ++last;
  }
  return std::string_view(at, static_cast<std::size_t>(last - at));
}

std::uint64_t MeshSectionCounts::LineOf(const char* at) const
{
  return LocateInText(begin, end, at).line;
}

std::string MeshSectionCounts::LineIn(const char* at) const
{
  const std::string line = "line " + std::to_string(LineOf(at));
  return fileName.empty() ? line : line + " of " + QuoteFileName(fileName);
}

void MeshSectionCounts::Hold(const SectionTally& tally, const char* records)
{
  const char* at = tally.at;
  const std::int64_t declared = tally.declared;
  const std::uint64_t given = tally.given;
  if (declared >= 0 && static_cast<std::uint64_t>(declared) == given)
  {
    return;
  }
  const std::string section = "the " + std::string(KeywordAt(at)) + " section at " + LineIn(at) +
                              " declares " + std::to_string(declared) + " " + records +
                              " but holds " + std::to_string(given);
  if (declared < 0 || static_cast<std::uint64_t>(declared) < given)
  {
    warnings.push_back("Warning: " + section + "; all " + std::to_string(given) + " were read");
    return;
  }
  throw std::runtime_error("T" + section.substr(1));
}

bool MeshSectionCounts::CutByEndOfInput(const char* stop) const
{
  while (stop < end && IsBlank(*stop))
  {
    ++stop;
  }
  return stop == end;
}

bool MeshSectionCounts::WholeRecordsFollow(const char* record, const char* valuesEnd,
                                           std::uint64_t numbers) const
{
  const char* before = record;
  while (before > begin && IsBlank(before[-1]))
  {
    --before;
  }
  if (before > begin && !IsLineEnd(before[-1]))
  {
    return true;
  }
  return CountNumbers(valuesEnd) % numbers == 0;
}

std::uint64_t MeshSectionCounts::CountNumbers(const char* from) const
{
  const char* p = from;
  std::uint64_t numbers = 0;
  for (;;)
  {
    while (p < end && IsBlank(*p))
    {
      ++p;
    }
    const char* const token = p;
    while (p < end && !IsBlank(*p) && !IsLineEnd(*p))
    {
      ++p;
    }
    double value = 0.0;
    const char* const digits = token < p && (*token == '+' || *token == '-') ? token + 1 : token;
    if (p == token || ReadDecimal(digits, p, value).ptr != p)
    {
      return numbers;
    }
    ++numbers;
  }
}

void MeshSectionCounts::RefuseLine(const char* section, const char* record, unsigned leading,
                                   const std::string& declared) const
{
  const std::uint64_t numbers = CountNumbers(record);
  const char* firstEnd = record;
  while (firstEnd < end && !std::isspace(static_cast<unsigned char>(*firstEnd)))
  {
    ++firstEnd;
  }
  const std::string_view first(record, static_cast<std::size_t>(firstEnd - record));
  const std::uint64_t values = numbers > leading ? numbers - leading : 0;
  const std::string line = LineIn(record);
  throw std::runtime_error("L" + line.substr(1) + " holds " + CountOf(values, "value", "values") +
                           " after " + (leading > 1 ? "element " : "entity number ") +
                           QuoteForMessage(first) + ", but its " + std::string(KeywordAt(section)) +
                           " section at line " + std::to_string(LineOf(section)) + " declares " +
                           declared);
}
