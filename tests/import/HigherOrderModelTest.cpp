#include "import/CFEMProjectCreator.h"

#include "fe/CDOF.h"
#include "fe/CDenseMatrix.h"
#include "fe/CFEMProject1.h"
#include "fe/CFiniteElement.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctionsFactory.h"
#include "tests/support/CoutCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Each file holds a bar of two cells of one family over [0, 1.8] x [0, 1] x [0, 1] (cell lengths
// 1.2 and 0.6 along x, neighbours sharing the nodes of their common face), clamped on x = 0 and
// pulled on x = 1.8 by the consistent nodal forces of a uniform traction with resultant F. With
// nu = 0 and E = 1000 F the exact field is ux = x / 1000, uy = uz = 0, stress xx = F.
struct BarFile
{
  const char* family;
  const char* file;
  unsigned nodes;
  double resultant;
};

void PrintTo(const BarFile& c, std::ostream* os)
{
  *os << c.family;
}

const BarFile kBars[] = {
    {"Serendip3D_20", "Serendip3D_20_bar.txt", 32, 12.0},
    {"Serendip3D_32", "Serendip3D_32_bar.txt", 52, 16.0},
    {"Lagrange3D_27", "Lagrange3D_27_bar.txt", 45, 36.0},
    {"Lagrange3D_64", "Lagrange3D_64_bar.txt", 112, 64.0},
};

constexpr double kLength = 1.8;
constexpr double kTip = kLength / 1000.0;

std::string PathOf(const BarFile& bar)
{
  return std::string(KORVAN_TEST_DATA "/native/") + bar.file;
}

std::unique_ptr<CFEMProject1> Load(const std::string& path)
{
  // Keeps the progress text of reading and solving off the test's output.
  CoutCapture quiet;
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFEMProjectFileCreator());
  creator->LoadFromFile(path);
  return std::unique_ptr<CFEMProject1>(creator->GetProject());
}

double Exact(const CNode& node, unsigned k)
{
  return k == 0 ? node.coordinates[0] / 1000.0 : 0.0;
}

class HigherOrderModelTest : public ::testing::TestWithParam<BarFile>
{
};

TEST_P(HigherOrderModelTest, BarInTensionSolvesToTheExactLinearField)
{
  const BarFile& bar = GetParam();
  const std::unique_ptr<CFEMProject1> project = Load(PathOf(bar));
  ASSERT_TRUE(project);
  ASSERT_EQ(project->nodes.size(), bar.nodes);
  ASSERT_EQ(project->elements.size(), 2u);
  ASSERT_EQ(project->shapeFunctions.size(), 1u);
  EXPECT_EQ(CShapeFunctionsFactory::GetName(project->shapeFunctions[0]), bar.family);
  {
    CoutCapture quiet;
    project->Solve();
  }

  unsigned tipNodes = 0;
  for (std::size_t n = 0; n < project->nodes.size(); ++n)
  {
    const CNode& node = *project->nodes[n];
    ASSERT_EQ(node.dofs.size(), 3u);
    const bool tip = std::fabs(node.coordinates[0] - kLength) < 1e-12;
    tipNodes += tip ? 1 : 0;
    for (unsigned k = 0; k < 3; ++k)
    {
      const double u = node.FindDOF(static_cast<int>(k))->solution;
      EXPECT_NEAR(u, Exact(node, k), 1e-9 * kTip) << "node " << n << " direction " << k;
      if (tip && k == 0)
      {
        EXPECT_NEAR(u, kTip, 1e-9 * kTip) << "tip node " << n;
      }
    }
  }
  EXPECT_GT(tipNodes, 0u);

  for (const CFiniteElement* element : project->elements)
  {
    CDenseMatrix xi(3, 1);
    xi[0] = 0.5;
    xi[1] = -0.25;
    xi[2] = 0.75;
    CDenseMatrix s;
    element->GetStress(xi, s);
    for (unsigned k = 0; k < 6; ++k)
    {
      EXPECT_NEAR(s[k], k == 0 ? bar.resultant : 0.0, 1e-9 * bar.resultant) << "component " << k;
    }
  }
}

#ifdef FESOLVE_PATH

// Standard output of a command and its exit status; standard error is dropped.
struct CommandOutput
{
  int status = -1;
  std::string out;
};

CommandOutput Execute(const std::string& command)
{
  CommandOutput run;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr)
  {
    return run;
  }
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
  {
    run.out.append(buffer, got);
  }
  run.status = pclose(pipe);
  return run;
}

TEST_P(HigherOrderModelTest, FesolvePrintsTheExactDisplacementOfEveryNode)
{
  const BarFile& bar = GetParam();
  const std::unique_ptr<CFEMProject1> project = Load(PathOf(bar));
  ASSERT_TRUE(project);
  const CommandOutput run = Execute(std::string(FESOLVE_PATH) + " " + PathOf(bar));
  ASSERT_EQ(run.status, 0);

  const std::string header =
      "    Number                  ux                  uy                  uz\n";
  const std::size_t at = run.out.find(header);
  ASSERT_NE(at, std::string::npos) << run.out;
  std::istringstream table(run.out.substr(at + header.size()));
  unsigned rows = 0;
  for (std::string line; std::getline(table, line); ++rows)
  {
    std::istringstream row(line);
    unsigned number = 0;
    double u[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(row >> number >> u[0] >> u[1] >> u[2]) << line;
    ASSERT_EQ(number, rows);
    ASSERT_LT(number, project->nodes.size());
    // The table has six significant digits.
    for (unsigned k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(u[k], Exact(*project->nodes[number], k), 1e-6 * kTip) << line;
    }
  }
  EXPECT_EQ(rows, bar.nodes);
}

#endif

INSTANTIATE_TEST_SUITE_P(Families, HigherOrderModelTest, ::testing::ValuesIn(kBars),
                         [](const ::testing::TestParamInfo<BarFile>& info)
                         { return std::string(info.param.family); });

} // namespace
