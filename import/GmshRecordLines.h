#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// gmsh writes one record per line. The grammar lets a record run over lines, so a line short of
// a number only shows where the shifted records at last fail to fit, often the end of the
// section. These scans find the first record line that does not hold whole records, and say
// what such a line holds; every place that checks or describes the layout of a gmsh record line
// asks here.

// What separates the numbers of a line, and what ends a line: LF, CR, or CR LF (whose CR ends
// the line and whose LF then ends an empty one).
inline bool IsLineBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
inline bool IsLineEnd(char c)
{
  return c == '\n' || c == '\r';
}

struct MisshapenRecordLine
{
  // The first character of the line that cannot be read as part of its record, or the line's
  // end when numbers are missing.
  const char* at;
  std::string reason;
};

// A record line found misshapen while the grammar reads it, reported as a syntax error there.
class MisshapenRecord : public std::runtime_error
{
public:
  explicit MisshapenRecord(MisshapenRecordLine line)
      : std::runtime_error(line.reason), line(std::move(line))
  {
  }

  const MisshapenRecordLine& GetLine() const { return line; }

private:
  MisshapenRecordLine line;
};

// Scans the lines that follow the line of `body` (the end of the section's count) up to the line
// of `stop`, ending at a line that begins with "$".
std::optional<MisshapenRecordLine> FindMisshapenNodeLine(const char* body, const char* stop,
                                                         const char* end);
std::optional<MisshapenRecordLine> FindMisshapenElementLine(const char* body, const char* stop,
                                                            const char* end);

// The fault of the line of a record just read from `record` to `recordEnd`, when the record
// begins its line, ends on it, and more than whole records follow it there: a line of one
// number too many. A record that shares its line with the count after `body`, or runs over
// lines, is left to the grammar. Costs two character tests for a record that ends its line.
std::optional<MisshapenRecordLine> CheckNodeRecordLine(const char* body, const char* record,
                                                       const char* recordEnd, const char* end);
std::optional<MisshapenRecordLine> CheckElementRecordLine(const char* body, const char* record,
                                                          const char* recordEnd, const char* end);

// Where the record at `index` (from 0) of a section body that begins at `body` starts, reading
// the records as the grammar does, over line ends; null when the body holds fewer.
const char* FindNodeRecord(const char* body, const char* end, std::size_t index);
// Where coordinate `axis` (0 x, 1 y, 2 z) of that node record stands: a record may run over
// lines. An axis of -1 gives the record's number.
const char* FindNodeCoordinate(const char* body, const char* end, std::size_t index, int axis);
const char* FindElementRecord(const char* body, const char* end, std::size_t index);

// Where the first data line of `numbers` numbers each (the entity number and its values) for
// `entity` begins, reading the lines from `first` on as the grammar reads them; null when none.
const char* FindDataLine(const char* first, const char* end, std::uint64_t numbers,
                         std::uint32_t entity);

// "a $NodeData line holds the node number and its 3 values", for the section whose keyword is
// given; an element-node line holds its node count too.
std::string DescribeDataLine(std::string_view keyword, std::uint64_t values);
