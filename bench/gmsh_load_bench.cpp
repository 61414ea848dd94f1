// Loads a large tetrahedral Gmsh mesh with the program's Gmsh creator and with gmsh's own
// reader (gmsh.open of python3-gmsh), each in a process of its own, and compares wall time
// and peak resident memory. The mesh is made by gmsh on first use and cached beside the
// program. Usage: gmsh_load_bench [mesh.msh]
#include "fe/CFEMProject1.h"
#include "import/cKorvanProjectBuilder_GMSH.h"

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

bool MakeMesh(const std::string& path)
{
  const std::string scriptPath = "/tmp/korvan_gmsh_mesh_" + std::to_string(getpid()) + ".py";
  std::ofstream(scriptPath) << MakeMeshScript;
  const int status =
      std::system((std::string(Python) + " " + scriptPath + " '" + path + "'").c_str());
  std::remove(scriptPath.c_str());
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

// Each load runs in a process of its own, so that its peak memory is the load's alone.
LoadFigures RunLoad(const std::string& environment, const std::string& command)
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
    std::exit(1);
  }
  return ParseFigures(output);
}

void PrintRow(const char* reader, const LoadFigures& f)
{
  std::printf("%-20s %7.3f s (user %6.3f s, system %6.3f s) %7.1f MB peak (%7.1f MB over "
              "start)  %ld nodes %ld elements\n",
              reader, f.seconds, f.userSeconds, f.systemSeconds, f.peakKB / 1024.0,
              (f.peakKB - f.baseKB) / 1024.0, f.nodes, f.elements);
}

// The faster of two loads (the machine may be busy), with the larger peak.
LoadFigures BestOfTwo(const std::string& environment, const std::string& command)
{
  LoadFigures first = RunLoad(environment, command);
  const LoadFigures second = RunLoad(environment, command);
  LoadFigures best = second.seconds < first.seconds ? second : first;
  best.peakKB = std::max(first.peakKB, second.peakKB);
  return best;
}

bool Compare(const char* setting, const std::string& environment, const std::string& self,
             const std::string& path)
{
  const std::string scriptPath = "/tmp/korvan_gmsh_open_" + std::to_string(getpid()) + ".py";
  std::ofstream(scriptPath) << GmshOpenScript;
  const LoadFigures ours = BestOfTwo(environment, "'" + self + "' --load '" + path + "'");
  const LoadFigures theirs =
      BestOfTwo(environment, std::string(Python) + " " + scriptPath + " '" + path + "'");
  std::remove(scriptPath.c_str());
  std::printf("-- %s\n", setting);
  PrintRow("Gmsh creator", ours);
  PrintRow("gmsh 4.8 gmsh.open", theirs);
  const double timeRatio = ours.seconds / theirs.seconds;
  std::printf("time ratio %.3f (target at most 0.2): %s; processor time ratio %.3f\n", timeRatio,
              timeRatio <= 0.2 ? "met" : "MISSED",
              (ours.userSeconds + ours.systemSeconds) /
                  (theirs.userSeconds + theirs.systemSeconds));
  std::printf("peak memory ratio %.3f (target below 1): %s\n",
              double(ours.peakKB) / double(theirs.peakKB),
              ours.peakKB < theirs.peakKB ? "met" : "MISSED");
  if (ours.nodes != theirs.nodes || ours.elements != theirs.elements)
  {
    std::printf("counts differ from gmsh's\n");
    return false;
  }
  return true;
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
  if (!FileExists(path))
  {
    std::cout << "making " << path << " with gmsh (a few minutes)..." << std::endl;
    if (!MakeMesh(path))
    {
      std::cerr << "gmsh could not make the mesh" << std::endl;
      return 1;
    }
  }
  std::cout << "mesh " << path << " (best of two loads each)" << std::endl;
  // First-touch page faults dominate both loads on some virtual machines; the second setting
  // lets glibc's allocator use transparent huge pages, for both readers alike.
  const bool plain = Compare("default allocator", "", self, path);
  const bool huge = Compare("GLIBC_TUNABLES=glibc.malloc.hugetlb=1",
                            "GLIBC_TUNABLES=glibc.malloc.hugetlb=1", self, path);
  return plain && huge ? 0 : 1;
}
