// Reads a model with the project creator the window uses for its file type, optionally prints a
// one-line summary, and solves it as the window does when it carries an equation.

#include "fe/CFEMProject1.h"
#include "fe/CFE_Equation.h"
#include "fe/CFiniteElement.h"
#include "fe/CLargeMatrix.h"
#include "fe/CMatrixArena.h"
#include "fe/CNode.h"
#include "fe/CSkyLineCholesky.h"
#include "fe/CWorkerThreads.h"
#include "fe/FailureText.h"
#include "fe/InputFile.h"
#include "fe/MessageText.h"
#include "fe/SolveMemory.h"
#include "import/CFEMProjectCreator.h"
#include "import/CreateFileCreator.h"
#include "tools/StandardOutputCheck.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <set>
#include <string>

namespace
{

struct Options
{
  std::string format = "native";
  bool summary = false;
  bool timings = false;
  unsigned threads = 0;
  std::string file;
};

const char* const Usage =
    "usage: fesolve [--format native|gmsh|patran] [--summary] [--timings] [--threads N] FILE\n";
const char* const Help =
    "Reads a model with the window's reader for its format and, when it carries an equation\n"
    "(native models), solves it and writes the nodal displacements to standard output.\n"
    "  --format F    the reader: native (the default), gmsh or patran\n"
    "  --summary     one line of counts and bounds before the results\n"
    "  --timings     seconds per stage, threads and peak memory, on standard error\n"
    "  --threads N   decompose on at most N threads (1 to 1024; default: all processors)\n"
    "  -h, --help    this text\n"
    "FILE may be a regular file, a FIFO or standard input (/dev/stdin).\n";
// The most threads --threads takes; the solver uses no more than the processors it may run on.
constexpr unsigned MaxThreads = 1024;
const std::string ThreadRange =
    "fesolve: --threads takes a whole number from 1 to " + std::to_string(MaxThreads) + "\n";

// A whole number of threads from 1 to MaxThreads.
bool ParseThreadCount(const std::string& text, unsigned& count)
{
  // A text of more digits than MaxThreads is out of range, and a long one would overflow stoul.
  if (text.empty() || text.size() > std::to_string(MaxThreads).size() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
  {
    return false;
  }
  count = unsigned(std::stoul(text));
  return count >= 1 && count <= MaxThreads;
}

enum class Parsed
{
  Run,
  Help, // the usage was asked for and written
  Error // the command line is not understood; why was written, with the usage
};

// Reads the command line from left to right; the first thing not understood ends it, and so does
// a request for help.
Parsed ParseOptions(int argc, char** argv, Options& options, StandardOutputCheck& output)
{
  const auto refuse = [](const std::string& why)
  {
    std::cerr << why << Usage;
    return Parsed::Error;
  };
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--format" || arg == "--threads";
    if (takesValue && i + 1 == argc)
    {
      return refuse("fesolve: " + arg + " needs a value\n");
    }
    if (arg == "--help" || arg == "-h")
    {
      output.Writing("the help");
      std::cout << Usage << Help;
      return Parsed::Help;
    }
    if (arg == "--format")
    {
      options.format = argv[++i];
      if (options.format != "native" && options.format != "gmsh" && options.format != "patran")
      {
        return refuse("fesolve: --format takes native, gmsh or patran, not '" + options.format +
                      "'\n");
      }
    }
    else if (arg == "--summary")
    {
      options.summary = true;
    }
    else if (arg == "--timings")
    {
      options.timings = true;
    }
    else if (arg == "--threads")
    {
      if (!ParseThreadCount(argv[++i], options.threads))
      {
        return refuse(ThreadRange);
      }
    }
    else if (!arg.empty() && arg[0] == '-')
    {
      return refuse("fesolve: unknown option '" + arg + "'\n");
    }
    else if (!options.file.empty())
    {
      return refuse("fesolve: one FILE only, but '" + options.file + "' and '" + arg +
                    "' were given\n");
    }
    else
    {
      options.file = arg;
    }
  }
  if (options.file.empty())
  {
    return refuse("fesolve: no FILE given\n");
  }
  return Parsed::Run;
}

// The window's file type for the format named on the command line.
int FileTypeOf(const std::string& format)
{
  if (format == "gmsh")
  {
    return GmshFileType;
  }
  if (format == "patran")
  {
    return PatranFileType;
  }
  return NativeFileType;
}

std::unique_ptr<CFEMProject1> Load(const Options& options)
{
  std::unique_ptr<CFEMProjectFileCreator> creator(CreateFileCreator(FileTypeOf(options.format)));
  // A model may come through a pipe (fesolve <(zcat model.txt.gz), fesolve /dev/stdin).
  LoadModelFile(*creator, options.file, FileTypeOf(options.format), InputKinds::FilesAndPipes);
  // What the reader dropped is said, but the model that was read is still solved.
  for (const std::string& warning : creator->GetWarnings())
  {
    std::cerr << warning << std::endl;
  }
  return std::unique_ptr<CFEMProject1>(creator->GetProject());
}

// The materials of the project's table and those its elements carry, each once: a neutral
// file's materials are its elements' alone.
std::size_t MaterialCount(const CFEMProject1& project)
{
  std::set<const CMaterial*> materials;
  for (const auto& entry : project.materials)
  {
    materials.insert(entry.second);
  }
  for (const CFiniteElement* element : project.elements)
  {
    if (element->material != nullptr)
    {
      materials.insert(element->material);
    }
  }
  return materials.size();
}

void PrintSummary(const CFEMProject1& project)
{
  double low[3] = {0.0, 0.0, 0.0};
  double high[3] = {0.0, 0.0, 0.0};
  // A model without nodes has no extent; its bounds read as zeros.
  for (std::size_t i = 0; i < project.nodes.size(); ++i)
  {
    for (unsigned k = 0; k < 3; ++k)
    {
      const double x = project.nodes[i]->coordinates(k, 0);
      if (i == 0 || x < low[k])
      {
        low[k] = x;
      }
      if (i == 0 || x > high[k])
      {
        high[k] = x;
      }
    }
  }
  std::cout << "nodes=" << project.nodes.size() << " elements=" << project.elements.size()
            << " materials=" << MaterialCount(project) << " nodefields=" << project.nodeData.size()
            << " elementfields=" << project.elementData.size()
            << " equations=" << project.equations.size() << " bounds=" << low[0] << ',' << high[0]
            << ',' << low[1] << ',' << high[1] << ',' << low[2] << ',' << high[2] << std::endl;
}

double PeakMegabytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

double Seconds(std::chrono::steady_clock::duration d)
{
  return std::chrono::duration<double>(d).count();
}

// Wall-clock seconds per stage: read, assembly (what remains of the solve), decomposition and
// substitution; beside them the solver's own stopwatches, whose processor clock sums all threads
// and whose calendar time counts whole seconds; and the threads that decomposed (0 without a
// decomposition), which may be fewer than asked: no more than the processors, nor than the work
// needs.
void PrintTimings(double read, double solve, const CFEMProject1& project)
{
  double decomposition = 0.0;
  double substitution = 0.0;
  double decompositionClock = 0.0;
  double substitutionClock = 0.0;
  double decompositionCalendar = 0.0;
  double substitutionCalendar = 0.0;
  double skylineMegabytes = 0.0;
  unsigned threads = 0;
  if (!project.solvers.empty())
  {
    const CLargeMatrix& matrix = *project.solvers.front();
    if (const auto* cholesky = dynamic_cast<const CSkyLineCholesky*>(&matrix))
      threads = cholesky->GetThreadsUsed();
    decomposition = matrix.GetDecompositionWallSeconds();
    substitution = matrix.GetSolutionWallSeconds();
    decompositionClock = double(matrix.GetDecompositionTimer().elapsedTicks) / CLOCKS_PER_SEC;
    substitutionClock = double(matrix.GetSolutionTimer().elapsedTicks) / CLOCKS_PER_SEC;
    decompositionCalendar = matrix.GetDecompositionTimer().elapsedSeconds;
    substitutionCalendar = matrix.GetSolutionTimer().elapsedSeconds;
    skylineMegabytes =
        double(SkylineBytes(matrix.GetSize(), std::uint64_t(std::max(0, matrix.GetNNZ())))) /
        (1024.0 * 1024.0);
  }
  const double assembly = solve > 0.0 ? std::max(0.0, solve - decomposition - substitution) : 0.0;
  std::cerr << "read=" << read << "s assembly=" << assembly << "s decomposition=" << decomposition
            << "s substitution=" << substitution << "s threads=" << threads
            << " decomposition_clock=" << decompositionClock
            << "s decomposition_calendar=" << decompositionCalendar
            << "s substitution_clock=" << substitutionClock
            << "s substitution_calendar=" << substitutionCalendar
            << "s peak_memory=" << PeakMegabytes() << "MB skyline=" << skylineMegabytes << "MB"
            << std::endl;
}

// What fesolve is doing, as a failure names it.
enum class Stage
{
  Starting,
  Reading,
  Summarising,
  Solving,
  WritingResults,
  WritingTimings
};

// The window's words for the failure, naming the model: the window shows which model failed,
// fesolve has only its line on standard error.
std::string FailureMessage(const std::exception& error, Stage stage, const std::string& file)
{
  const std::string model = "the model " + QuoteFileName(file);
  const auto* matrix = dynamic_cast<const MatrixOutOfMemory*>(&error);
  switch (stage)
  {
  case Stage::Starting:
    break;
  case Stage::Reading:
    if (matrix != nullptr)
    {
      return OpenOutOfMemoryText(file, *matrix);
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
    {
      return OpenOutOfMemoryText(file);
    }
    return FailureText(error, "The model " + QuoteFileName(file) + " could not be opened");
  case Stage::Summarising:
    return FailureText(error, "The summary of " + model + " could not be written");
  case Stage::Solving:
    if (matrix != nullptr)
    {
      return SolveOutOfMemoryMessage(*matrix, file);
    }
    return FailureText(error, "The model " + QuoteFileName(file) + " could not be solved");
  case Stage::WritingResults:
    return FailureText(error, "The displacements of " + model + " could not be written");
  case Stage::WritingTimings:
    return FailureText(error, "The timings of " + model + " could not be written");
  }
  return FailureText(error, "fesolve could not start");
}

void SayFailure(const std::exception& error, Stage stage, const std::string& file)
{
  try
  {
    std::cerr << FailureMessage(error, stage, file) << std::endl;
  }
  catch (const std::bad_alloc&)
  {
    // What the run held is gone by now; this is for memory taken by something else meanwhile.
    std::fputs("fesolve: the memory ran out, leaving too little to say where\n", stderr);
  }
}

// Reads, summarises and solves as the options say; the exit status.
int Run(int argc, char** argv, StandardOutputCheck& output)
{
  Options options;
  Stage stage = Stage::Starting;
  try
  {
    switch (ParseOptions(argc, argv, options, output))
    {
    case Parsed::Help:
      return 0;
    case Parsed::Error:
      return 2;
    case Parsed::Run:
      break;
    }
    CMatrixArena::Initialize();
    CWorkerThreads::SetLimit(options.threads);
    stage = Stage::Reading;
    output.Writing("the reader's progress");
    const auto readStart = std::chrono::steady_clock::now();
    std::unique_ptr<CFEMProject1> project = Load(options);
    const double read = Seconds(std::chrono::steady_clock::now() - readStart);
    if (options.summary)
    {
      stage = Stage::Summarising;
      output.Writing("the summary");
      PrintSummary(*project);
    }
    double solve = 0.0;
    if (!project->equations.empty())
    {
      stage = Stage::Solving;
      output.Writing("the solver's progress");
      const auto solveStart = std::chrono::steady_clock::now();
      project->Solve();
      solve = Seconds(std::chrono::steady_clock::now() - solveStart);
      stage = Stage::WritingResults;
      output.Writing("the nodal displacements");
      project->equations.front()->PrintResults(std::cout);
      std::cout.flush();
    }
    else
    {
      // Mesh and neutral files carry no equation. Said on standard error beside the warnings, so
      // that standard output keeps only the reader's text, the summary and the results.
      std::cout.flush();
      std::cerr << "fesolve: nothing was solved: the model carries no equation (only native "
                   "models do)"
                << (options.summary ? "" : "; --summary shows what was read") << std::endl;
    }
    if (options.timings)
    {
      stage = Stage::WritingTimings;
      PrintTimings(read, solve, *project);
    }
  }
  // The project, and what its reader held, are gone before a handler runs: the message has the
  // room that ran out.
  catch (const std::exception& error)
  {
    std::cout.flush();
    SayFailure(error, stage, options.file);
    return 1;
  }
  catch (...)
  {
    std::cout.flush();
    std::cerr << "fesolve: unknown error" << std::endl;
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  StandardOutputCheck output;
  const int status = Run(argc, argv, output);
  // Checked after the last write and flush: until then a failure may wait in a buffer.
  const std::string lost = output.Finish();
  if (!lost.empty())
  {
    std::cerr << lost << std::endl;
    return 1;
  }
  return status;
}
