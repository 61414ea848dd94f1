/*
 * Checks the raw text of gmsh $Nodes and $Elements bodies to find the first line that does not
 * hold whole records and to say why. It also locates records, coordinates and data lines by
 * walking words as the grammar does. Scan applies a line check to each line after the count line,
 * up to a line that begins with "$". CheckRecordLine applies the same check to the one line of a
 * record just read. The locators return pointers into the input, or null when it runs out.
 */
#include "import/GmshRecordLines.h"

#include "fe/MessageText.h"
#include "import/GmshElementTypes.h"
#include "import/MeshFileGrammar.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <type_traits>
#include <vector>

namespace
{
// A half-open range over one word of the input. SplitLine never makes an empty one, and ReadAs
// relies on that when it reads the first character.
struct Field
{
  const char* begin;
  const char* end;
};

const char* const NodeLayout = "a node line holds the node number and its three coordinates";
const char* const ElementLayout = "an element line holds the element number, its type, the number "
                                  "of tags, the tags and the node numbers";

std::string_view TextOf(const Field& field)
{
  return std::string_view(field.begin, static_cast<std::size_t>(field.end - field.begin));
}

bool ReadsAsReal(const Field& field)
{
  double value = 0.0;
  return ReadMeshReal(field.begin, field.end, value) == field.end;
}

enum class Reading
{
  Read,
  NotANumber,
  OutOfRange
};

template <typename T> Reading ReadAs(const Field& field, T& value)
{
  const char* first = field.begin;
  // std::from_chars takes no leading '+', so a signed field skips one. An unsigned field keeps it,
  // so "+5" reads as no number, and so does "-5".
  first += std::is_unsigned_v<T> || *first != '+' ? 0 : 1;
  const auto [stop, error] = std::from_chars(first, field.end, value);
  if (stop != field.end)
  {
    return Reading::NotANumber;
  }
  // Out of range means the digits are valid but too many for T, as "4294967296" is for a uint32_t
  // node number.
  return error == std::errc()                      ? Reading::Read
         : error == std::errc::result_out_of_range ? Reading::OutOfRange
                                                   : Reading::NotANumber;
}

// The fault of a field that must read as a T, named `what` in the reason ("node number").
template <typename T>
std::optional<MisshapenRecordLine> CheckWhole(const Field& field, const char* layout,
                                              const char* what, T& value)
{
  switch (ReadAs(field, value))
  {
  case Reading::Read:
    return std::nullopt;
  case Reading::NotANumber:
    return MisshapenRecordLine{field.begin, layout};
  case Reading::OutOfRange:
    break;
  }
  // The sign picks which bound is named: "-3000000000" read as an int tag is less than the
  // smallest tag, -2147483648.
  const bool below = *field.begin == '-';
  const T limit = below ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  return MisshapenRecordLine{field.begin,
                             std::string(layout) + "; " + QuoteForMessage(TextOf(field)) + " is " +
                                 (below ? "less than the smallest " : "more than the largest ") +
                                 what + ", " + std::to_string(limit)};
}

// The problem of one line, given its fields; nullopt when it holds whole records.
using LineCheck = std::optional<MisshapenRecordLine> (*)(const std::vector<Field>&, std::size_t,
                                                         const char*);

void SplitLine(const char* lineStart, const char* lineEnd, std::vector<Field>& fields)
{
  fields.clear();
  for (const char* q = lineStart; q < lineEnd;)
  {
    if (IsLineBlank(*q))
    {
      ++q;
      continue;
    }
    const char* fieldEnd = q;
    while (fieldEnd < lineEnd && !IsLineBlank(*fieldEnd))
    {
      ++fieldEnd;
    }
    fields.push_back({q, fieldEnd});
    q = fieldEnd;
  }
}

const char* EndOfLine(const char* p, const char* end)
{
  while (p < end && !IsLineEnd(*p))
  {
    ++p;
  }
  return p;
}

std::optional<MisshapenRecordLine> Scan(const char* body, const char* stop, const char* end,
                                        LineCheck check)
{
  // The rest of the body's line, the section's count, is skipped, so checking starts on the next
  // line.
  const char* p = EndOfLine(body, end);
  std::vector<Field> fields;
  // A line is checked while the line end before it lies at or before stop, which takes in the line
  // that holds stop.
  while (p < end && p <= stop)
  {
    // Because the scan steps over one line-end character at a time, the LF of a CR LF pair makes
    // an empty line; it has no fields and is passed over.
    const char* lineStart = ++p;
    const char* lineEnd = EndOfLine(lineStart, end);
    SplitLine(lineStart, lineEnd, fields);
    if (!fields.empty() && *fields[0].begin == '$')
    {
      return std::nullopt;
    }
    if (!fields.empty())
    {
      if (auto problem = check(fields, 0, lineEnd))
      {
        return problem;
      }
    }
    p = lineEnd;
  }
  return std::nullopt;
}

// The records of a line from fields[from] on: one node record, and whole ones after it. A line
// may hold any number of records, so they are walked in a loop, not by a call per record.
std::optional<MisshapenRecordLine> CheckNodeLine(const std::vector<Field>& fields, std::size_t from,
                                                 const char* lineEnd)
{
  // total counts the fields from the first record on; a line of whole records has a multiple of 4.
  const std::size_t total = fields.size() - from;
  for (;; from += 4)
  {
    const std::size_t given = fields.size() - from;
    std::uint32_t number = 0;
    if (auto fault = CheckWhole(fields[from], NodeLayout, "node number", number))
    {
      return fault;
    }
    for (std::size_t i = 1; i < given && i < 4; ++i)
    {
      if (!ReadsAsReal(fields[from + i]))
      {
        return MisshapenRecordLine{fields[from + i].begin, NodeLayout};
      }
    }
    // "7 0.5 1.0" gives a given of 3 and is reported at the line's end as ending after 2
    // coordinates.
    if (given < 4)
    {
      return MisshapenRecordLine{lineEnd, std::string(NodeLayout) + "; this one ends after " +
                                              CountOf(given - 1, "coordinate", "coordinates")};
    }
    if (given == 4)
    {
      return std::nullopt;
    }
    // When total is a multiple of 4, the next record is checked. Otherwise "1 0 0 0 2" (total 5)
    // is reported at "2" as holding 4 numbers after the node number.
    if (total % 4 != 0)
    {
      // The line ends in a part record whatever the records before it hold, so it is this
      // record that holds numbers too many.
      return MisshapenRecordLine{fields[from + 4].begin,
                                 std::string(NodeLayout) + "; this one holds " +
                                     std::to_string(given - 1) + " numbers after the node number"};
    }
  }
}

// The records of a line from fields[from] on: one element record, and whole ones after it. A
// fault in any record after the first is reported at the end of the first, with its reason: the
// line holds numbers too many for it.
std::optional<MisshapenRecordLine> CheckElementLine(const std::vector<Field>& fields,
                                                    std::size_t from, const char* lineEnd)
{
  const std::size_t first = from;
  std::size_t second = 0;
  std::string firstReason;
  for (;;)
  {
    const std::size_t given = fields.size() - from;
    const char* const leading[] = {"element number", "element type", "tag count"};
    std::uint32_t leadingValues[3] = {0, 0, 0};
    std::optional<MisshapenRecordLine> fault;
    for (std::size_t i = 0; i < given && i < 3 && !fault; ++i)
    {
      fault = CheckWhole(fields[from + i], ElementLayout, leading[i], leadingValues[i]);
    }
    // When there are fewer than 3 fields and each of them reads, the missing numbers are reported
    // at the line's end.
    if (!fault && given < 3)
    {
      fault = MisshapenRecordLine{lineEnd, ElementLayout};
    }
    const auto type = static_cast<int>(leadingValues[1]);
    const std::uint32_t tagCount = leadingValues[2];
    const GmshElementType* known =
        fault || leadingValues[1] > std::uint32_t(std::numeric_limits<int>::max())
            ? nullptr
            : FindGmshElementType(type);
    // An unknown type in any record of the line ends the check with no problem, which leaves the
    // whole line to the builder.
    if (!fault && known == nullptr)
    {
      // The builder names an unknown type better, and where it stands.
      return std::nullopt;
    }
    // given is at least 3 here, so given - 3 cannot wrap. In "1 2 5 0 1" the tag count 5 is larger
    // than 2 and is reported at the 5 itself.
    if (!fault && tagCount > given - 3)
    {
      fault = MisshapenRecordLine{fields[from + 2].begin,
                                  std::string(ElementLayout) + "; its tag count, " +
                                      std::to_string(tagCount) +
                                      ", asks for more numbers than the line holds after it (" +
                                      std::to_string(given - 3) + ")"};
    }
    // For type 2 with 2 tags, wanted is 3 + 2 + 3 = 8.
    const std::size_t wanted = fault ? 0 : 3 + std::size_t(tagCount) + known->nodeCount;
    for (std::size_t i = 3; !fault && i < given && i < wanted; ++i)
    {
      int tag = 0;
      std::uint32_t node = 0;
      // Tags are read as int and node numbers as uint32_t, each only as far as both the line and
      // the record go.
      fault = i < 3 + tagCount ? CheckWhole(fields[from + i], ElementLayout, "tag", tag)
                               : CheckWhole(fields[from + i], ElementLayout, "node number", node);
    }
    // Only the first record's reason is ever shown, so only it is written out.
    const std::string reason =
        !fault && from == first
            ? std::string(ElementLayout) + "; one of type " + std::to_string(type) + " (" +
                  known->name + ") with " + std::to_string(tagCount) + " tags holds " +
                  std::to_string(wanted) + " numbers, this one " + std::to_string(given)
            : std::string();
    // "1 2 2 0 1 5 6" gives a given of 7 against a wanted of 8, reported at the line's end with
    // the first record's reason.
    if (!fault && given < wanted)
    {
      fault = MisshapenRecordLine{lineEnd, reason};
    }
    if (fault)
    {
      // A fault in a later record is reported at the start of the second record, with the first
      // record's reason. For "1 2 0 1 2 3 9" that is the 9, as one number too many for the
      // triangle before it.
      if (from == first)
      {
        return fault;
      }
      // What follows the first record on its line is no whole record: numbers too many.
      return MisshapenRecordLine{fields[second].begin, firstReason};
    }
    if (given == wanted)
    {
      return std::nullopt;
    }
    if (from == first)
    {
      second = from + wanted;
      firstReason = reason;
    }
    from += wanted;
  }
}

std::optional<MisshapenRecordLine> CheckRecordLine(const char* body, const char* record,
                                                   const char* recordEnd, const char* end,
                                                   LineCheck check)
{
  const char* after = recordEnd;
  while (after < end && IsLineBlank(*after))
  {
    ++after;
  }
  // The record ends its line, or the input, so its line holds nothing more; this common case is
  // settled once the blanks are skipped.
  if (after == end || IsLineEnd(*after))
  {
    return std::nullopt;
  }
  const char* lineStart = record;
  while (lineStart > body && IsLineBlank(lineStart[-1]))
  {
    --lineStart;
  }
  // The grammar is left to handle a record on the count's line, one that does not start its line,
  // and one with a line end inside it.
  if (lineStart == body || !IsLineEnd(lineStart[-1]) || EndOfLine(record, recordEnd) != recordEnd)
  {
    return std::nullopt;
  }
  std::vector<Field> fields;
  const char* const lineEnd = EndOfLine(after, end);
  // The line is split from its leading blanks to its end, so the check starts at this record and
  // walks whatever follows it.
  SplitLine(lineStart, lineEnd, fields);
  return check(fields, 0, lineEnd);
}

// The first word at or after `p`, over line ends; empty at the end of the input.
std::string_view NextWord(const char*& p, const char* end)
{
  // std::isspace counts line ends, so words are walked across lines as the grammar reads them. The
  // cast keeps a negative char out of isspace.
  while (p < end && std::isspace(static_cast<unsigned char>(*p)))
  {
    ++p;
  }
  const char* const start = p;
  while (p < end && !std::isspace(static_cast<unsigned char>(*p)))
  {
    ++p;
  }
  return std::string_view(start, static_cast<std::size_t>(p - start));
}

const char* StartOfNextWord(const char* p, const char* end)
{
  while (p < end && std::isspace(static_cast<unsigned char>(*p)))
  {
    ++p;
  }
  return p < end ? p : nullptr;
}

std::uint32_t WordValue(std::string_view word)
{
  std::uint32_t value = 0;
  // The result is not checked, so a word that does not read leaves 0. That is no gmsh type, so
  // FindElementRecord gives null for it.
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value;
}
} // namespace

