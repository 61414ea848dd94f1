#pragma once

#include "fe/CFEMProject1.h"
#include "fe/CFiniteElement.h"
#include "fe/CNode.h"
#include "import/cKorvanProjectBuilder_GMSH.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// One Gmsh load from a text: the creator, the project it filled (deleted before the creator,
// as the application does) and what the reader wrote to standard output.
struct GmshLoad
{
  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator{CreateProjectBuilder_GMSH()};
  std::unique_ptr<CFEMProject1> project{creator->GetProject()};
  std::string output;

  // Exceptions of the reader pass on; the output is kept either way.
  void Read(const std::string& text)
  {
    std::istringstream in(text);
    std::ostringstream written;
    std::streambuf* const saved = std::cout.rdbuf(written.rdbuf());
    try
    {
      creator->Read(in);
    }
    catch (...)
    {
      std::cout.rdbuf(saved);
      output = written.str();
      throw;
    }
    std::cout.rdbuf(saved);
    output = written.str();
  }

  // The text of the exception Read throws, or "" when it throws none.
  std::string ReadError(const std::string& text)
  {
    try
    {
      Read(text);
    }
    catch (const std::exception& error)
    {
      return error.what();
    }
    return "";
  }
};

// The text of the exception LoadFromFile throws on `path`, or "" when it throws none; what the
// reader wrote to standard output goes to `output`.
inline std::string LoadFileError(cKorvanProjectBuilder_GMSH& creator, const std::string& path,
                                 std::string& output)
{
  testing::internal::CaptureStdout();
  std::string error;
  try
  {
    creator.LoadFromFile(path);
  }
  catch (const std::exception& e)
  {
    error = e.what();
  }
  output = testing::internal::GetCapturedStdout();
  return error;
}

// The report of a syntax error at a line and column of a stream read without a file name,
// quoting the line (shown as it stands: no tabs nor escapes), with its reason when given.
inline std::string ParseErrorAt(unsigned line, unsigned column, const std::string& quoted,
                                const std::string& reason = "")
{
  return "parse error at file  line " + std::to_string(line) + " column " + std::to_string(column) +
         "\n'" + quoted + "'\n" + std::string(column, ' ') + "^- here" +
         (reason.empty() ? "" : "\n" + reason);
}

// Rows compare value by value, NaN equal to NaN, and the sign of an infinity or a zero kept.
inline bool SameRows(const std::vector<std::vector<double>>& a,
                     const std::vector<std::vector<double>>& b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const std::vector<double>& x, const std::vector<double>& y)
                    {
                      return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                                        [](double p, double q) {
                                          return std::isnan(p)
                                                     ? std::isnan(q)
                                                     : p == q && std::signbit(p) == std::signbit(q);
                                        });
                    });
}

inline const char* const ParseOK = "\n\n=================Parse OK ======================\n\n";
inline const char* const NotExhausted = "\nInput not exhausted!\n";

// The records of a $Nodes or $Elements body, as the section's count declares them: a node record
// is four numbers; an element record is its number, type, tag count, tags and the nodes of its
// type. A record of a type without a family counts as one, whatever follows it.
inline unsigned CountRecords(const std::string& body, bool elements)
{
  std::istringstream in(body);
  std::vector<std::string> words{std::istream_iterator<std::string>(in),
                                 std::istream_iterator<std::string>()};
  if (!elements)
  {
    return static_cast<unsigned>(words.size() / 4);
  }
  unsigned records = 0;
  for (std::size_t at = 0; at + 2 < words.size(); ++records)
  {
    const int type = std::atoi(words[at + 1].c_str());
    const int nodes = type == 2 ? 3 : type == 3 || type == 4 ? 4 : type == 5 ? 8 : -1;
    if (nodes < 0)
    {
      return records + 1;
    }
    at += 3 + std::size_t(std::atoi(words[at + 2].c_str())) + std::size_t(nodes);
  }
  return records;
}

// A file with the header on lines 1 to 3, then the given node records, element records, each
// section declaring the records it holds, and whatever follows the elements.
inline std::string GmshFile(const std::string& nodes, const std::string& elements,
                            const std::string& after = "")
{
  return "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n" +
         std::to_string(CountRecords(nodes, false)) + "\n" + nodes + "$EndNodes\n$Elements\n" +
         std::to_string(CountRecords(elements, true)) + "\n" + elements + "$EndElements\n" + after;
}

// Three nodes numbered 10, 20, 30 and one triangle over them, numbered 7.
inline std::string ThreeNodeFile(const std::string& after)
{
  return GmshFile("10 0 0 0\n20 1 0 0\n30 0 1 0\n", "7 2 2 0 1 10 20 30\n", after);
}
