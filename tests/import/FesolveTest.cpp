#include "fe/CFEMProject1.h"
#include "fe/CSkyLineCholesky.h"
#include "fe/CWorkerThreads.h"
#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "tests/fe/ScopedAffinity.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/CappedRun.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/FifoWriter.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryName.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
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

// Runs a command line with standard output and standard error sent to files of their own.
ProcessResult Execute(const std::string& command)
{
  std::string pattern = TemporaryName("fesolve_test");
  const int fd = mkstemp(pattern.data());
  EXPECT_GE(fd, 0);
  close(fd);
  const std::string outPath = std::string(pattern);
  const std::string errPath = outPath + ".err";
  ProcessResult run;
  const int raw = std::system((command + " > " + outPath + " 2> " + errPath).c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = FileText(outPath);
  run.err = FileText(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

// The text as a regular expression that matches it alone.
std::string RegexQuoted(const std::string& text)
{
  std::string quoted;
  for (const char c : text)
  {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr)
    {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted;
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

// The threads= field of a --timings line; -1 when there is none.
int ThreadsUsed(const std::string& timings)
{
  const std::size_t at = timings.find(" threads=");
  return at == std::string::npos ? -1 : std::atoi(timings.c_str() + at + 9);
}

// The cube is one column block: whatever is asked, one thread decomposes it.
TEST(Fesolve, TimingsNameTheThreadsThatDecomposed)
{
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " --timings --threads 3 " + Cube);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ThreadsUsed(run.err), 1) << run.err;
}

#ifdef GEN_BEAM_PATH

// The first `count` processors of the test's affinity mask as taskset lists them ("0,1").
std::string FirstProcessors(unsigned count)
{
  cpu_set_t mask;
  CPU_ZERO(&mask);
  std::string list;
  if (sched_getaffinity(0, sizeof mask, &mask) != 0)
    return list;
  for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu)
    if (CPU_ISSET(cpu, &mask))
    {
      list += (list.empty() ? "" : ",") + std::to_string(cpu);
      --count;
    }
  return list;
}

struct ThreadCase
{
  const char* name;
  unsigned processors; // the mask fesolve runs under (taskset); 0 for the test's own
  unsigned threads;    // --threads; 0 for the default
  unsigned used;       // threads that decompose; 0 for more than one
};

// The beam solved in this process under the case's mask and thread count: the factor, and the
// threads that computed it.
struct InProcessSolve
{
  std::vector<double> factor;
  unsigned threads = 0;
};

InProcessSolve SolveInProcess(const std::string& model, unsigned processors, unsigned threads)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(NativeFileType));
  creator->LoadFromFile(model);
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  InProcessSolve solved;
  {
    ScopedAffinity mask(processors);
    EXPECT_TRUE(processors == 0 || mask.IsActive());
    CWorkerThreads::SetCount(threads);
    project->Solve();
    CWorkerThreads::SetCount(0);
  }
  const auto* matrix = dynamic_cast<const CSkyLineCholesky*>(project->solvers.front());
  EXPECT_NE(matrix, nullptr);
  if (matrix != nullptr)
  {
    solved.factor.assign(matrix->GetValues().begin(), matrix->GetValues().end());
    solved.threads = matrix->GetThreadsUsed();
  }
  return solved;
}

// A 24x7x7 beam: 4800 equations in 150 column blocks and some 1 M stored entries, work for
// three threads by default, and a solution of the same digits whatever their number.
class FesolveThreads : public testing::TestWithParam<ThreadCase>
{
protected:
  static void SetUpTestSuite()
  {
    std::string pattern = TemporaryName("fesolve_threads");
    const int fd = mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    close(fd);
    model = pattern;
    ASSERT_EQ(Execute(std::string(GEN_BEAM_PATH) + " 24 7 7 " + model).status, 0);
    reference = Execute(std::string(FESOLVE_PATH) + " --threads 1 " + model).out;
  }
  static void TearDownTestSuite() { std::remove(model.c_str()); }

  static std::string model;
  static std::string reference;
};

std::string FesolveThreads::model;
std::string FesolveThreads::reference;

TEST_P(FesolveThreads, ThreadOptionSetsTheThreadCountAndKeepsTheSolution)
{
  const ThreadCase& c = GetParam();
  const unsigned needed = std::max(2u, c.processors);
  if (CWorkerThreads::Available() < needed)
    GTEST_SKIP() << "the test may run on fewer than " << needed << " processors";
  ASSERT_NE(reference.find(" *** NODAL DISPLACEMENTS ***"), std::string::npos);
  const std::string taskset =
      c.processors > 0 ? "taskset -c " + FirstProcessors(c.processors) + " " : "";
  const std::string option = c.threads > 0 ? " --threads " + std::to_string(c.threads) : "";
  const ProcessResult run = Execute(taskset + FESOLVE_PATH + " --timings" + option + " " + model);
  ASSERT_EQ(run.status, 0) << run.err;
  if (c.used > 0)
    EXPECT_EQ(ThreadsUsed(run.err), int(c.used)) << run.err;
  else
    EXPECT_GT(ThreadsUsed(run.err), 1) << run.err;
  // Six digits of the solution in the table; the factor itself is compared below.
  EXPECT_EQ(run.out, reference);
}

