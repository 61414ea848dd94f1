#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct ProcessResult
{
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path)
{
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command line with standard output and standard error sent to files of their own.
ProcessResult Execute(const std::string& command)
{
  char pattern[] = "/tmp/fesolve_test_XXXXXX";
  const int fd = mkstemp(pattern);
  EXPECT_GE(fd, 0);
  close(fd);
  const std::string outPath = std::string(pattern);
  const std::string errPath = outPath + ".err";
  ProcessResult run;
  const int raw = std::system((command + " > " + outPath + " 2> " + errPath).c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

#ifdef FESOLVE_PATH

const std::string Cube = KORVAN_TEST_DATA "/native/cube_uniaxial.txt";

TEST(Fesolve, SummarisesAndSolvesTheCube)
{
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " --summary " + Cube);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected =
      "\n\ntask title :cube\n"
      "OK\nreading nodes ...OK\nreading Elements...OK\n"
      "reading materials...OK\nreading mEquations...initializing...OK\n"
      "OK\nreading global DOFs...OK\nreading nodal DOFs...\n"
      "Data reading finished...\n"
      "nodes=8 elements=1 materials=1 nodefields=0 elementfields=0 equations=1 "
      "bounds=0,1,0,1,0,1\n"
      "OK\nsolving mEquations...building...solving...\n"
      " *** L I N E A R   E L A S T O S T A T I C   R E S U L T S ***\n\n"
      " *** NODAL DISPLACEMENTS ***\n"
      "    Number                  ux                  uy                  uz\n"
      "         0                   0                   0                   0\n"
      "         1             0.00025                   0                   0\n"
      "         2             0.00025             0.00025                   0\n"
      "         3                   0             0.00025                   0\n"
      "         4                   0                   0              -0.001\n"
      "         5             0.00025                   0              -0.001\n"
      "         6             0.00025             0.00025              -0.001\n"
      "         7                   0             0.00025              -0.001\n";
  EXPECT_EQ(run.out, expected);
}

TEST(Fesolve, WithoutSummaryWritesNoSummaryLine)
{
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " --format native " + Cube);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("nodes="), std::string::npos);
  EXPECT_NE(
      run.out.find("         6             0.00025             0.00025              -0.001\n"),
      std::string::npos);
}

TEST(Fesolve, TimingsGoToStandardError)
{
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " --timings " + Cube);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* field :
       {"read=", "s assembly=", "s decomposition=", "s substitution=", "s threads=",
        " decomposition_clock=", "s decomposition_calendar=", "s substitution_clock=",
        "s substitution_calendar=", "s peak_memory=", "MB skyline="})
  {
    EXPECT_NE(run.err.find(field), std::string::npos) << field << " in " << run.err;
  }
  EXPECT_EQ(run.out.find("read="), std::string::npos);
}

TEST(Fesolve, ThreadOptionSetsTheThreadCountAndKeepsTheSolution)
{
  const ProcessResult one = Execute(std::string(FESOLVE_PATH) + " --threads 1 --timings " + Cube);
  const ProcessResult three = Execute(std::string(FESOLVE_PATH) + " --timings --threads 3 " + Cube);
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_NE(one.err.find(" threads=1 "), std::string::npos) << one.err;
  EXPECT_NE(three.err.find(" threads=3 "), std::string::npos) << three.err;
  EXPECT_EQ(one.out, three.out);
}

// Mesh and neutral files carry no equation: they are summarised and not solved.
TEST(Fesolve, SummarisesMeshAndNeutralFilesWithoutSolving)
{
  const ProcessResult gmsh = Execute(std::string(FESOLVE_PATH) + " --format gmsh --summary " +
                                     KORVAN_TEST_DATA "/gmsh/hex_box.msh");
  ASSERT_EQ(gmsh.status, 0) << gmsh.err;
  const std::vector<std::string> lines = Lines(gmsh.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "nodes=64 elements=27 materials=0 nodefields=0 elementfields=0 "
                          "equations=0 bounds=0,1,0,1,0,1");
  EXPECT_EQ(gmsh.out.find("solving"), std::string::npos);

  const ProcessResult patran = Execute(std::string(FESOLVE_PATH) + " --format patran --summary " +
                                       KORVAN_TEST_DATA "/patran/block_e16.out");
  ASSERT_EQ(patran.status, 0) << patran.err;
  EXPECT_NE(patran.out.find("nodes=9 elements=2 materials=0 nodefields=0 elementfields=0 "
                            "equations=0 bounds="),
            std::string::npos);
  EXPECT_EQ(patran.out.find("solving"), std::string::npos);
}

