/*
 * Tests how messages show any text. QuoteForMessage turns one word into a short printable form.
 * QuoteFileName does the same with no cut, and PrintableMessage cleans a whole message but keeps
 * its line feeds. OpenInputFile's refusals are checked to quote the chosen name whole, with the
 * system's reason. The native reader's errors and title echo are checked to show words in the
 * printable form and to say when a word is the last of the file, with standard output captured so
 * its progress text stays off the test's output.
 */
#include "fe/MessageText.h"
#include "fe/CFEException.h"
#include "fe/CFEMProject1.h"
#include "fe/InputFile.h"
#include "import/CFEMProjectCreator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// name labels the generated test; text is the input and quoted the exact expected result.
struct QuoteCase
{
  const char* name;
  std::string text;
  std::string quoted;
};

class QuoteForMessageTest : public testing::TestWithParam<QuoteCase>
{
};

TEST_P(QuoteForMessageTest, ShowsAShortPrintableForm)
{
  EXPECT_EQ(QuoteForMessage(GetParam().text), GetParam().quoted);
}

// The limit of a word: 80 characters are kept whole, and one more cuts it to 80 followed by "...
// (n characters)", n being the whole length, as 1 << 20 gives 1048576 in MegabyteCut.
const std::string EightyCharacters(80, 'w');
// Gives count copies of text joined, and an empty string when count is zero or less.
std::string Repeat(const std::string& text, int count)
{
  std::string repeated;
  for (int i = 0; i < count; ++i)
    repeated += text;
  return repeated;
}