TEST_P(FesolveThreads, FactorIsTheSameBitForBit)
{
  const ThreadCase& c = GetParam();
  const unsigned needed = std::max(2u, c.processors);
  if (CWorkerThreads::Available() < needed)
    GTEST_SKIP() << "the test may run on fewer than " << needed << " processors";
  const InProcessSolve one = SolveInProcess(model, 0, 1);
  const InProcessSolve solved = SolveInProcess(model, c.processors, c.threads);
  ASSERT_EQ(one.threads, 1u);
  if (c.used > 0)
    EXPECT_EQ(solved.threads, c.used);
  else
    EXPECT_GT(solved.threads, 1u);
  ASSERT_EQ(solved.factor.size(), one.factor.size());
  std::size_t differing = 0;
  for (std::size_t k = 0; k < one.factor.size(); ++k)
    differing += std::memcmp(&one.factor[k], &solved.factor[k], sizeof(double)) != 0;
  EXPECT_EQ(differing, 0u) << "of " << one.factor.size() << " factor entries";
}

INSTANTIATE_TEST_SUITE_P(Cases, FesolveThreads,
                         testing::Values(ThreadCase{"OneProcessorByDefault", 1, 0, 1},
                                         ThreadCase{"OneProcessorAskedFor1024", 1, 1024, 1},
                                         ThreadCase{"TwoProcessorsByDefault", 2, 0, 2},
                                         ThreadCase{"TwoProcessorsAskedFor1024", 2, 1024, 2},
                                         ThreadCase{"TwoProcessorsAskedForOne", 2, 1, 1},
                                         ThreadCase{"AskedForTwo", 0, 2, 2},
                                         ThreadCase{"Default", 0, 0, 0}),
                         [](const testing::TestParamInfo<ThreadCase>& info)
                         { return std::string(info.param.name); });

#endif

// A native file given to the Gmsh reader: the refusal ends with the option that reads it.
TEST(Fesolve, FileOfAnotherFormatIsRefusedWithTheOptionThatReadsIt)
{
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " --format gmsh " + Cube);
  EXPECT_EQ(run.status, 1);
  const std::string hint = "Hint: the file " + Cube +
                           " looks like a native Korvan file (its first line is 'title cube'), "
                           "but was read as \"Gmsh format\": choose \"Native Korvan format\" in "
                           "the file-type box of the open dialog, or --format native for "
                           "fesolve.\n";
  ASSERT_GE(run.err.size(), hint.size());
  EXPECT_EQ(run.err.substr(run.err.size() - hint.size()), hint);
}

// A fresh folder for a run's working directory, removed with what was made in it.
class ScratchFolder
{
public:
  ScratchFolder()
  {
    std::string pattern = TemporaryName("fesolve_folder");
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    path = pattern;
  }
  ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string path;
};

std::string CubeText()
{
  return FileText(Cube);
}

// What a native file reads but does not use is said on standard error, naming the file, and the
// model is still solved.
TEST(Fesolve, NativeSlipsAreWarnedOfOnStandardError)
{
  ScratchFolder folder;
  const std::string model = folder.path + "/cube.txt";
  std::string text = CubeText();
  text.replace(text.find("Pz -0.25"), 8, "pz -0.25");
  std::ofstream(model) << text;
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " " + model);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Warning: the DOF name 'pz' at line 28 of the file " + model +
                         " is none of ux, uy, uz, Px, Py, Pz; its value is not used\n");
  EXPECT_NE(run.out.find("*** NODAL DISPLACEMENTS ***"), std::string::npos);
}

// A gdof load on a DOF that a gdof support fixes leaves the support where it is, and says so.
TEST(Fesolve, GlobalLoadOnASupportIsNotTaken)
{
  ScratchFolder folder;
  const std::string model = folder.path + "/cube.txt";
  std::string text = CubeText();
  text.replace(text.find("0 gdof"), 6, "2 gdof\n0-23 fixed 0\n14 loaded 5");
  std::ofstream(model) << text;
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " " + model);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Warning: the load '14 loaded 5' at line 21 of the file " + model +
                         " falls on 1 DOF that the support '0-23 fixed 0' at line 20 fixes (uz, "
                         "DOF 14); a load on a fixed DOF is not taken\n"
                         "Warning: the load 'Pz -0.25' at line 30 of the file " +
                         model +
                         " falls on 4 DOFs that the support '0-23 fixed 0' at line 20 fixes (the "
                         "first uz, DOF 14); a load on a fixed DOF is not taken\n");
  EXPECT_NE(
      run.out.find("         4                   0                   0                   0\n"),
      std::string::npos)
      << run.out;
}