std::optional<MisshapenRecordLine> FindMisshapenNodeLine(const char* body, const char* stop,
                                                         const char* end)
{
  return Scan(body, stop, end, CheckNodeLine);
}

std::optional<MisshapenRecordLine> FindMisshapenElementLine(const char* body, const char* stop,
                                                            const char* end)
{
  return Scan(body, stop, end, CheckElementLine);
}

std::optional<MisshapenRecordLine> CheckNodeRecordLine(const char* body, const char* record,
                                                       const char* recordEnd, const char* end)
{
  return CheckRecordLine(body, record, recordEnd, end, CheckNodeLine);
}

std::optional<MisshapenRecordLine> CheckElementRecordLine(const char* body, const char* record,
                                                          const char* recordEnd, const char* end)
{
  return CheckRecordLine(body, record, recordEnd, end, CheckElementLine);
}

const char* FindNodeRecord(const char* body, const char* end, std::size_t index)
{
  return FindNodeCoordinate(body, end, index, -1);
}

const char* FindNodeCoordinate(const char* body, const char* end, std::size_t index, int axis)
{
  const char* p = body;
  // A node record is four words: its number, x, y and z.
  const std::size_t words = 4 * index + static_cast<std::size_t>(1 + axis);
  for (std::size_t word = 0; word < words; ++word)
  {
    if (NextWord(p, end).empty())
    {
      return nullptr;
    }
  }
  return StartOfNextWord(p, end);
}

