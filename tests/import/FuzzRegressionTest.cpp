/*
 * Reads each input kept from fuzzing through the reader it was found with, and compares the result
 * with the outcome listed for it: a count summary, or "threw:" and the text of a std::exception.
 * keptInputs pairs each reader's folder name with a function that reads one path, plus the files
 * that folder must hold. The parameterized test first checks that the folder holds exactly the
 * listed files, then reads each one. SetUp moves into a fresh temporary directory and sends
 * std::cout and std::cerr into one string stream. TearDown puts the streams back, returns to the
 * saved directory and removes the scratch one.
 */
#include "fe/CFEMProject1.h"
#include "fe/CMolecularStructure.h"
#include "import/CFEMProjectCreator.h"
#include "import/baseMolecularModel.h"
#include "import/cKorvanProjectBuilder_GMSH.h"
#include "import/cNTLDataReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Inputs found by fuzzing the readers, one folder per reader; each must end in the outcome
// given for it: the counts read, or "threw:" and the text of the std::exception.
struct KeptInput
{
  const char* file;
  std::string outcome;
};

struct KeptInputs
{
  const char* reader;
  // Returns the outcome text for a file; a throw is caught by the test and turned into "threw:"
  // text there.
  std::function<std::string(const std::string& path)> read;
  std::vector<KeptInput> inputs;
};

// Names the reader where a test prints its parameter, instead of the bytes of the struct.
void PrintTo(const KeptInputs& inputs, std::ostream* os)
{
  *os << inputs.reader;
}

// Takes ownership of raw. The project is not deleted with the creator, so it is deleted here in
// both cases: in the catch before rethrowing, and otherwise by the unique_ptr below once the
// counts are taken.
template <typename Creator> std::string ReadWithCreator(Creator* raw, const std::string& path)
{
  std::unique_ptr<Creator> creator(raw);
  std::ifstream in(path, std::ios::binary);
  try
  {
    creator->Read(in);
  }
  catch (...)
  {
    delete creator->GetProject();
    throw;
  }
  const std::unique_ptr<CFEMProject1> project(creator->GetProject());
  return "nodes=" + std::to_string(project->nodes.size()) +
         " elements=" + std::to_string(project->elements.size());
}

// The outcomes are compared character for character, so a changed message in a reader changes the
// entry here. For example, the gmsh input must still end in the unknown-node refusal for node 0.
const KeptInputs keptInputs[] = {
    {"native",
     [](const std::string& path) { return ReadWithCreator(CreateFEMProjectFileCreator(), path); },
     {{"byte_in_node_coordinate.txt",
       "threw:FE exception:bad number :0\\xF80 in section :nodes at line 10 of the file"}}},
    {"atomtypes",
     [](const std::string& path)
     {
       CMolecularStructure structure(path);
       return "types=" + std::to_string(structure.types.size());
     },
     {{"nul_byte_in_first_record.dat", "types=0"}}},
    {"molecule",
     [](const std::string& path)
     {
       std::ifstream in(path, std::ios::binary);
       GLW::baseMolecularModel model;
       model.Read(in);
       return "atoms=" + std::to_string(model.atoms.size());
     },
     {{"lone_carriage_returns_and_abutting_signs.atm", "atoms=137"}}},
    {"gmsh",
     [](const std::string& path) { return ReadWithCreator(CreateProjectBuilder_GMSH(), path); },
     {{"element_naming_missing_node_0.msh", "threw:Unknown node number in element node list :0"}}},
    {"patran",
     [](const std::string& path) { return ReadWithCreator(CreateNTLDataReader(), path); },
     {{"header_merged_into_node_card_and_model_repeated.out",
       // The repeated model gives node 1 again before the malformed header is reached.
       "threw:The node number 1 is given twice in the file: on line 5 and on line 34. A mesh "
       "gives each node a number of its own; renumber one of the two, or delete the one that "
       "is not meant."}}},
};

// The readers take "atoms.dat" from and write "UnsupportedPkg.log" to the working directory,
// so each test runs in a scratch directory of its own; their console text is swallowed.
class FuzzRegressionTest : public testing::TestWithParam<KeptInputs>
{
protected:
  void SetUp() override
  {
    saved = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "korvan-regress-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in pattern in place, so after it pattern names the directory
    // that was made; nullptr means none could be made.
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    scratch = pattern;
    fs::current_path(scratch);
    std::ofstream("atoms.dat") << "1 H 1 2 3 4 5 hydrogen\n6 C 1 2 3 4 5 carbon\n";
    // rdbuf returns the buffer it replaces, and that buffer is kept for TearDown; both streams
    // write into the one swallowed buffer.
    coutBuffer = std::cout.rdbuf(swallowed.rdbuf());
    cerrBuffer = std::cerr.rdbuf(swallowed.rdbuf());
  }

  void TearDown() override
  {
    // The streams come back first, so anything printed from here on is seen. The directory is left
    // before it is removed, so the process does not go on in a deleted working directory.
    std::cout.rdbuf(coutBuffer);
    std::cerr.rdbuf(cerrBuffer);
    fs::current_path(saved);
    // The error_code form of remove_all does not throw, so a directory that cannot be removed does
    // not fail the test.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  }

  fs::path saved;
  fs::path scratch;
  std::ostringstream swallowed;
  std::streambuf* coutBuffer = nullptr;
  std::streambuf* cerrBuffer = nullptr;
};

TEST_P(FuzzRegressionTest, KeptInputsEndInTheirOutcomes)
{
  const fs::path folder = fs::path(KORVAN_TEST_DATA) / "fuzz-regressions" / GetParam().reader;
  ASSERT_TRUE(fs::is_directory(folder)) << "missing folder of kept inputs " << folder;
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
  {
    found.push_back(entry.path().filename().string());
  }
  std::vector<std::string> listed;
  for (const KeptInput& input : GetParam().inputs)
  {
    listed.push_back(input.file);
  }
  // directory_iterator gives no fixed order, so both lists are sorted before they are compared.
  std::sort(found.begin(), found.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(found, listed)
      << "every kept input needs its outcome here, and every outcome its input";
  // EXPECT_EQ does not stop the test, so the listed inputs are still read when the lists differ,
  // and each mismatch is reported under its file by SCOPED_TRACE.
  for (const KeptInput& input : GetParam().inputs)
  {
    SCOPED_TRACE(input.file);
    const fs::path path = folder / input.file;
    ASSERT_TRUE(fs::is_regular_file(path));
    std::string outcome;
    // Catching here turns a throw into an outcome to compare, instead of ending the test at the
    // first input that throws.
    try
    {
      outcome = GetParam().read(path.string());
    }
    catch (const std::exception& e)
    {
      outcome = std::string("threw:") + e.what();
    }
    catch (...)
    {
      outcome = "threw something that is not a std::exception";
    }
    EXPECT_EQ(outcome, input.outcome);
  }
}

// Names each instance after the reader, for example
// Readers/FuzzRegressionTest.KeptInputsEndInTheirOutcomes/gmsh.
INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressionTest, testing::ValuesIn(keptInputs),
                         [](const testing::TestParamInfo<KeptInputs>& info)
                         { return std::string(info.param.reader); });

} // namespace
