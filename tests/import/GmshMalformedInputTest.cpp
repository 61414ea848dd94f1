/*
 * Loads corrupted copies of a gmsh fixture and checks that each load ends cleanly. Each test
 * builds its variants from the fixture text that ReadFile returns. A variant is the text cut every
 * 23 characters, the text with one character replaced every 29, or the text with one count or tag
 * swapped for an extreme number. ExpectCleanOutcome takes each variant and checks the kind of
 * exception and that the model's storage stays within the size of the text.
 */
#include "GmshTestSupport.h"

#include "fe/CDataField.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
std::string ReadFile(const std::string& name)
{
  return FileText(std::string(KORVAN_TEST_DATA) + "/gmsh/" + name);
}

// A load of malformed text may succeed or throw std::runtime_error, nothing else, and never
// makes more than the text could hold.
void ExpectCleanOutcome(const std::string& text, const std::string& what)
{
  GmshLoad load;
  try
  {
    load.Read(text);
  }
  catch (const std::runtime_error&)
  {
  }
  catch (const std::exception& error)
  {
    ADD_FAILURE() << what << ": " << error.what();
  }
  // A count declared in the text must not reserve room on its own. With "4294967295" as the node
  // count, the capacity must still stay within the few thousand characters of the file.
  EXPECT_LE(load.project->nodes.capacity(), text.size() + 1) << what;
  EXPECT_LE(load.project->elements.capacity(), text.size() + 1) << what;
  std::size_t rows = 0;
  for (const CDataField* field : load.project->nodeData)
  {
    rows += field->values.size();
  }
  for (const CDataField* field : load.project->elementData)
  {
    rows += field->values.size();
  }
  EXPECT_LE(rows, text.size()) << what;
}

TEST(GmshMalformedInput, EveryTruncationEndsCleanly)
{
  const std::string text = ReadFile("tet_fields.msh");
  ASSERT_FALSE(text.empty());
  // Lengths 0, 23, 46, ... include the empty text but never the whole file.
  for (std::size_t length = 0; length < text.size(); length += 23)
  {
    ExpectCleanOutcome(text.substr(0, length), "cut at " + std::to_string(length));
  }
}

TEST(GmshMalformedInput, ReplacedCharactersEndCleanly)
{
  const std::string text = ReadFile("tet_fields.msh");
  // Characters that turn numbers into other numbers, words, signs, quotes and section marks.
  const char replacements[] = {'9', '-', '$', '"', 'e', '.', ' ', '\n', 'x', '\0'};
  std::size_t round = 0;
  for (std::size_t at = 0; at < text.size(); at += 29, ++round)
  {
    std::string changed = text;
    // round cycles through the ten entries, so the first change writes '9', the next '-', and the
    // eleventh '9' again. The brace list holds '\0' as its tenth element.
    changed[at] = replacements[round % sizeof replacements];
    ExpectCleanOutcome(changed, "changed at " + std::to_string(at));
  }
}

TEST(GmshMalformedInput, HugeNumbersEndCleanly)
{
  const char* const numbers[] = {
      "4294967295", "4294967296", "2147483647", "-2147483648", "99999999999999999999", "1e400",
      "-0",         "nan",        "0"};
  const std::string text = ReadFile("tet_fields.msh");
  for (const char* number : numbers)
  {
    // Each count and tag of the file in turn becomes the number.
    for (const char* anchor :
         {"$Nodes\n", "$Elements\n", "$Elements\n100\n1 ", "$Elements\n100\n1 4 ", "$NodeData\n",
          "\"temperature\"\n", "\n0.5\n", "\n0.5\n3\n0\n", "\n0.5\n3\n0\n1\n",
          "\"flux\"\n\"INTERPOLATION_SCHEME\"\n1\n0\n3\n0\n"})
    {
      std::string changed = text;
      const std::size_t at = changed.find(anchor);
      ASSERT_NE(at, std::string::npos) << anchor;
      const std::size_t start = at + std::string(anchor).size();
      // The token after the anchor runs to the next space or newline. After "$Nodes\n", that token
      // is the node count.
      const std::size_t end = changed.find_first_of(" \n", start);
      changed.replace(start, end - start, number);
      ExpectCleanOutcome(changed, std::string(number) + " after " + anchor);
    }
  }
}

} // namespace
