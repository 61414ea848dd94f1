#pragma once

#include <optional>
#include <string>

// gmsh writes one record per line. The grammar lets a record run over lines, so a line short of
// a number only shows where the shifted records at last fail to fit, often the end of the
// section. These scans find the first record line that does not hold one whole record.
struct MisshapenRecordLine
{
  // The first character of the line that cannot be read as part of its record, or the line's
  // end when numbers are missing.
  const char* at;
  std::string reason;
};

// Scans the lines that follow the line of `body` (the end of the section's count) up to the line
// of `stop`, ending at a line that begins with "$".
std::optional<MisshapenRecordLine> FindMisshapenNodeLine(const char* body, const char* stop,
                                                         const char* end);
std::optional<MisshapenRecordLine> FindMisshapenElementLine(const char* body, const char* stop,
                                                            const char* end);
