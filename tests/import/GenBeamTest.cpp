// gen_beam's command line: asked for help it writes its usage on standard output, writes no
// beam and succeeds; a line it does not understand is refused with the usage on standard error
// and exit status 2.
#include "tests/support/CappedRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace
{

#ifdef GEN_BEAM_PATH

const std::string Usage = "usage: gen_beam NX NY NZ [OUTPUT]\n";

struct GenBeamCase
{
  const char* name;
  std::vector<std::string> arguments;
  int status;
  bool help; // standard output is the usage and the options' help, standard error is empty
};

void PrintTo(const GenBeamCase& c, std::ostream* os)
{
  *os << c.name;
}

class GenBeamCommandLine : public testing::TestWithParam<GenBeamCase>
{
};

// Where a beam asked for together with help would be written: one file a case, since the cases
// run at once, each in a process of its own, in one folder.
std::string OutputOf(const GenBeamCase& c)
{
  return testing::TempDir() + "gen_beam_" + c.name + ".txt";
}

bool Exists(const std::string& path)
{
  struct stat info
  {
  };
  return stat(path.c_str(), &info) == 0;
}

TEST_P(GenBeamCommandLine, HelpsOrRefuses)
{
  const GenBeamCase& c = GetParam();
  const std::string output = OutputOf(c);
  std::remove(output.c_str());
  std::vector<std::string> argv{GEN_BEAM_PATH};
  for (const std::string& argument : c.arguments)
  {
    argv.push_back(argument == "OUTPUT" ? output : argument);
  }
  const CappedRunResult run = RunCapped(argv, 0, 10);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, c.status);
  EXPECT_FALSE(Exists(output)) << "a beam was written";
  if (c.help)
  {
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind(Usage, 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n  -h, --help"), std::string::npos) << run.out;
  }
  else
  {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Usage);
  }
  std::remove(output.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenBeamCommandLine,
    testing::Values(
        GenBeamCase{"Help", {"--help"}, 0, true}, GenBeamCase{"ShortHelp", {"-h"}, 0, true},
        GenBeamCase{"HelpAfterABeamWritesNoBeam", {"2", "1", "1", "OUTPUT", "--help"}, 0, true},
        GenBeamCase{"NoArguments", {}, 2, false}, GenBeamCase{"TwoCounts", {"2", "1"}, 2, false},
        GenBeamCase{"ZeroCount", {"2", "0", "1"}, 2, false},
        GenBeamCase{"CountTooLarge", {"100000", "1", "1"}, 2, false},
        GenBeamCase{"CountNotANumber", {"2", "x", "1"}, 2, false},
        GenBeamCase{"UnknownOption", {"--width", "2", "1", "1"}, 2, false},
        GenBeamCase{"TwoOutputs", {"2", "1", "1", "OUTPUT", "other.txt"}, 2, false}),
    [](const testing::TestParamInfo<GenBeamCase>& info) { return std::string(info.param.name); });

// Beside the refusals: a line it understands writes the beam on standard output.
TEST(GenBeam, WritesTheBeamOnStandardOutput)
{
  const CappedRunResult run = RunCapped({GEN_BEAM_PATH, "2", "1", "1"}, 0, 10);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("title beam_2x1x1\n0 atomtypes\n12 nodes\n", 0), 0u) << run.out;
}

#endif

} // namespace