// An atoms.dat that is a FIFO or a device is not opened, which would block every load for
// good: each reader says so once, and reads and ends as it does without it. The run is cut
// after ten seconds so that a hang fails the test instead of stalling the suite.
struct AtomFileCase
{
  const char* name;
  // Made in the working directory under the name atoms.dat.
  const char* kind;
  const char* arguments;
  // What the read says of the model's atoms; empty where it says what it says without the file.
  const char* atomWarning;
};

const char* const AtomsOfAnUnreadFile =
    "Warning: of the 2 atoms of the file atoms.txt, 2 are not in the model: 2 have no atom type "
    "(symbol 'H' at line 3 of the file atoms.txt; Cannot open atoms.dat: Not a regular file)\n";

class FesolveAtomFile : public testing::TestWithParam<AtomFileCase>
{
};

TEST_P(FesolveAtomFile, IsNotOpenedAndIsReported)
{
  ScratchFolder plain;
  ScratchFolder folder;
  const std::string atoms = folder.path + "/atoms.dat";
  if (std::string(GetParam().kind) == "fifo")
  {
    ASSERT_EQ(mkfifo(atoms.c_str(), 0600), 0);
  }
  else
  {
    ASSERT_EQ(symlink("/dev/zero", atoms.c_str()), 0);
  }
  // The cube with two hydrogen atoms, one in the element and one outside it.
  std::string text = CubeText();
  text.replace(text.find("0 atomtypes"), 11, "1 atomtypes\n2 H\n0.5 0.5 0.5\n3 3 3");
  std::ofstream(folder.path + "/atoms.txt") << text;
  std::ofstream(plain.path + "/atoms.txt") << text;
  const std::string command =
      std::string("timeout 10 ") + FESOLVE_PATH + " " + GetParam().arguments;
  const ProcessResult without = Execute("cd " + plain.path + " && " + command);
  const ProcessResult with = Execute("cd " + folder.path + " && " + command);
  EXPECT_EQ(with.status, without.status) << "124 is a run that hung and was cut";
  EXPECT_EQ(with.out, without.out);
  const std::string atomWarning = GetParam().atomWarning;
  EXPECT_EQ(with.err, "Warning: the atom-type file was not read (Cannot open atoms.dat: Not a "
                      "regular file), so no atom of a model has a type\n" +
                          (atomWarning.empty() ? without.err : atomWarning));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FesolveAtomFile,
    testing::Values(AtomFileCase{"NativeBesideAFifo", "fifo", "atoms.txt", AtomsOfAnUnreadFile},
                    AtomFileCase{"NativeBesideADevice", "device", "atoms.txt", AtomsOfAnUnreadFile},
                    AtomFileCase{"GmshBesideAFifo", "fifo",
                                 "--format gmsh " KORVAN_TEST_DATA "/gmsh/hex_box.msh", ""},
                    AtomFileCase{"PatranBesideAFifo", "fifo",
                                 "--format patran " KORVAN_TEST_DATA "/patran/block_e16.out", ""}),
    [](const testing::TestParamInfo<AtomFileCase>& info) { return std::string(info.param.name); });

// Without an atom-type file the atoms of the cube get no type, which the warning says.
TEST(Fesolve, AtomsWithoutTypeAreCountedOnStandardError)
{
  ScratchFolder folder;
  std::string text = CubeText();
  text.replace(text.find("0 atomtypes"), 11, "1 atomtypes\n2 H\n0.5 0.5 0.5\n3 3 3");
  std::ofstream(folder.path + "/atoms.txt") << text;
  const ProcessResult run =
      Execute("cd " + folder.path + " && timeout 10 " + FESOLVE_PATH + " atoms.txt");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Warning: of the 2 atoms of the file atoms.txt, 2 are not in the model: 2 "
                     "have no atom type (symbol 'H' at line 3 of the file atoms.txt; there is no "
                     "atoms.dat in the working directory)\n");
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
  // Element 1 takes material 1 through property 1, element 2 material 2 by its PID -2.
  EXPECT_NE(patran.out.find("nodes=9 elements=2 materials=2 nodefields=0 elementfields=0 "
                            "equations=0 bounds="),
            std::string::npos);
  EXPECT_EQ(patran.out.find("solving"), std::string::npos);
}

// A gmsh view with nan at some nodes loads, and its warning goes to standard error.
TEST(Fesolve, SummaryOfAMeshWithNanDataWarnsOfTheField)
{
  const std::string mesh = KORVAN_TEST_DATA "/gmsh/tet_nan.msh";
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " --format gmsh --summary " + mesh);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().find("nodes=45 elements=101 materials=0 nodefields=1 elementfields=0 "),
            0u)
      << lines.back();
  EXPECT_EQ(run.err, "Warning: 12 values of the field 'temperature' are not finite, the first "
                     "('nan') at line 205 of " +
                         mesh +
                         ": they are drawn as no value\nfesolve: nothing was solved: the model "
                         "carries no equation (only native models do)\n");
}

