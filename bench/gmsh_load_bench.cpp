// Loads a large tetrahedral Gmsh mesh with the program's Gmsh creator, each load in a process
// of its own, alternately on glibc's plain heap and on its huge-page heap
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1), and prints both; then compares the plain loads with
// gmsh's own reader (gmsh.open of python3-gmsh) in wall time and peak resident memory. Targets
// that are missed are reported and do not fail the run; loads whose node and element counts
// differ do. The mesh is made by gmsh on first use and cached beside the program.
// Usage: gmsh_load_bench [mesh.msh]   GMSH_LOAD_ROUNDS (default 4) pairs of creator loads.
#include "fe/CFEMProject1.h"
#include "import/cKorvanProjectBuilder_GMSH.h"
#include "tests/support/FileTree.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const Python = "/usr/bin/python3";

// A 10 x 10 x 10 box meshed with tetrahedra of size 0.12: about 440,000 nodes and 2.6 million
// tetrahedra, 140 MB in MSH 2. Only the physical volume and its boundary are saved, so the
// file holds tetrahedra and triangles, the families the reader supports.
const char* const MakeMeshScript = R"(
import gmsh, sys
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
gmsh.model.add("box")
box = gmsh.model.occ.addBox(0, 0, 0, 10, 10, 10)
gmsh.model.occ.synchronize()
gmsh.model.addPhysicalGroup(3, [box], 1)
gmsh.model.addPhysicalGroup(2, [s[1] for s in gmsh.model.getEntities(2)], 2)
gmsh.option.setNumber("Mesh.CharacteristicLengthMin", 0.12)
gmsh.option.setNumber("Mesh.CharacteristicLengthMax", 0.12)
gmsh.model.mesh.generate(3)
gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)
gmsh.write(sys.argv[1])
gmsh.finalize()
)";

// Prints seconds, user and system processor seconds, peak resident kilobytes, resident
// kilobytes before the read, node and element counts.
const char* const GmshOpenScript = R"(
import gmsh, resource, sys, time
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
usage = resource.getrusage(resource.RUSAGE_SELF)
before = usage.ru_maxrss
start = time.perf_counter()
gmsh.open(sys.argv[1])
seconds = time.perf_counter() - start
after = resource.getrusage(resource.RUSAGE_SELF)
peak = after.ru_maxrss
nodes = len(gmsh.model.mesh.getNodes()[0])
elements = sum(len(tags) for tags in gmsh.model.mesh.getElements()[1])
print(seconds, after.ru_utime - usage.ru_utime, after.ru_stime - usage.ru_stime, peak, before,
      nodes, elements)
gmsh.finalize()
)";

struct LoadFigures
{
  double seconds = 0;
  // Processor time of the load, user and system.
  double userSeconds = 0;
  double systemSeconds = 0;
  long peakKB = 0;
  long baseKB = 0;
  long nodes = 0;
  long elements = 0;
};

std::string DirectoryOf(const std::string& path)
{
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool FileExists(const std::string& path)
{
  return std::ifstream(path).good();
}

// The Python scripts go in a fresh private folder: a fixed name in a shared /tmp may be a link
// another user planted, which writing would follow.
bool MakeMesh(const std::string& path)
{
  const FileTree folder(FileTree::Files{{"make_mesh.py", MakeMeshScript}});
  const int status = std::system(
      (std::string(Python) + " '" + folder.Root() + "/make_mesh.py' '" + path + "'").c_str());
  return status == 0 && FileExists(path);
}

rusage Usage()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage;
}

double Seconds(const timeval& t)
{
  return double(t.tv_sec) + 1e-6 * double(t.tv_usec);
}

// The figures of one load as the child processes print them.
LoadFigures ParseFigures(const std::string& output)
{
  LoadFigures figures;
  std::istringstream(output) >> figures.seconds >> figures.userSeconds >> figures.systemSeconds >>
      figures.peakKB >> figures.baseKB >> figures.nodes >> figures.elements;
  return figures;
}

