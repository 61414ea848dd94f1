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

// Inputs that once crashed, hung or ran out of memory under the fuzzers, kept one folder per
// reader. Each must now end in a result or a std::exception.
struct KeptInputs
{
  const char* reader;
  std::function<void(const std::string& path)> read;
};

// Names the reader where a test prints its parameter, instead of the bytes of the struct.
void PrintTo(const KeptInputs& inputs, std::ostream* os)
{
  *os << inputs.reader;
}

template <typename Creator> void ReadWithCreator(Creator* raw, const std::string& path)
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
  delete creator->GetProject();
}

const KeptInputs keptInputs[] = {
    {"native",
     [](const std::string& path) { ReadWithCreator(CreateFEMProjectFileCreator(), path); }},
    {"atomtypes", [](const std::string& path) { CMolecularStructure structure(path); }},
    {"molecule",
     [](const std::string& path)
     {
       std::ifstream in(path, std::ios::binary);
       GLW::baseMolecularModel model;
       model.Read(in);
     }},
    {"gmsh", [](const std::string& path) { ReadWithCreator(CreateProjectBuilder_GMSH(), path); }},
    {"patran", [](const std::string& path) { ReadWithCreator(CreateNTLDataReader(), path); }},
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
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    scratch = pattern;
    fs::current_path(scratch);
    std::ofstream("atoms.dat") << "1 H 1 2 3 4 5 hydrogen\n6 C 1 2 3 4 5 carbon\n";
    coutBuffer = std::cout.rdbuf(swallowed.rdbuf());
    cerrBuffer = std::cerr.rdbuf(swallowed.rdbuf());
  }

  void TearDown() override
  {
    std::cout.rdbuf(coutBuffer);
    std::cerr.rdbuf(cerrBuffer);
    fs::current_path(saved);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  }

  fs::path saved;
  fs::path scratch;
  std::ostringstream swallowed;
  std::streambuf* coutBuffer = nullptr;
  std::streambuf* cerrBuffer = nullptr;
};

TEST_P(FuzzRegressionTest, KeptInputEndsInResultOrStandardException)
{
  const fs::path folder = fs::path(KORVAN_TEST_DATA) / "fuzz-regressions" / GetParam().reader;
  std::vector<fs::path> inputs;
  if (fs::is_directory(folder))
  {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file())
        inputs.push_back(entry.path());
  }
  if (inputs.empty())
    GTEST_SKIP() << "no kept inputs in " << folder;
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& input : inputs)
  {
    SCOPED_TRACE(input.string());
    try
    {
      GetParam().read(input.string());
    }
    catch (const std::exception&)
    {
    }
    catch (...)
    {
      ADD_FAILURE() << "threw something that is not a std::exception";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressionTest, testing::ValuesIn(keptInputs),
                         [](const testing::TestParamInfo<KeptInputs>& info)
                         { return std::string(info.param.reader); });

} // namespace