INSTANTIATE_TEST_SUITE_P(
    Words, QuoteForMessageTest,
    testing::Values(
        QuoteCase{"Empty", "", ""}, QuoteCase{"Plain", "1.5x", "1.5x"},
        QuoteCase{"EightyKeptWhole", EightyCharacters, EightyCharacters},
        QuoteCase{"EightyOneCut", EightyCharacters + "z", EightyCharacters + "... (81 characters)"},
        QuoteCase{"MegabyteCut", std::string(1 << 20, 'a'),
                  std::string(80, 'a') + "... (1048576 characters)"},
        QuoteCase{"NulShown", std::string("ab\0cd", 5), "ab\\x00cd"},
        QuoteCase{"ControlBytesAndUtf8", "a\tb\r\n\x7f\xc3\xa9", "a\\x09b\\x0D\\x0A\\x7F\xc3\xa9"},
        // The cut counts characters, so a UTF-8 word is never cut inside a character.
        QuoteCase{"Utf8CutByCharacters", Repeat("\xc3\xa9", 81),
                  Repeat("\xc3\xa9", 80) + "... (81 characters)"},
        QuoteCase{"BidiOverrideAndIsolate",
                  "abc\xe2\x80\xae"
                  "def\xe2\x81\xa6",
                  "abc\\u202Edef\\u2066"},
        QuoteCase{"EncodedC1Controls",
                  "x\xc2\x9b"
                  "31m\xc2\x85",
                  "x\\u009B31m\\u0085"},
        QuoteCase{"RawC1Byte",
                  "x\x9b"
                  "31m",
                  "x\\x9B31m"},
        QuoteCase{"ZeroWidthAndByteOrderMark",
                  "a\xe2\x80\x8b"
                  "b\xef\xbb\xbf",
                  "a\\u200Bb\\uFEFF"},
        QuoteCase{"TruncatedSequence", "a\xe2\x80", "a\\xE2\\x80"},
        QuoteCase{"OverlongSlash", "\xc0\xaf", "\\xC0\\xAF"},
        // The lead bytes E0 and F0 begin valid characters too: only the value tells these apart.
        QuoteCase{"ThreeByteOverlongSlash", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
        QuoteCase{"ThreeByteOverlongTwoByteCharacter", "\xe0\x9f\xbf", "\\xE0\\x9F\\xBF"},
        QuoteCase{"FourByteOverlongSlash", "\xf0\x80\x80\xaf", "\\xF0\\x80\\x80\\xAF"},
        QuoteCase{"FourByteOverlongThreeByteCharacter", "\xf0\x8f\xbf\xbf", "\\xF0\\x8F\\xBF\\xBF"},
        QuoteCase{"SmallestThreeByteCharacterKept", "\xe0\xa0\x80", "\xe0\xa0\x80"},
        QuoteCase{"EncodedSurrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        QuoteCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        QuoteCase{"FourByteCharacterKept", "\xf0\x9f\x94\xa9", "\xf0\x9f\x94\xa9"}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

// A file name is shown whole, by the same definition of printable.
class QuoteFileNameTest : public testing::TestWithParam<QuoteCase>
{
};

TEST_P(QuoteFileNameTest, ShowsTheWholeNameAsText)
{
  EXPECT_EQ(QuoteFileName(GetParam().text), GetParam().quoted);
}

// "/home/user" (10) plus eight pieces of 30 plus "/m.txt" (6) make 256 characters, far past the
// 80-character cut, so DeepPathKeptWhole shows QuoteFileName never cuts.
const std::string DeepPath = "/home/user" + Repeat("/projects/bridge-analysis-2024", 8) + "/m.txt";

// Latin1Name's lone E9 byte is no UTF-8 and becomes \xE9, while Utf8Name's two-byte letter stays.
INSTANTIATE_TEST_SUITE_P(
    Names, QuoteFileNameTest,
    testing::Values(
        QuoteCase{"Utf8Name", "/data/j\xc3\xbcrgen modell.txt", "/data/j\xc3\xbcrgen modell.txt"},
        QuoteCase{"DeepPathKeptWhole", DeepPath, DeepPath},
        QuoteCase{"NewlineInName", "a\nb.txt", "a\\x0Ab.txt"},
        QuoteCase{"TerminalEscapeInName", "x\x1b[2J.txt", "x\\x1B[2J.txt"},
        QuoteCase{"RightToLeftOverride", "report\xe2\x80\xaetxt.exe", "report\\u202Etxt.exe"},
        QuoteCase{"Latin1Name", "caf\xe9.txt", "caf\\xE9.txt"}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

// A whole message keeps its line breaks and nothing else that acts.
TEST(PrintableMessage, KeepsLineFeedsAndEscapesTheRest)
{
  EXPECT_EQ(PrintableMessage("line 1\nx\ry\xe2\x80\xae\xc3\xa9"), "line 1\nx\\x0Dy\\u202E\xc3\xa9");
  // Already printable text is left as it is, so a second pass changes nothing.
  const std::string once = QuoteForMessage("a\x01\xff\xe2\x80\xae");
  EXPECT_EQ(PrintableMessage(once), once);
}

class OpenInputFileTest : public testing::Test
{
protected:
  // The folder prefix differs from InputFileKinds', so the two fixtures never share a folder in
  // one process; a failed mkdir stops the test before it writes there.
  void SetUp() override
  {
    folder = testing::TempDir() + "open_input_file_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  }
  // Every name a test may create is removed, a missing one simply failing to remove, because rmdir
  // only removes an empty folder.
  void TearDown() override
  {
    for (const char* name : {"/model.txt", "/locked.txt", "/pipe"})
      std::remove((folder + name).c_str());
    rmdir(folder.c_str());
  }

  // Uses OpenInputFile's default kinds; the FIFO's "Not a regular file" below shows that this
  // default takes regular files only.
  static std::string RefusalOf(const std::string& fileName)
  {
    try
    {
      OpenInputFile(fileName);
    }
    catch (const std::runtime_error& error)
    {
      return error.what();
    }
    return "opened";
  }

  std::string folder;
};

TEST_F(OpenInputFileTest, ReadsARegularFile)
{
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is opened for reading.
  std::ofstream(folder + "/model.txt") << "Title\n";
  std::ifstream in = OpenInputFile(folder + "/model.txt");
  std::string word;
  in >> word;
  EXPECT_EQ(word, "Title");
}

TEST_F(OpenInputFileTest, RefusesWhatIsNoReadableFileWithTheSystemsReason)
{
  EXPECT_EQ(RefusalOf(folder + "/none.txt"),
            "Cannot open " + folder + "/none.txt: No such file or directory");
  EXPECT_EQ(RefusalOf(folder), "Cannot open " + folder + ": Is a directory");
  ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
  EXPECT_EQ(RefusalOf(folder + "/pipe"), "Cannot open " + folder + "/pipe: Not a regular file");
  // Only run for a non-root user, since mode 0 does not stop root from reading.
  if (geteuid() != 0)
  {
    std::ofstream(folder + "/locked.txt") << "Title\n";
    ASSERT_EQ(chmod((folder + "/locked.txt").c_str(), 0), 0);
    EXPECT_EQ(RefusalOf(folder + "/locked.txt"),
              "Cannot open " + folder + "/locked.txt: Permission denied");
  }
}

// The name the user chose is the message's to show whole, however long and whatever it holds.
TEST_F(OpenInputFileTest, ShowsTheChosenNameWhole)
{
  const std::string prefix = folder + "/";
  // The name is padded with 'n' to make the whole path exactly 200 characters, far past a word's
  // 80-character cut, and the refusal must still show it all.
  const std::string missing = prefix + std::string(200 - prefix.size() - 4, 'n') + ".txt";
  ASSERT_EQ(missing.size(), 200u);
  EXPECT_EQ(RefusalOf(missing), "Cannot open " + missing + ": No such file or directory");

  const std::string utf8 = folder + "/j\xc3\xbcrgen modell.txt";
  EXPECT_EQ(RefusalOf(utf8), "Cannot open " + utf8 + ": No such file or directory");

  // The control bytes stand after 200 characters, so they must be escaped even beyond where a word
  // would be cut.
  const std::string control = folder + "/" + std::string(200, 'n') + "\x01\nx";
  EXPECT_EQ(RefusalOf(control), "Cannot open " + folder + "/" + std::string(200, 'n') +
                                    "\\x01\\x0Ax: No such file or directory");
}

// A word of a native file that the end of the file cuts off is said to stand there.
struct NativeEndCase
{
  const char* name;
  std::string text;
  std::string error;
};

// Returns the CFEException message of reading text natively, or "" when Read throws none; other
// exception types pass on. The project's unique_ptr is declared after the creator, so the project
// is deleted first.
std::string NativeError(const std::string& text)
{
  std::istringstream in(text);
  CFEMProjectFileCreator creator;
  std::unique_ptr<CFEMProject1> project(creator.GetProject());
  testing::internal::CaptureStdout();
  std::string error;
  try
  {
    creator.Read(in);
  }
  catch (const CFEException& e)
  {
    error = e.what();
  }
  // The captured output is dropped; only the message is compared.
  testing::internal::GetCapturedStdout();
  return error;
}

// The data file up to and including the first occurrence of word, which makes that word the last
// of the file.
std::string CubeCutAt(const std::string& word)
{
  std::ifstream file(std::string(KORVAN_TEST_DATA) + "/native/cube_uniaxial.txt");
  std::stringstream text;
  text << file.rdbuf();
  const std::string whole = text.str();
  return whole.substr(0, whole.find(word) + word.size());
}

TEST(NativeMessages, WordAtTheEndOfTheFileIsSaidToBeThere)
{
  const std::string atEnd = " (the last word of the file, perhaps cut short)";
  // The sections up to mattypes are given as empty, so the next word is read as a material name.
  const std::string head = "title t 0 atomtypes 0 nodes 0 elemtypes 0 mattypes ";
  // MaterialCut and MaterialWhole differ only in a final newline: only a word with nothing after
  // it gets atEnd added.
  const NativeEndCase cases[] = {
      {"MaterialCut", head + "stee",
       "FE exception:Unknown material :stee at line 1 of the file" + atEnd},
      {"MaterialWhole", head + "stee\n",
       "FE exception:Unknown material :stee at line 1 of the file"},
      {"SelectorCut", CubeCutAt("inpl"),
       "FE exception:unknown node selection parameter :inpl at line 21 of the file" + atEnd},
      {"SectionWordAtEnd", "title t 0 atomtypes 0 nodes",
       "FE exception:elemtypes section expected instead of:nodes at line 1 of the file" + atEnd},
      {"TitleAtEndEchoesNothingRaw", "title t\xe2\x80\xae",
       "FE exception: atomtypes section expected at the begin of data file, instead of:t\\u202E "
       "at line 1 of the file" +
           atEnd},
  };
  for (const NativeEndCase& c : cases)
  {
    EXPECT_EQ(NativeError(c.text), c.error) << c.name;
  }
}

// The title is echoed in the printable form: a bidi override in it must not turn the
// terminal's line around.
TEST(NativeMessages, TitleEchoIsPrintable)
{
  // Read must throw on this text; the check is only on the title it echoed before.
  std::istringstream in("title \xe2\x80\xae"
                        "evil\x1b[2J 0 atomtypes");
  CFEMProjectFileCreator creator;
  std::unique_ptr<CFEMProject1> project(creator.GetProject());
  testing::internal::CaptureStdout();
  EXPECT_THROW(creator.Read(in), CFEException);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("task title :\\u202Eevil\\x1B[2J\n"), std::string::npos) << output;
}
} // namespace
