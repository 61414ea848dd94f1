/*
 * Tests Logging::Logger by reading what it writes to std::cout. The fixture swaps cout's buffer
 * for a string stream in SetUp and puts the original back in TearDown, so each test sees exactly
 * the text its statements produced. The cases cover one line end per statement, holding statements
 * back while accumulating, and stream manipulators.
 */
#include "logging/Logger.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace
{

// Redirects std::cout into a string for the lifetime of the fixture.
class LoggerTest : public ::testing::Test
{
protected:
  // Keeps cout's own buffer so TearDown can restore it. Otherwise cout would be left pointing into
  // the fixture's stream after that stream is destroyed.
  void SetUp() override { saved = std::cout.rdbuf(captured.rdbuf()); }
  void TearDown() override { std::cout.rdbuf(saved); }
  std::string Output() const { return captured.str(); }

  std::ostringstream captured;
  std::streambuf* saved = nullptr;
};

TEST_F(LoggerTest, StatementWritesItsItemsAndOneLineEnd)
{
  Logging::Logger logger;
  logger << "Model loaded in " << 1.5 << " ";
  // The trailing space is kept as written, and the line end is added only once the whole statement
  // is complete.
  EXPECT_EQ(Output(), "Model loaded in 1.5 \n");
}

TEST_F(LoggerTest, AccumulatedStatementsAreWrittenTogetherWhenAccumulationEnds)
{
  Logging::Logger logger;
  logger.SetAccumulating(true);
  logger << "first";
  logger << "second" << 2;
  EXPECT_EQ(Output(), "");
  logger.SetAccumulating(false);
  // Both held statements come out as one line with a single line end, not one line end per
  // statement.
  EXPECT_EQ(Output(), "firstsecond2\n");
}

TEST_F(LoggerTest, SwitchingAccumulationWithoutChangeWritesNothing)
{
  Logging::Logger logger;
  logger.SetAccumulating(false);
  EXPECT_EQ(Output(), "");
  logger.SetAccumulating(true);
  logger.SetAccumulating(true);
  EXPECT_TRUE(logger.GetAccumulating());
  logger << "kept";
  EXPECT_EQ(Output(), "");
}

TEST_F(LoggerTest, UnflushedTextIsLostWithTheLogger)
{
  {
    Logging::Logger logger;
    logger.SetAccumulating(true);
    logger << "never written";
  }
  EXPECT_EQ(Output(), "");
}

TEST_F(LoggerTest, ManipulatorsApplyToTheStatementsStream)
{
  Logging::Logger logger;
  logger << "hex " << std::hex << 255 << std::endl;
  // std::endl writes its own line feed and the statement still adds one, which gives two.
  EXPECT_EQ(Output(), "hex ff\n\n");
}

TEST_F(LoggerTest, TextEndingInLineFeedGivesAnEmptyLineAfterIt)
{
  Logging::GetLogger() << " Atom structure not created !\n";
  EXPECT_EQ(Output(), " Atom structure not created !\n\n");
}

} // namespace