// Child mode: one load with the creator, figures on standard output.
int LoadWithCreator(const std::string& path)
{
  // The reader's verdict banner would only clutter the figures.
  std::ostringstream verdict;
  std::streambuf* saved = std::cout.rdbuf(verdict.rdbuf());
  const rusage before = Usage();
  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
  const auto start = std::chrono::steady_clock::now();
  creator->LoadFromFile(path);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const rusage after = Usage();
  std::cout.rdbuf(saved);
  CFEMProject1* project = creator->GetProject();
  std::cout << seconds << " " << Seconds(after.ru_utime) - Seconds(before.ru_utime) << " "
            << Seconds(after.ru_stime) - Seconds(before.ru_stime) << " " << after.ru_maxrss << " "
            << before.ru_maxrss << " " << project->nodes.size() << " " << project->elements.size()
            << std::endl;
  // The process ends here; freeing three million objects would only add to the run time.
  std::_Exit(0);
}

// Each load runs in a process of its own, so that its peak memory is the load's alone. Returns
// false when the load did not run.
bool RunLoad(const std::string& environment, const std::string& command, LoadFigures& figures)
{
  FILE* pipe = popen((environment + " " + command).c_str(), "r");
  std::string output;
  char chunk[256];
  while (pipe != nullptr && fgets(chunk, sizeof chunk, pipe) != nullptr)
  {
    output += chunk;
  }
  if (pipe == nullptr || pclose(pipe) != 0)
  {
    std::cerr << "load failed: " << command << "\n" << output << std::endl;
    return false;
  }
  figures = ParseFigures(output);
  return true;
}

