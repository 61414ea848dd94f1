#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts of the Gmsh reader's refusals: each names the file (as NameOfInput does), the place,
// the reason and what to do.

// A header of another version than 2, or of a binary file; lineText is the header's line.
std::string DescribeMeshFormatRefusal(const std::string& fileName, unsigned line,
                                      std::string_view lineText, const std::string& versionText,
                                      int fileType);

// An element type that is not read. builderText is the builder's own text, which leads.
std::string DescribeElementTypeRefusal(const std::string& builderText, const std::string& fileName,
                                       int type, std::uint32_t elementNumber, unsigned line);

// A node or element number given to two records: builderText is the builder's own text, which
// leads; firstLine and line are the lines where the two records begin (0 when not found).
std::string DescribeRepeatedNumber(const std::string& builderText, const char* kind,
                                   const std::string& fileName, unsigned firstLine, unsigned line);

// A node or element given two data lines in one section: builderText is the builder's own text,
// which leads; keyword (such as "$NodeData") and sectionLine name the section, firstLine and line
// are the lines where the two data lines begin (0 when not found).
std::string DescribeRepeatedDataLine(const std::string& builderText, const char* kind,
                                     std::string_view keyword, const std::string& fileName,
                                     unsigned sectionLine, unsigned firstLine, unsigned line);

// Any other refusal of a record: the text, then the file and the record's line (none for 0).
std::string NameRecordPlace(const std::string& text, const std::string& fileName, unsigned line);

// Why a $PhysicalNames section where the nodes must stand is refused, and what to do.
const char* PhysicalNamesBeforeNodesReason();
