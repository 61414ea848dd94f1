// The layout of a node and an element line is known twice: to the grammar, which reads records
// over line ends, and to the line scan, which finds the line a failure comes from. One table of
// lines, each the only record of its section, is read by both: a line the grammar reads the
// scan must pass, and a line the grammar refuses the scan must find, at the same column.
#include "GmshTestSupport.h"

#include "import/GmshRecordLines.h"
#include "import/MeshFileGrammar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
struct LayoutCase
{
  const char* line;
  bool elements;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
  *os << (c.elements ? "element line '" : "node line '") << c.line << "'";
}

// Nodes 1 to 8 at the corners of a unit cube, for the element lines to stand on.
const char* const CubeNodes = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n"
                              "8 0 1 1\n";

// The column the grammar's report gives, or 0 when it reads the file.
unsigned GrammarColumn(const std::string& text)
{
  GmshLoad load;
  const std::string error = load.ReadError(text);
  if (error.empty())
  {
    return 0;
  }
  const std::size_t at = error.find(" column ");
  return at == std::string::npos ? ~0u : static_cast<unsigned>(std::stoul(error.substr(at + 8)));
}

class GmshRecordLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(GmshRecordLayout, GrammarAndLineScanAgree)
{
  const LayoutCase& c = GetParam();
  const std::string line = std::string(c.line) + "\n";
  const std::string text = c.elements ? GmshFile(CubeNodes, line) : GmshFile(line, "");
  // The record's line follows the section's keyword and count.
  const std::string keyword = c.elements ? "$Elements\n" : "$Nodes\n";
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* const body = begin + text.find('\n', text.find(keyword) + keyword.size());
  const char* const stop = begin + text.find(line, body - begin) + line.size() - 1;
  const std::optional<MisshapenRecordLine> found = c.elements
                                                       ? FindMisshapenElementLine(body, stop, end)
                                                       : FindMisshapenNodeLine(body, stop, end);
  const unsigned column = GrammarColumn(text);
  if (column == 0)
  {
    EXPECT_FALSE(found) << "the scan refuses a line the grammar reads: " << found->reason;
    return;
  }
  ASSERT_TRUE(found) << "the scan passes a line the grammar refuses";
  EXPECT_EQ(LocateInText(begin, end, found->at).column, column);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GmshRecordLayout,
    testing::Values(LayoutCase{"1 0 0 0", false}, LayoutCase{"1 .5 -2. +1e2", false},
                    LayoutCase{"4294967295 0 0 0", false}, LayoutCase{"1 0 0 0 2 1 0 0", false},
                    LayoutCase{"1 0 0", false}, LayoutCase{"1 0 0 0 5", false},
                    LayoutCase{"1 a 0 0", false}, LayoutCase{"-1 0 0 0", false},
                    LayoutCase{"1.5 0 0 0", false}, LayoutCase{"4294967296 0 0 0", false},
                    LayoutCase{"1 0 0 0x1", false}, LayoutCase{"1 2 2 0 1 1 2 3", true},
                    LayoutCase{"1 2 0 1 2 3", true}, LayoutCase{"1 3 1 -7 1 2 3 4", true},
                    LayoutCase{"1 4 2 0 1 1 2 3 4", true},
                    LayoutCase{"1 5 0 1 2 3 4 5 6 7 8", true},
                    LayoutCase{"1 2 0 1 2 3 2 2 0 3 2 1", true}, LayoutCase{"1 2 2 0 1 1 2", true},
                    LayoutCase{"1 2 2 0 1 1 2 3 4", true}, LayoutCase{"1 4 2 0 1 1 2 3 4 5", true},
                    LayoutCase{"1 4 99 1 2 3 4", true}, LayoutCase{"1 2 2 x 1 1 2 3", true},
                    LayoutCase{"1 2 2 2147483648 1 1 2 3", true},
                    LayoutCase{"1 2 2 0 1 1 2 4294967296", true}, LayoutCase{"1 2 0 1 2 3.0", true},
                    LayoutCase{"1 2", true}));

} // namespace