const char* FindElementRecord(const char* body, const char* end, std::size_t index)
{
  const char* p = body;
  for (std::size_t record = 0; record < index; ++record)
  {
    NextWord(p, end);
    const std::uint32_t type = WordValue(NextWord(p, end));
    const std::uint32_t tagCount = WordValue(NextWord(p, end));
    const GmshElementType* known = type <= std::uint32_t(std::numeric_limits<int>::max())
                                       ? FindGmshElementType(int(type))
                                       : nullptr;
    if (known == nullptr)
    {
      return nullptr;
    }
    // Counted in 64 bits so that a tag count near 4294967295 plus the node count cannot wrap.
    for (std::uint64_t word = 0; word < std::uint64_t(tagCount) + known->nodeCount; ++word)
    {
      if (NextWord(p, end).empty())
      {
        return nullptr;
      }
    }
  }
  return StartOfNextWord(p, end);
}

const char* FindDataLine(const char* first, const char* end, std::uint64_t numbers,
                         std::uint32_t entity)
{
  const char* p = first;
  for (;;)
  {
    const std::string_view number = NextWord(p, end);
    if (number.empty())
    {
      return nullptr;
    }
    // Each line is taken as `numbers` words and matched on its first; the pointer returned is that
    // word in the input.
    if (WordValue(number) == entity)
    {
      return number.data();
    }
    for (std::uint64_t word = 1; word < numbers; ++word)
    {
      if (NextWord(p, end).empty())
      {
        return nullptr;
      }
    }
  }
}

std::string DescribeDataLine(std::string_view keyword, std::uint64_t values)
{
  const std::string count = CountOf(values, "value", "values");
  if (keyword == "$NodeData")
  {
    return "a $NodeData line holds the node number and its " + count;
  }
  if (keyword == "$ElementData")
  {
    return "an $ElementData line holds the element number and its " + count;
  }
  return "an " + std::string(keyword) + " line holds the element number, its node count and its " +
         count;
}
