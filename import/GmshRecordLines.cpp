#include "import/GmshRecordLines.h"

#include "import/GmshElementTypes.h"
#include "import/MeshFileGrammar.h"

#include <charconv>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace
{
struct Field
{
  const char* begin;
  const char* end;
};

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool ReadsAsReal(const Field& field)
{
  double value = 0.0;
  return ReadMeshReal(field.begin, field.end, value) == field.end;
}

template <typename T> bool ReadsAs(const Field& field, T& value)
{
  const char* first = field.begin;
  first += std::is_unsigned_v<T> || *first != '+' ? 0 : 1;
  const auto [stop, error] = std::from_chars(first, field.end, value);
  return error == std::errc() && stop == field.end;
}

// The problem of one line, given its fields; nullopt when it holds one whole record.
using LineCheck = std::optional<MisshapenRecordLine> (*)(const std::vector<Field>&, const char*);

std::optional<MisshapenRecordLine> Scan(const char* body, const char* stop, const char* end,
                                        LineCheck check)
{
  const char* p = body;
  while (p < end && *p != '\n')
  {
    ++p;
  }
  std::vector<Field> fields;
  while (p < end && p <= stop)
  {
    const char* lineStart = ++p;
    const char* lineEnd = lineStart;
    while (lineEnd < end && *lineEnd != '\n')
    {
      ++lineEnd;
    }
    fields.clear();
    for (const char* q = lineStart; q < lineEnd;)
    {
      if (IsBlank(*q))
      {
        ++q;
        continue;
      }
      const char* fieldEnd = q;
      while (fieldEnd < lineEnd && !IsBlank(*fieldEnd))
      {
        ++fieldEnd;
      }
      fields.push_back({q, fieldEnd});
      q = fieldEnd;
    }
    if (!fields.empty() && *fields[0].begin == '$')
    {
      return std::nullopt;
    }
    if (!fields.empty())
    {
      if (auto problem = check(fields, fields.back().end))
      {
        return problem;
      }
    }
    p = lineEnd;
  }
  return std::nullopt;
}

std::optional<MisshapenRecordLine> CheckNodeLine(const std::vector<Field>& fields,
                                                 const char* lineEnd)
{
  const char* const reason = "a node line holds the node number and its three coordinates";
  unsigned number = 0;
  if (!ReadsAs(fields[0], number))
  {
    return MisshapenRecordLine{fields[0].begin, reason};
  }
  for (std::size_t i = 1; i < fields.size() && i < 4; ++i)
  {
    if (!ReadsAsReal(fields[i]))
    {
      return MisshapenRecordLine{fields[i].begin, reason};
    }
  }
  if (fields.size() < 4)
  {
    return MisshapenRecordLine{lineEnd, std::string(reason) + "; this one ends after " +
                                            std::to_string(fields.size() - 1) + " coordinate" +
                                            (fields.size() == 2 ? "" : "s")};
  }
  if (fields.size() > 4)
  {
    return MisshapenRecordLine{fields[4].begin, std::string(reason) + "; this one holds " +
                                                    std::to_string(fields.size() - 1) +
                                                    " numbers after the node number"};
  }
  return std::nullopt;
}

std::optional<MisshapenRecordLine> CheckElementLine(const std::vector<Field>& fields,
                                                    const char* lineEnd)
{
  std::uint32_t unsignedValue = 0;
  int tag = 0;
  const char* const layout = "an element line holds the element number, its type, the number of "
                             "tags, the tags and the node numbers";
  for (std::size_t i = 0; i < fields.size() && i < 3; ++i)
  {
    if (!ReadsAs(fields[i], unsignedValue))
    {
      return MisshapenRecordLine{fields[i].begin, layout};
    }
  }
  if (fields.size() < 3)
  {
    return MisshapenRecordLine{lineEnd, layout};
  }
  int type = 0;
  ReadsAs(fields[1], type);
  const GmshElementType* known = FindGmshElementType(type);
  std::uint32_t tagCount = 0;
  ReadsAs(fields[2], tagCount);
  if (known == nullptr || tagCount > fields.size())
  {
    // The grammar or the builder names what is wrong with such a line better.
    return std::nullopt;
  }
  const std::size_t wanted = 3 + std::size_t(tagCount) + known->nodeCount;
  const std::string reason = std::string(layout) + "; one of type " + std::to_string(type) + " (" +
                             known->name + ") with " + std::to_string(tagCount) + " tags holds " +
                             std::to_string(wanted) + " numbers, this one " +
                             std::to_string(fields.size());
  for (std::size_t i = 3; i < fields.size() && i < wanted; ++i)
  {
    const bool readable =
        i < 3 + tagCount ? ReadsAs(fields[i], tag) : ReadsAs(fields[i], unsignedValue);
    if (!readable)
    {
      return MisshapenRecordLine{fields[i].begin, layout};
    }
  }
  if (fields.size() < wanted)
  {
    return MisshapenRecordLine{lineEnd, reason};
  }
  if (fields.size() > wanted)
  {
    return MisshapenRecordLine{fields[wanted].begin, reason};
  }
  return std::nullopt;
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