// A soft cube under a load of 1e308: the substitutions overflow, and no row of the table may
// reach the output.
TEST(Fesolve, SolutionThatIsNotFiniteFailsBeforeAnyResult)
{
  const ProcessResult run =
      Execute(std::string(FESOLVE_PATH) + " " + KORVAN_TEST_DATA "/native/cube_overflow.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "FE exception:Solution is not finite\n");
  const std::string progress = "solving mEquations...building...solving...";
  ASSERT_GE(run.out.size(), progress.size());
  EXPECT_EQ(run.out.substr(run.out.size() - progress.size()), progress);
  EXPECT_EQ(run.out.find("RESULTS"), std::string::npos);
  EXPECT_EQ(run.out.find("nan"), std::string::npos);
}

struct FailureCase
{
  const char* name;
  const char* arguments;
  int status;
  const char* error;
};

class FesolveFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(FesolveFailure, ReportsOnStandardError)
{
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " " + GetParam().arguments);
  EXPECT_EQ(run.status, GetParam().status);
  if (GetParam().error[0] != '\0')
  {
    EXPECT_EQ(run.err, GetParam().error);
  }
  else
  {
    EXPECT_NE(run.err, "");
  }
}

// What was read is summarised; what was not is said, and the run succeeds.
#define PATRAN_CUT_SHORT KORVAN_TEST_DATA "/patran/block_cut_short.out"
const char* const PatranCutShortWarnings =
    "Warning: read only 6 of 9 nodes; the file ends before the rest\n"
    "Warning: read only 0 of 2 elements; the file ends before the rest\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FesolveFailure,
    testing::Values(FailureCase{"MissingFile", "/nonexistent/model.txt", 1,
                                "Cannot open /nonexistent/model.txt: No such file or directory\n"},
                    FailureCase{"MalformedModel", KORVAN_TEST_DATA "/native/bad_material.txt", 1,
                                "FE exception:unknown material type:SolidIso\n"},
                    FailureCase{"NativeFileReadAsGmsh",
                                "--format gmsh " KORVAN_TEST_DATA "/native/cube_uniaxial.txt", 1,
                                ""},
                    FailureCase{"NativeFileReadAsPatran",
                                "--format patran " KORVAN_TEST_DATA "/native/cube_uniaxial.txt", 1,
                                ""},
                    FailureCase{"GmshFolder", "--format gmsh " KORVAN_TEST_DATA "/gmsh", 1,
                                "Cannot open " KORVAN_TEST_DATA "/gmsh: Is a directory\n"},
                    // What was read is kept; what was not is said, and the load still succeeds.
                    FailureCase{"GmshFileCutShort",
                                "--format gmsh " KORVAN_TEST_DATA "/gmsh/tet_fields_cut.msh", 0,
                                "Warning: the file was read up to line 441 column 1; the rest "
                                "(an $ElementData section) was not read\n"},
                    FailureCase{"UnknownFormat", "--format vtk x.txt", 2, ""},
                    FailureCase{"NoFile", "--summary", 2, ""},
                    FailureCase{"ZeroThreads", "--threads 0 x.txt", 2, ""},
                    FailureCase{"ThreadCountNotANumber", "--threads many x.txt", 2, ""},
                    FailureCase{"ThreadCountMissing", "x.txt --threads", 2, ""},
                    FailureCase{"PatranFolder", "--format patran " KORVAN_TEST_DATA "/patran", 1,
                                "Cannot open " KORVAN_TEST_DATA "/patran: Is a directory\n"},
                    FailureCase{"PatranFileCutShort", "--format patran " PATRAN_CUT_SHORT, 0,
                                PatranCutShortWarnings}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

#ifdef GEN_BEAM_PATH

TEST(Fesolve, SolvesAGeneratedCantilever)
{
  char pattern[] = "/tmp/fesolve_beam_XXXXXX";
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string model = pattern;
  ASSERT_EQ(Execute(std::string(GEN_BEAM_PATH) + " 4 1 2 " + model).status, 0);
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " --summary " + model);
  std::remove(model.c_str());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "nodes=30 elements=8 materials=1 nodefields=0 elementfields=0 equations=1 "
                      "bounds=0,4,0,1,0,2"),
            lines.end());
  // One row per node after the header; the clamped end (nodes 0 to 5) does not move, the free
  // end (nodes 24 to 29) goes down.
  const auto header =
      std::find(lines.begin(), lines.end(),
                "    Number                  ux                  uy                  uz");
  ASSERT_NE(header, lines.end());
  ASSERT_EQ(lines.end() - header, 31);
  for (int node = 0; node < 30; ++node)
  {
    std::istringstream row(*(header + 1 + node));
    int number = -1;
    double ux = 0.0, uy = 0.0, uz = 0.0;
    row >> number >> ux >> uy >> uz;
    EXPECT_EQ(number, node);
    if (node < 6)
    {
      EXPECT_EQ(ux, 0.0);
      EXPECT_EQ(uy, 0.0);
      EXPECT_EQ(uz, 0.0);
    }
    if (node >= 24)
    {
      EXPECT_LT(uz, 0.0) << "node " << node;
    }
  }
}

#endif
#endif

} // namespace