void PrintRow(const char* reader, const LoadFigures& f)
{
  std::printf("%-24s %7.3f s (user %6.3f s, system %6.3f s) %7.1f MB peak (%7.1f MB over "
              "start)  %ld nodes %ld elements\n",
              reader, f.seconds, f.userSeconds, f.systemSeconds, f.peakKB / 1024.0,
              (f.peakKB - f.baseKB) / 1024.0, f.nodes, f.elements);
  std::fflush(stdout);
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// The loads of one heap setting.
struct Series
{
  const char* name;
  std::string environment;
  std::vector<LoadFigures> loads;

  std::vector<double> Column(double LoadFigures::*field) const
  {
    std::vector<double> values;
    for (const LoadFigures& f : loads)
      values.push_back(f.*field);
    return values;
  }
  double MedianSeconds() const { return Median(Column(&LoadFigures::seconds)); }
  LoadFigures Fastest() const
  {
    return *std::min_element(loads.begin(), loads.end(),
                             [](const LoadFigures& a, const LoadFigures& b)
                             { return a.seconds < b.seconds; });
  }
  void PrintSummary() const
  {
    const std::vector<double> seconds = Column(&LoadFigures::seconds);
    long peak = 0;
    for (const LoadFigures& f : loads)
      peak = std::max(peak, f.peakKB);
    std::printf("%-24s wall min %.3f s, median %.3f s, max %.3f s; median user %.3f s, system "
                "%.3f s; peak %.1f MB\n",
                name, *std::min_element(seconds.begin(), seconds.end()), Median(seconds),
                *std::max_element(seconds.begin(), seconds.end()),
                Median(Column(&LoadFigures::userSeconds)),
                Median(Column(&LoadFigures::systemSeconds)), peak / 1024.0);
  }
};

const char* Verdict(bool met)
{
  return met ? "met" : "MISSED";
}

bool SameCounts(const LoadFigures& a, const LoadFigures& b)
{
  return a.nodes == b.nodes && a.elements == b.elements;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc == 3 && std::string(argv[1]) == "--load")
  {
    return LoadWithCreator(argv[2]);
  }
  const std::string self = argv[0];
  const std::string path = argc > 1 ? argv[1] : DirectoryOf(self) + "/gmsh_box_lc012.msh";
  const char* roundsText = std::getenv("GMSH_LOAD_ROUNDS");
  const int rounds = std::max(1, roundsText != nullptr ? std::atoi(roundsText) : 4);
  if (!FileExists(path))
  {
    std::cout << "making " << path << " with gmsh (a few minutes)..." << std::endl;
    if (!MakeMesh(path))
    {
      std::cerr << "gmsh could not make the mesh" << std::endl;
      return 1;
    }
  }
  std::cout << "mesh " << path << "; " << rounds
            << " rounds of creator loads, plain heap and huge-page heap in turn, so that a "
               "change of the machine's load falls on both"
            << std::endl;
  // Both settings are spelled out: the benchmark must not inherit a tunable from its caller.
  Series plain{"plain heap", "env -u GLIBC_TUNABLES", {}};
  Series huge{"huge-page heap", "env GLIBC_TUNABLES=glibc.malloc.hugetlb=1", {}};
  const std::string load = "'" + self + "' --load '" + path + "'";
  for (int round = 0; round < rounds; ++round)
  {
    for (Series* series : {&plain, &huge})
    {
      LoadFigures figures;
      if (!RunLoad(series->environment, load, figures))
        return 1;
      series->loads.push_back(figures);
      PrintRow((std::string(series->name) + " " + std::to_string(round + 1)).c_str(), figures);
    }
  }
  plain.PrintSummary();
  huge.PrintSummary();
  const double hugeRatio = huge.MedianSeconds() / plain.MedianSeconds();
  std::printf("huge-page heap against plain heap: median wall %.3f s against %.3f s (ratio "
              "%.3f): %s here\n",
              huge.MedianSeconds(), plain.MedianSeconds(), hugeRatio,
              hugeRatio < 1.0 ? "the huge-page heap is faster" : "the plain heap is faster");

  const FileTree scriptFolder(FileTree::Files{{"gmsh_open.py", GmshOpenScript}});
  const std::string gmshOpen =
      std::string(Python) + " '" + scriptFolder.Root() + "/gmsh_open.py' '" + path + "'";
  Series theirs{"gmsh 4.8 gmsh.open", plain.environment, {}};
  for (int i = 0; i < 2; ++i)
  {
    LoadFigures figures;
    const bool ran = RunLoad(theirs.environment, gmshOpen, figures);
    if (!ran)
      return 1;
    theirs.loads.push_back(figures);
  }
  const LoadFigures ours = plain.Fastest();
  LoadFigures gmsh = theirs.Fastest();
  for (const LoadFigures& f : theirs.loads)
    gmsh.peakKB = std::max(gmsh.peakKB, f.peakKB);
  long oursPeakKB = 0;
  for (const LoadFigures& f : plain.loads)
    oursPeakKB = std::max(oursPeakKB, f.peakKB);
  std::printf("-- plain heap, fastest of each, against gmsh's own reader (fastest of two)\n");
  PrintRow("Gmsh creator", ours);
  PrintRow("gmsh 4.8 gmsh.open", gmsh);
  // Absolute speed depends on the machine being quiet; the ratio less so, but gmsh's reader
  // and ours are not slowed alike by a busy machine.
  const double timeRatio = ours.seconds / gmsh.seconds;
  std::printf("target time ratio at most 0.2 (a quiet machine): %.3f: %s; processor time ratio "
              "%.3f\n",
              timeRatio, Verdict(timeRatio <= 0.2),
              (ours.userSeconds + ours.systemSeconds) / (gmsh.userSeconds + gmsh.systemSeconds));
  const double memoryRatio = double(oursPeakKB) / double(gmsh.peakKB);
  std::printf("target peak memory ratio below 1: %.3f: %s\n", memoryRatio,
              Verdict(memoryRatio < 1.0));

  bool counted = true;
  for (const Series* series : {&plain, &huge, &theirs})
    for (const LoadFigures& f : series->loads)
      counted = counted && SameCounts(f, gmsh);
  if (!counted)
  {
    std::printf("wrong result: the node and element counts differ between loads or from gmsh's\n");
    return 1;
  }
  return 0;
}
