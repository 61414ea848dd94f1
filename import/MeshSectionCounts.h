#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Holds the sections of one Gmsh input to the counts their own headers declare, and each data
// line to the values its section declares per line. Records missing from a section, or a line
// whose values do not fit, refuse the load naming the line: the model or field would be drawn
// with holes, or with values regrouped into the wrong entities. A section that holds more
// records than it declares was still read whole, so that is a warning.
// What one section declared and gave: where its keyword (such as "$Nodes") stands, the records
// its header declares (negative for a count that does not fit) and the records read.
struct SectionTally
{
  const char* at = nullptr;
  std::int64_t declared = 0;
  std::uint64_t given = 0;

  void Begin(const char* keyword)
  {
    at = keyword;
    declared = 0;
    given = 0;
  }
};

// A refusal whose text names its file (when it has one) and its lines already.
class CountRefusal : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

class MeshSectionCounts
{
public:
  // The whole input, to find lines in; positions handed in point into it. `fileName` (empty for
  // a stream without one) is named in every message.
  MeshSectionCounts(const char* begin, const char* end, std::string fileName = {});

  // Holds a section to its tally, throwing CountRefusal for records missing. `record` and
  // `records` name one and several of them ("node", "nodes").
  void Hold(const SectionTally& section, const char* record, const char* records);

  // Whether a data line whose values stopped at `stop`, fewer than it needs, was cut by the end
  // of the input: no line end follows.
  bool CutByEndOfInput(const char* stop) const;
  // Whether the line of a data line that begins at `record` and whose values end at
  // `valuesEnd` holds whole data lines of `numbers` numbers each after it. Only a record that
  // begins its line is held to this: records that share a line with the tags are free-form.
  bool WholeRecordsFollow(const char* record, const char* valuesEnd, std::uint64_t numbers) const;
  // Refuses the data line that begins at `record` in the section whose keyword stands at
  // `section`: the numbers on its line after its `leading` ones (the entity number, and for an
  // element-node line the node count) are not what the section declares (`declared`, such as
  // "3 components"). Values of a data line never continue onto the next line.
  // Throws CountRefusal.
  [[noreturn]] void RefuseLine(const char* section, const char* record, unsigned leading,
                               const std::string& declared) const;

  // Refuses the tag `index` words after `list` (where a tag list begins, its count the word 0) of
  // the section whose keyword stands at `section`: the section declares `declared` (such as
  // "-1 components"), which `reason` says cannot be. Throws CountRefusal.
  [[noreturn]] void RefuseTag(const char* section, const char* list, std::size_t index,
                              const std::string& declared, const std::string& reason) const;

  const std::vector<std::string>& GetWarnings() const { return warnings; }

  // The word that begins at `at`: up to the next white space or the end of the input.
  std::string_view WordAt(const char* at) const;
  const char* GetEnd() const { return end; }

private:
  std::uint64_t LineOf(const char* at) const;
  // "4" or "4 of FILE": the line of `at`, and the file when it has a name.
  std::string LineNumberIn(const char* at) const;
  // The numbers from `from` to the end of its line or the first word that is none.
  std::uint64_t CountNumbers(const char* from) const;

  const char* begin;
  const char* end;
  std::string fileName;
  std::vector<std::string> warnings;
};
