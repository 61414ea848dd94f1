#include "fe/MessageText.h"
#include "import/InputFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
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

const std::string Eighty(80, 'w');

INSTANTIATE_TEST_SUITE_P(
    Words, QuoteForMessageTest,
    testing::Values(QuoteCase{"Empty", "", ""}, QuoteCase{"Plain", "1.5x", "1.5x"},
                    QuoteCase{"EightyKeptWhole", Eighty, Eighty},
                    QuoteCase{"EightyOneCut", Eighty + "z", Eighty + "... (81 characters)"},
                    QuoteCase{"MegabyteCut", std::string(1 << 20, 'a'),
                              std::string(80, 'a') + "... (1048576 characters)"},
                    QuoteCase{"NulShown", std::string("ab\0cd", 5), "ab\\x00cd"},
                    QuoteCase{"ControlAndHighBytes", "a\tb\r\n\x7f\xc3\xa9",
                              "a\\x09b\\x0D\\x0A\\x7F\\xC3\\xA9"}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

class OpenInputFileTest : public testing::Test
{
protected:
  void SetUp() override
  {
    folder = testing::TempDir() + "open_input_file_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  }
  void TearDown() override
  {
    for (const char* name : {"/model.txt", "/locked.txt", "/pipe"})
      std::remove((folder + name).c_str());
    rmdir(folder.c_str());
  }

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
  if (geteuid() != 0)
  {
    std::ofstream(folder + "/locked.txt") << "Title\n";
    ASSERT_EQ(chmod((folder + "/locked.txt").c_str(), 0), 0);
    EXPECT_EQ(RefusalOf(folder + "/locked.txt"),
              "Cannot open " + folder + "/locked.txt: Permission denied");
  }
}

TEST_F(OpenInputFileTest, QuotesAHostileFileName)
{
  const std::string name = folder + "/" + std::string(200, 'n') + "\x01";
  const std::string refusal = RefusalOf(name);
  EXPECT_EQ(refusal, "Cannot open " + QuoteForMessage(name) + ": No such file or directory");
  EXPECT_LT(refusal.size(), 160u);
}
} // namespace
