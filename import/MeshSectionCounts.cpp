/*
 * Holds each Gmsh section to the record count its header declares, and builds the refusals and
 * warnings that name a section's keyword and line. Hold takes a SectionTally that a grammar filled
 * in while reading: a match passes silently, more records than declared (or a negative, overflowed
 * count) becomes a warning, and fewer throws CountRefusal. CountNumbers scans the numeric words of
 * one line and backs both WholeRecordsFollow and RefuseLine. Every position handed in must point
 * into [begin, end], since lines are found through LocateInText over that range.
 */
#include "import/MeshSectionCounts.h"

#include "fe/MessageText.h"
#include "import/DecimalNumber.h"
#include "import/GmshRecordLines.h"
#include "import/MeshFileGrammar.h"

#include <cctype>
#include <stdexcept>
#include <utility>

MeshSectionCounts::MeshSectionCounts(const char* begin, const char* end, std::string fileName)
    : begin(begin), end(end), fileName(std::move(fileName))
{
}

std::string_view MeshSectionCounts::WordAt(const char* at) const
{
  const char* last = at;
  // Bounded by `end`, so a word running to the end of the input is cut there rather than read
  // past.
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

std::string MeshSectionCounts::LineNumberIn(const char* at) const
{
  return std::to_string(LineOf(at)) + " of " + NameOfInput(fileName);
}

void MeshSectionCounts::Hold(const SectionTally& tally, const char* record, const char* records)
{
  const char* at = tally.at;
  const std::int64_t declared = tally.declared;
  const std::uint64_t given = tally.given;
  // A negative count never matches, so it always falls through to the warning below.
  if (declared >= 0 && static_cast<std::uint64_t>(declared) == given)
  {
    return;
  }
  // A count beyond the range of its tag is read as negative and shown as read.
  const std::string declaredRecords =
      declared < 0 ? std::to_string(declared) + " " + records
                   : CountOf(static_cast<std::uint64_t>(declared), record, records);
  const std::string section = std::string(WordAt(at)) + " section at line " + LineNumberIn(at) +
                              " declares " + declaredRecords + " but holds " +
                              std::to_string(given);
  // For example, "declares 3 nodes but holds 5" is only a warning because all 5 were kept;
  // "declares 5 nodes but holds 3" throws, since records are missing.
  if (declared < 0 || static_cast<std::uint64_t>(declared) < given)
  {
    warnings.push_back("Warning: the " + section + "; all " + std::to_string(given) + " were read");
    return;
  }
  throw CountRefusal("The " + section);
}

bool MeshSectionCounts::CutByEndOfInput(const char* stop) const
{
  while (stop < end && IsLineBlank(*stop))
  {
    ++stop;
  }
  return stop == end;
}

bool MeshSectionCounts::WholeRecordsFollow(const char* record, const char* valuesEnd,
                                           std::uint64_t numbers) const
{
  const char* before = record;
  // Walks back over blanks only: if something other than a line end stands before the record, it
  // shares its line with the tags and counts as free-form.
  while (before > begin && IsLineBlank(before[-1]))
  {
    --before;
  }
  if (before > begin && !IsLineEnd(before[-1]))
  {
    return true;
  }
  // With 4 numbers per line, 8 numbers after the values give two whole lines (true), while 6 leave
  // a partial one (false).
  return CountNumbers(valuesEnd) % numbers == 0;
}

std::uint64_t MeshSectionCounts::CountNumbers(const char* from) const
{
  const char* p = from;
  std::uint64_t numbers = 0;
  for (;;)
  {
    while (p < end && IsLineBlank(*p))
    {
      ++p;
    }
    const char* const token = p;
    while (p < end && !IsLineBlank(*p) && !IsLineEnd(*p))
    {
      ++p;
    }
    double value = 0.0;
    const char* const digits = token < p && (*token == '+' || *token == '-') ? token + 1 : token;
    // An empty token means the line or the input has ended; a word ReadDecimal does not consume
    // whole ends the count too.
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
  const std::string_view first = WordAt(record);
  // Clamped at zero, so a line with fewer numbers than its leading ones reports 0 values instead
  // of wrapping.
  const std::uint64_t values = numbers > leading ? numbers - leading : 0;
  throw CountRefusal("Line " + LineNumberIn(record) + " holds " +
                     CountOf(values, "value", "values") + " after " +
                     (leading > 1 ? "element " : "entity number ") + QuoteForMessage(first) +
                     ", but its " + std::string(WordAt(section)) + " section at line " +
                     std::to_string(LineOf(section)) + " declares " + declared);
}

void MeshSectionCounts::RefuseTag(const char* section, const char* list, std::size_t index,
                                  const std::string& declared, const std::string& reason) const
{
  // Only the refusal looks for the tag's line: the grammar keeps where the list began.
  const char* at = list;
  // Word 0 is the list's count; a list shorter than `index` stops at the end of the input.
  for (std::size_t word = 0;; ++word)
  {
    while (at < end && std::isspace(static_cast<unsigned char>(*at)))
    {
      ++at;
    }
    if (word == index || at == end)
    {
      break;
    }
    at += WordAt(at).size();
  }
  throw CountRefusal("The " + std::string(WordAt(section)) + " section at line " +
                     LineNumberIn(section) + " declares " + declared + " at line " +
                     std::to_string(LineOf(at)) + ": " + reason);
}