// A soft cube under a load of 1e308: the substitutions overflow, and no row of the table may
// reach the output.
TEST(Fesolve, SolutionThatIsNotFiniteFailsBeforeAnyResult)
{
  const ProcessResult run =
      Execute(std::string(FESOLVE_PATH) + " " + KORVAN_TEST_DATA "/native/cube_overflow.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "FE exception:Solution is not finite: the displacements overflow a double, "
                     "the loads being too large for the stiffness: the largest load, Pz = 1e+308 "
                     "at line 28 of the file " KORVAN_TEST_DATA
                     "/native/cube_overflow.txt, bears on the material 'steel' (line 16), whose "
                     "elasticity matrix has entries of at most 1.2; scale the loads down or the "
                     "moduli up\n");
  const std::string progress = "solving mEquations...building...solving...";
  ASSERT_GE(run.out.size(), progress.size());
  EXPECT_EQ(run.out.substr(run.out.size() - progress.size()), progress);
  EXPECT_EQ(run.out.find("*** NODAL DISPLACEMENTS ***"), std::string::npos);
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

// A model without an equation is read and not solved, and fesolve says so.
#define NOT_SOLVED                                                                                 \
  "fesolve: nothing was solved: the model carries no equation (only native models do)"

// What was read is summarised; what was not is said, and the run succeeds.
#define PATRAN_CUT_SHORT KORVAN_TEST_DATA "/patran/block_cut_short.out"
const char* const PatranCutShortWarnings =
    "Warning: read only 6 of 9 nodes; the file ends before the rest\n"
    "Warning: read only 0 of 2 elements; the file ends before the rest\n" NOT_SOLVED
    "; --summary shows what was read\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FesolveFailure,
    testing::Values(
        FailureCase{"MissingFile", "/nonexistent/model.txt", 1,
                    "Cannot open /nonexistent/model.txt: No such file or directory\n"},
        FailureCase{
            "MalformedModel", KORVAN_TEST_DATA "/native/bad_material.txt", 1,
            "FE exception:unknown material type:SolidIso at line 16 of the file " KORVAN_TEST_DATA
            "/native/bad_material.txt\n"},
        FailureCase{"NativeFileReadAsGmsh",
                    "--format gmsh " KORVAN_TEST_DATA "/native/cube_uniaxial.txt", 1, ""},
        FailureCase{"NativeFileReadAsPatran",
                    "--format patran " KORVAN_TEST_DATA "/native/cube_uniaxial.txt", 1, ""},
        FailureCase{"GmshFolder", "--format gmsh " KORVAN_TEST_DATA "/gmsh", 1,
                    "Cannot open " KORVAN_TEST_DATA "/gmsh: Is a directory\n"},
        // What was read is kept; what was not is said, and the load still succeeds.
        FailureCase{"GmshFileCutShort",
                    "--format gmsh " KORVAN_TEST_DATA "/gmsh/tet_fields_cut.msh", 0,
                    "Warning: the file " KORVAN_TEST_DATA
                    "/gmsh/tet_fields_cut.msh was read up to line 441 column 1; the "
                    "rest (an $ElementData section) was not read\n" NOT_SOLVED
                    "; --summary shows what was read\n"},
        FailureCase{"UnknownFormat", "--format vtk x.txt", 2, ""},
        FailureCase{"NoFile", "--summary", 2, ""},
        FailureCase{"ZeroThreads", "--threads 0 x.txt", 2, ""},
        FailureCase{"ThreadCountNotANumber", "--threads many x.txt", 2, ""},
        FailureCase{"ThreadCountMissing", "x.txt --threads", 2, ""},
        FailureCase{"PatranFolder", "--format patran " KORVAN_TEST_DATA "/patran", 1,
                    "Cannot open " KORVAN_TEST_DATA "/patran: Is a directory\n"},
        FailureCase{"PatranFileCutShort", "--format patran " PATRAN_CUT_SHORT, 0,
                    PatranCutShortWarnings},
        // A model the decomposition cannot take says where it failed and why.
        FailureCase{"NoSupports", KORVAN_TEST_DATA "/native/cube_unsupported.txt", 1,
                    "FE exception:Matrix decomposition failed at equation 17 (uz of "
                    "node 5 at 1, 0, 1): no support holds the model in x, y or z, so "
                    "it can move as a rigid body; fix ux, uy and uz on at least one "
                    "node (\"ux 0\", \"uy 0\" and \"uz 0\" under a node selection "
                    "of the ndof section)\n"},
        FailureCase{"FreeInZ", KORVAN_TEST_DATA "/native/cube_free_in_z.txt", 1,
                    "FE exception:Matrix decomposition failed at equation 23 (uz of "
                    "node 7 at 0, 1, 1): no support holds the model in z, so it can "
                    "move along z as a rigid body; fix uz on at least one node (\"uz "
                    "0\" under a node selection of the ndof section)\n"},
        FailureCase{"PlaneModel", KORVAN_TEST_DATA "/native/plate_Lagrange2D_4.txt", 1,
                    "FE exception:Cannot solve: all its 2 elements (2 Lagrange2D_4) "
                    "are of a plane family, which carries no stiffness in an "
                    "IsoparametricSolid; it solves the 3-D families only: "
                    "Lagrange3D_4, Lagrange3D_8, Serendip3D_20, Serendip3D_32, "
                    "Lagrange3D_27 and Lagrange3D_64\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// An endless device is refused before a byte of it is read. The run is capped in memory and
// time, so a fesolve that read /dev/zero after all fails here in seconds instead of growing
// until the machine runs short.
TEST(Fesolve, EndlessDeviceIsRefusedBeforeReading)
{
  const CappedRunResult run = RunCapped({FESOLVE_PATH, "/dev/zero"}, std::size_t(256) << 20, 10);
  EXPECT_TRUE(run.exited) << "ended by signal " << run.signal << " (14: out of time)";
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot open /dev/zero: A device, not a file or pipe\n");
  EXPECT_EQ(run.out, "");
}

// A model fed through a pipe gives what its file gives, in each format: from a FIFO, from
// standard input redirected from the file or fed by a pipe, and from bash's process
// substitution over a compressed copy.
struct PipeCase
{
  const char* name;
  const char* format;
  const char* file;
};

class FesolvePipe : public testing::TestWithParam<PipeCase>
{
};

// The text a run on the file wrote, with the file's name replaced by the one the pipe had.
std::string NamedAs(std::string text, const std::string& fileName, const std::string& pipeName)
{
  for (std::size_t at = text.find(fileName); at != std::string::npos;
       at = text.find(fileName, at + pipeName.size()))
  {
    text.replace(at, fileName.size(), pipeName);
  }
  return text;
}

TEST_P(FesolvePipe, GivesWhatTheFileGives)
{
  const std::string path = std::string(KORVAN_TEST_DATA) + "/" + GetParam().file;
  const std::string command =
      std::string(FESOLVE_PATH) + " --summary --format " + GetParam().format + " ";
  const ProcessResult fromFile = Execute(command + path);
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;

  const std::string fifoPath =
      testing::TempDir() + "fesolve_fifo_" + std::to_string(getpid()) + "_" + GetParam().name;
  {
    FifoWriter fifo(fifoPath, FileText(path));
    const ProcessResult fromFifo = Execute(command + fifoPath);
    fifo.Finish();
    EXPECT_TRUE(fifo.Delivered());
    EXPECT_EQ(fromFifo.status, 0) << fromFifo.err;
    EXPECT_EQ(fromFifo.out, fromFile.out);
    EXPECT_EQ(fromFifo.err, NamedAs(fromFile.err, path, fifoPath));
  }
  // Messages name the file as it was given; bash names a process substitution /dev/fd/N.
  struct Fed
  {
    std::string line;
    std::string name;
  };
  const Fed fed[] = {
      {command + "/dev/stdin < " + path, "/dev/stdin"},
      {"cat " + path + " | " + command + "/dev/stdin", "/dev/stdin"},
      {"bash -c '" + command + "<(gzip -c " + path + " | zcat)'", "/dev/fd/"},
  };
  for (const Fed& f : fed)
  {
    const ProcessResult run = Execute(f.line);
    EXPECT_EQ(run.status, 0) << f.line << "\n" << run.err;
    EXPECT_EQ(run.out, fromFile.out) << f.line;
    std::string err = run.err;
    if (f.name == "/dev/fd/")
    {
      const std::size_t at = err.find("/dev/fd/");
      const std::size_t end = err.find_first_not_of("0123456789", at + 8);
      err = at == std::string::npos ? err : err.substr(0, at) + "/dev/fd/" + err.substr(end);
    }
    EXPECT_EQ(err, NamedAs(fromFile.err, path, f.name)) << f.line;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FesolvePipe,
                         testing::Values(PipeCase{"Native", "native", "native/cube_uniaxial.txt"},
                                         PipeCase{"Gmsh", "gmsh", "gmsh/tet_fields.msh"},
                                         PipeCase{"GmshCutShort", "gmsh",
                                                  "gmsh/tet_fields_cut.msh"},
                                         PipeCase{"Patran", "patran", "patran/block_e16.out"}),
                         [](const testing::TestParamInfo<PipeCase>& info)
                         { return std::string(info.param.name); });

// What fesolve writes on standard error for the command lines that do not lead to a solution,
// or that ask for the edges of the thread range.
struct OptionCase
{
  const char* name;
  const char* arguments;
  int status;
  const char* error;
  bool solved; // the displacement table is on standard output
};

class FesolveOptions : public testing::TestWithParam<OptionCase>
{
};

TEST_P(FesolveOptions, SaysWhatWasAndWasNotDone)
{
  const OptionCase& c = GetParam();
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " " + c.arguments);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, c.error);
  EXPECT_EQ(run.out.find(" *** NODAL DISPLACEMENTS ***") != std::string::npos, c.solved) << run.out;
}

#define HEX_BOX KORVAN_TEST_DATA "/gmsh/hex_box.msh"
#define PATRAN_BLOCK KORVAN_TEST_DATA "/patran/block_e16.out"
#define NATIVE_CUBE KORVAN_TEST_DATA "/native/cube_uniaxial.txt"
#define USAGE                                                                                      \
  "usage: fesolve [--format native|gmsh|patran] [--summary] [--timings] [--threads N] FILE\n"
#define THREAD_RANGE "fesolve: --threads takes a whole number from 1 to 1024\n" USAGE

INSTANTIATE_TEST_SUITE_P(
    Cases, FesolveOptions,
    testing::Values(
        OptionCase{"GmshModel", "--format gmsh " HEX_BOX, 0,
                   NOT_SOLVED "; --summary shows what was read\n", false},
        OptionCase{"GmshModelSummarised", "--format gmsh --summary " HEX_BOX, 0, NOT_SOLVED "\n",
                   false},
        OptionCase{"PatranModel", "--format patran " PATRAN_BLOCK, 0,
                   NOT_SOLVED "; --summary shows what was read\n", false},
        OptionCase{"NativeModel", NATIVE_CUBE, 0, "", true},
        OptionCase{"ZeroThreads", "--threads 0 " NATIVE_CUBE, 2, THREAD_RANGE, false},
        OptionCase{"OneThread", "--threads 1 " NATIVE_CUBE, 0, "", true},
        OptionCase{"ThreadsAtTheCeiling", "--threads 1024 " NATIVE_CUBE, 0, "", true},
        OptionCase{"ThreadsAboveTheCeiling", "--threads 1025 " NATIVE_CUBE, 2, THREAD_RANGE, false},
        OptionCase{"ThreadsNegative", "--threads -1 " NATIVE_CUBE, 2, THREAD_RANGE, false},
        OptionCase{"UnknownOption", "--solve " NATIVE_CUBE, 2,
                   "fesolve: unknown option '--solve'\n" USAGE, false}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// Asked for help, fesolve writes the usage on standard output and succeeds; a command line it
// does not understand is refused with the word at fault named, before anything is read.
struct CommandLineCase
{
  const char* name;
  const char* arguments;
  int status;
  const char* error; // all of standard error
  bool help;         // standard output is the usage and the options' help, else it is empty
};

class FesolveCommandLine : public testing::TestWithParam<CommandLineCase>
{
};

TEST_P(FesolveCommandLine, HelpsOrNamesWhatIsWrong)
{
  const CommandLineCase& c = GetParam();
  const ProcessResult run = Execute(std::string(FESOLVE_PATH) + " " + c.arguments);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, c.error);
  if (!c.help)
  {
    EXPECT_EQ(run.out, "");
    return;
  }
  EXPECT_EQ(run.out.rfind(USAGE, 0), 0u) << run.out;
  for (const char* option : {"--format", "--summary", "--timings", "--threads", "-h, --help"})
  {
    EXPECT_NE(run.out.find(std::string("\n  ") + option), std::string::npos)
        << option << " is not explained in " << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FesolveCommandLine,
    testing::Values(
        CommandLineCase{"Help", "--help", 0, "", true},
        CommandLineCase{"ShortHelp", "-h", 0, "", true},
        CommandLineCase{"HelpAmongOptionsSolvesNothing", "--summary --help " NATIVE_CUBE, 0, "",
                        true},
        CommandLineCase{"UnknownOptionBeforeAFile", "--bogus x", 2,
                        "fesolve: unknown option '--bogus'\n" USAGE, false},
        CommandLineCase{"UnknownOptionAfterTheFile", NATIVE_CUBE " -x", 2,
                        "fesolve: unknown option '-x'\n" USAGE, false},
        CommandLineCase{"ThreadsWithoutValue", "--threads", 2,
                        "fesolve: --threads needs a value\n" USAGE, false},
        CommandLineCase{"FormatAtTheEnd", NATIVE_CUBE " --format", 2,
                        "fesolve: --format needs a value\n" USAGE, false},
        CommandLineCase{"FormatUnknown", "--format abaqus " NATIVE_CUBE, 2,
                        "fesolve: --format takes native, gmsh or patran, not 'abaqus'\n" USAGE,
                        false},
        CommandLineCase{"TwoFiles", "a.txt b.txt", 2,
                        "fesolve: one FILE only, but 'a.txt' and 'b.txt' were given\n" USAGE,
                        false},
        CommandLineCase{"NoFile", "--summary", 2, "fesolve: no FILE given\n" USAGE, false}),
    [](const testing::TestParamInfo<CommandLineCase>& info)
    { return std::string(info.param.name); });

// A write to standard output that fails fails the run and is said, with what was lost and why:
// nothing of what fesolve had to give reached its reader.
struct WriteFailureCase
{
  const char* name;
  const char* arguments;
  const char* redirection; // of fesolve's standard output
  const char* before;      // what standard error says before the failure
  const char* lost;
  int reason; // errno
};

class FesolveWriteFailure : public testing::TestWithParam<WriteFailureCase>
{
};

TEST_P(FesolveWriteFailure, IsSaidWithWhatWasLostAndWhy)
{
  const WriteFailureCase& c = GetParam();
  const ProcessResult run =
      Execute(std::string("{ ") + FESOLVE_PATH + " " + c.arguments + " " + c.redirection + "; }");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string(c.before) + "fesolve: " + c.lost +
                         " could not be written to standard output: " + std::strerror(c.reason) +
                         "\n");
}

#define SOLVED_PARTS "the reader's progress, the solver's progress and the nodal displacements"

INSTANTIATE_TEST_SUITE_P(
    Cases, FesolveWriteFailure,
    testing::Values(
        WriteFailureCase{"SolutionToAFullDevice", NATIVE_CUBE, "> /dev/full", "", SOLVED_PARTS,
                         ENOSPC},
        WriteFailureCase{"SolutionToAClosedOutput", NATIVE_CUBE, ">&-", "", SOLVED_PARTS, EBADF},
        WriteFailureCase{"SummaryToAClosedOutput", "--format gmsh --summary " HEX_BOX, ">&-",
                         NOT_SOLVED "\n", "the reader's progress and the summary", EBADF},
        WriteFailureCase{"HelpToAFullDevice", "--help", "> /dev/full", "", "the help", ENOSPC}),
    [](const testing::TestParamInfo<WriteFailureCase>& info)
    { return std::string(info.param.name); });

// With standard input and output closed, the model takes descriptor 0 and the neutral-file
// reader's log of skipped packets would take 1, which is standard output's: what fesolve writes
// there must fail and be said, not go into the log.
TEST(Fesolve, ClosedOutputIsNotWrittenIntoAFileOpenedLater)
{
  ScratchFolder folder;
  std::string model = FileText(PATRAN_BLOCK);
  const std::string packet = "6 1 0 1 0 0 0 0 0\ncard\n";
  std::size_t fourthLine = 0;
  for (int line = 0; line < 4; ++line)
  {
    fourthLine = model.find('\n', fourthLine) + 1;
  }
  model.insert(fourthLine, packet);
  std::ofstream(folder.path + "/model.out") << model;
  const ProcessResult run = Execute("cd '" + folder.path + "' && { " + FESOLVE_PATH +
                                    " --format patran --summary model.out <&- >&-; }");
  EXPECT_EQ(run.status, 1);
  const std::string said = "fesolve: the reader's progress and the summary could not be written "
                           "to standard output: " +
                           std::string(std::strerror(EBADF)) + "\n";
  ASSERT_GE(run.err.size(), said.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - said.size()), said);
  EXPECT_EQ(FileText(folder.path + "/UnsupportedPkg.log"),
            "\n\n" + std::string(96, '-') + "\n" + packet);
}

// Writes a Gmsh mesh of n x n x n nodes on a unit grid and one hexahedron.
void WriteNodeGrid(const std::string& path, int n)
{
  std::ofstream out(path);
  out << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n" << n * n * n << "\n";
  int number = 1;
  for (int z = 0; z < n; ++z)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        out << number++ << ' ' << x << ' ' << y << ' ' << z << '\n';
  const int a = 1, b = 2, c = n + 2, d = n + 1;
  const int up = n * n;
  out << "$EndNodes\n$Elements\n1\n1 5 2 0 1 " << a << ' ' << b << ' ' << c << ' ' << d << ' '
      << a + up << ' ' << b + up << ' ' << c + up << ' ' << d + up << "\n$EndElements\n";
}

// Memory that runs out is said as the window says it, naming the file, never as the library's
// "std::bad_alloc": fesolve's own start takes some 20 MB of address space and the reader some
// 150 bytes a node.
TEST(Fesolve, MemoryThatRunsOutIsSaidInASentence)
{
  if (!AddressSpaceCap::FailsAllocations())
  {
    GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
  }
  ScratchFolder folder;
  const std::string mesh = folder.path + "/million_nodes.msh";
  WriteNodeGrid(mesh, 100);
  struct Case
  {
    const char* name;
    std::string model;
    std::size_t megabytes;
    std::string said;
  };
  const Case cases[] = {
      {"a mesh of a million nodes", mesh, 64,
       "The model " + mesh +
           " could not be opened: the memory ran out while it was read, before its reader could "
           "tell how much it needs.\n"},
      {"too little to start", HEX_BOX, 14, "fesolve could not start: the memory ran out.\n"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const CappedRunResult run =
        RunCapped({FESOLVE_PATH, "--format", "gmsh", "--summary", c.model}, c.megabytes << 20, 60);
    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.said);
    EXPECT_EQ(run.out.find("nodes="), std::string::npos) << run.out;
  }
}

#ifdef GEN_BEAM_PATH

// The uz of the last node in fesolve's table of displacements.
double LastNodeUz(const std::string& out)
{
  const std::vector<std::string> lines = Lines(out);
  std::istringstream row(lines.empty() ? std::string() : lines.back());
  int number = -1;
  double ux = 0.0, uy = 0.0, uz = 0.0;
  row >> number >> ux >> uy >> uz;
  return uz;
}

// A second material of the same name takes the entry, as it always did, and is now said with
// both lines: in the 2 x 1 x 1 beam a second steel of E 1 makes the tip move 210000 times more.
TEST(Fesolve, MaterialGivenAgainIsWarnedOfWithBothLines)
{
  ScratchFolder folder;
  const std::string model = folder.path + "/beam.txt";
  ASSERT_EQ(Execute(std::string(GEN_BEAM_PATH) + " 2 1 1 " + model).status, 0);
  const std::string once = FileText(model);
  const std::string material = "1 mattypes\nSolidIsotropic steel E 210000 nu 0.3\n";
  const std::size_t at = once.find(material);
  ASSERT_NE(at, std::string::npos);
  const std::string twice =
      std::string(once).replace(at, material.size(),
                                "2 mattypes\nSolidIsotropic steel E 210000 nu 0.3\n"
                                "SolidIsotropic steel E 1 nu 0.3\n");
  const std::string twiceModel = folder.path + "/beam_twice.txt";
  std::ofstream(twiceModel) << twice;
  const ProcessResult first = Execute(std::string(FESOLVE_PATH) + " " + model);
  const ProcessResult second = Execute(std::string(FESOLVE_PATH) + " " + twiceModel);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(second.err, "Warning: the material 'steel' at line 22 of the file " + twiceModel +
                            " is given again; it replaces the one at line 21\n");
  ASSERT_LT(LastNodeUz(first.out), 0.0);
  EXPECT_NEAR(LastNodeUz(second.out) / LastNodeUz(first.out), 210000.0, 1.0);
}

TEST(Fesolve, SolvesAGeneratedCantilever)
{
  std::string pattern = TemporaryName("fesolve_beam");
  const int fd = mkstemp(pattern.data());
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

// A beam whose stiffness matrix (41067 equations, 171 MB of skyline) does not fit under the
// address-space cap: the allocation at read, or the assembly, says what the matrix needs, and
// fesolve fails.
TEST(Fesolve, SolveOutOfMemorySaysWhatTheMatrixNeeds)
{
  if (!AddressSpaceCap::FailsAllocations())
  {
    GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
  }
  std::string pattern = TemporaryName("fesolve_beam");
  const int fd = mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string model = pattern;
  ASSERT_EQ(Execute(std::string(GEN_BEAM_PATH) + " 80 12 12 " + model).status, 0);
  // What the matrix takes, from the model as read without a cap: its values alone are 8 bytes
  // an entry, and the rest (heights, extents, column pointers) a few per cent more.
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(NativeFileType));
  {
    CoutCapture quiet;
    creator->LoadFromFile(model);
  }
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  const double n = project->solvers.front()->GetSize();
  const double values = 8.0 * project->solvers.front()->GetNNZ() / (1024.0 * 1024.0);
  project.reset();
  ASSERT_EQ(n, 3.0 * 81 * 13 * 13);

  struct Cap
  {
    const char* name;
    unsigned kilobytes;
    std::string said; // a pattern of all of standard error, the megabytes its last group
  };
  // 117 MB cannot hold the values, which are sized as the file is read; 244 MB holds them but
  // not the assembly's work space.
  const std::string file = RegexQuoted(model);
  const Cap caps[] = {
      {"below the matrix", 120000,
       "The model " + file +
           " could not be opened: the memory ran out while allocating its stiffness matrix of "
           "41067 equations, which needs ([0-9]+) MB\\.\n"},
      {"above the matrix", 250000,
       "Not enough memory to solve the model " + file +
           ": the memory ran out while (assembling|decomposing) the stiffness matrix of 41067 "
           "equations, which needs ([0-9]+) MB\n"}};
  for (const Cap& cap : caps)
  {
    SCOPED_TRACE(cap.name);
    const ProcessResult run =
        Execute("ulimit -v " + std::to_string(cap.kilobytes) + "; " + FESOLVE_PATH + " " + model);
    EXPECT_EQ(run.status, 1);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(run.err, match, std::regex(cap.said))) << run.err;
    const double megabytes = std::stod(match[match.size() - 1].str());
    EXPECT_GE(megabytes, values - 0.5);
    EXPECT_LE(megabytes, values * 1.05 + 0.5);
    EXPECT_EQ(run.out.find("*** NODAL DISPLACEMENTS ***"), std::string::npos);
  }
  std::remove(model.c_str());
}

#endif
#endif

} // namespace
