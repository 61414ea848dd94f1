// Times the FE scene on a large tetrahedral Gmsh mesh with a one-component node field: the load
// with the program's Gmsh creator, SetFemProject up to the first rendered frame, and re-renders
// after camera turns, offscreen at 1280 x 1024, with the peak resident memory; then the time of
// each pipeline stage in further full executions, with the scene's own threaded filters and with
// the VTK paths they can switch back to, side by side, and a table of re-render times with each
// prop hidden in turn. The mesh (a 10 x 10 x 10 box, characteristic length 0.12, about 2.6
// million tetrahedra) is made by gmsh on first use and cached beside the program. Run under a
// display (xvfb-run). Its targets are absolute times: a miss is a line of the output, and only a
// mesh that cannot be made or read fails the run.
// Usage: scene_render_bench [mesh.msh]
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/Filters/cVtkBoundarySurfaceFilter.h"
#include "Vtk/Filters/cVtkLinearContourFilter.h"
#include "Vtk/VtkFemData/CvtkFEMProjectSource.h"
#include "Vtk/cScalarField.h"
#include "Vtk/cVtkContours.h"
#include "Vtk/cVtkFemViewObject.h"
#include "Vtk/cVtkSurfaceContours.h"
#include "fe/CDataField.h"
#include "fe/CFEMProject1.h"
#include "fe/CNode.h"
#include "import/cKorvanProjectBuilder_GMSH.h"
#include <vtkDoubleArray.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <vtkActor.h>
#include <vtkBandedPolyDataContourFilter.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkContourFilter.h>
#include <vtkDataSet.h>
#include <vtkDataSetSurfaceFilter.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace
{

const char* const MeshGeometry = R"(SetFactory("OpenCASCADE");
Box(1) = {0, 0, 0, 10, 10, 10};
Physical Volume(1) = {1};
Physical Surface(2) = {1, 2, 3, 4, 5, 6};
Mesh.CharacteristicLengthMin = 0.12;
Mesh.CharacteristicLengthMax = 0.12;
)";

const int Width = 1280;
const int Height = 1024;
const int Turns = 11;
// Re-renders per row of the table of frame times with one prop hidden.
const int TableTurns = 5;
// Full executions of each filter path in the comparison of own and VTK paths.
const int Rounds = 3;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double PeakMB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

double CurrentMB()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.rfind("VmRSS:", 0) == 0)
    {
      return std::atof(line.c_str() + 6) / 1024.0;
    }
  }
  return 0.0;
}

std::string DefaultMeshPath(const char* program)
{
  std::string directory(program);
  const auto slash = directory.find_last_of('/');
  directory = slash == std::string::npos ? std::string(".") : directory.substr(0, slash);
  // The load benchmark's box, made by whichever of the two runs first.
  return directory + "/gmsh_box_lc012.msh";
}

bool MakeMesh(const std::string& path)
{
  const std::string geometry = path + ".geo";
  std::ofstream(geometry) << MeshGeometry;
  std::cout << "making " << path << " with gmsh (a few minutes)..." << std::endl;
  const std::string command =
      "gmsh '" + geometry + "' -3 -format msh2 -v 1 -o '" + path + "' > /dev/null";
  const int status = std::system(command.c_str());
  std::remove(geometry.c_str());
  return status == 0 && std::ifstream(path).good();
}

// The distance from the box centre: smooth, so the contours are closed shells.
void AddDistanceField(CFEMProject1& project)
{
  auto* field = new CDataField(static_cast<int>(project.nodes.size()), 1);
  field->name = "distance";
  for (std::size_t i = 0; i < project.nodes.size(); ++i)
  {
    const CDenseMatrix& c = project.nodes[i]->coordinates;
    const double dx = c(0, 0) - 5.0;
    const double dy = c(1, 0) - 5.0;
    const double dz = c(2, 0) - 5.0;
    field->values[i] = {std::sqrt(dx * dx + dy * dy + dz * dz)};
  }
  project.nodeData.push_back(field);
}

// Adds up the time each observed algorithm spends executing, from its start to its end event.
class StageTimes
{
public:
  void Observe(vtkAlgorithm* algorithm, const std::string& name)
  {
    stages.push_back({name, 0.0, {}});
    auto callback = vtkSmartPointer<vtkCallbackCommand>::New();
    callback->SetClientData(&stages.back());
    callback->SetCallback(
        [](vtkObject*, unsigned long event, void* clientData, void*)
        {
          auto* stage = static_cast<Stage*>(clientData);
          if (event == vtkCommand::StartEvent)
            stage->started = Clock::now();
          else
            stage->seconds += Since(stage->started);
        });
    algorithm->AddObserver(vtkCommand::StartEvent, callback);
    algorithm->AddObserver(vtkCommand::EndEvent, callback);
  }

  void Reset()
  {
    for (Stage& stage : stages)
      stage.seconds = 0.0;
  }

  void Print() const
  {
    std::printf("  of which");
    for (const Stage& stage : stages)
      std::printf("  %s %.3f", stage.name.c_str(), stage.seconds);
    std::printf(" s\n");
  }

  double Seconds(const std::string& name) const
  {
    for (const Stage& stage : stages)
      if (stage.name == name)
        return stage.seconds;
    return 0.0;
  }

private:
  struct Stage
  {
    std::string name;
    double seconds;
    Clock::time_point started;
  };
  // The callbacks point at their stages, which a deque never moves.
  std::deque<Stage> stages;
};

double CpuSeconds(int who)
{
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// A frame's wall time and the processor time it took, on all threads (llvmpipe rasterises on
// its own threads) and on this one (VTK, the driver and Mesa's vertex stages). On a busy
// machine the processor times say more about the work than the wall time does.
struct Frame
{
  double wall = 0.0;
  double cpu = 0.0;
  double mainCpu = 0.0;
};

// One camera turn and a frame.
Frame TurnAndRender(vtkRenderWindow* window, vtkCamera* camera)
{
  camera->Azimuth(30.0);
  camera->Elevation(5.0);
  camera->OrthogonalizeViewUp();
  const double cpu = CpuSeconds(RUSAGE_SELF);
  const double mainCpu = CpuSeconds(RUSAGE_THREAD);
  const auto start = Clock::now();
  window->Render();
  Frame frame;
  frame.wall = Since(start);
  frame.cpu = CpuSeconds(RUSAGE_SELF) - cpu;
  frame.mainCpu = CpuSeconds(RUSAGE_THREAD) - mainCpu;
  return frame;
}

// The median of each figure on its own.
Frame MedianTurn(vtkRenderWindow* window, vtkCamera* camera, int count)
{
  std::vector<double> wall, cpu, mainCpu;
  for (int i = 0; i < count; ++i)
  {
    const Frame frame = TurnAndRender(window, camera);
    wall.push_back(frame.wall);
    cpu.push_back(frame.cpu);
    mainCpu.push_back(frame.mainCpu);
  }
  for (auto* times : {&wall, &cpu, &mainCpu})
    std::sort(times->begin(), times->end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2], mainCpu[mainCpu.size() / 2]};
}

void PrintRow(const std::string& label, const Frame& frame, const Frame& all, const char* size)
{
  std::printf("  %-28s %7.3f %7.3f %7.3f   %7.3f %7.3f %7.3f   %s\n", label.c_str(), frame.wall,
              frame.cpu, frame.mainCpu, all.wall - frame.wall, all.cpu - frame.cpu,
              all.mainCpu - frame.mainCpu, size);
}

// Where a re-render's time goes: the median frame with each visible prop hidden in turn, and
// with all of them hidden (what is left is clearing and the window's own passes). The camera
// keeps turning, so every row sees the same sequence of views on average.
void PrintPropTable(new_version::CVTKFemProjScene& scene, vtkRenderWindow* window)
{
  vtkRenderer* renderer = scene.GetRenderer();
  vtkCamera* camera = renderer->GetActiveCamera();
  std::vector<vtkProp*> props;
  vtkPropCollection* collection = renderer->GetViewProps();
  collection->InitTraversal();
  while (vtkProp* prop = collection->GetNextProp())
  {
    if (prop->GetVisibility())
      props.push_back(prop);
  }
  const Frame all = MedianTurn(window, camera, TableTurns);
  std::printf("re-render by prop, medians of %d turns, s: the frame with the prop hidden, and what "
              "hiding it saved\n",
              TableTurns);
  std::printf("  %-28s %7s %7s %7s   %7s %7s %7s   %s\n", "hidden", "wall", "cpu", "main", "wall",
              "cpu", "main", "input drawn");
  PrintRow("nothing", all, all, "");
  for (vtkProp* prop : props)
  {
    const std::string* name = scene.GetObjectName(prop);
    const std::string label =
        name && !name->empty() ? *name : std::string("(") + prop->GetClassName() + ")";
    char size[96] = "";
    if (auto* actor = vtkActor::SafeDownCast(prop))
    {
      if (vtkDataSet* input = actor->GetMapper() ? actor->GetMapper()->GetInput() : nullptr)
        std::snprintf(size, sizeof size, "%lld points, %lld cells",
                      static_cast<long long>(input->GetNumberOfPoints()),
                      static_cast<long long>(input->GetNumberOfCells()));
    }
    prop->VisibilityOff();
    const Frame without = MedianTurn(window, camera, TableTurns);
    prop->VisibilityOn();
    PrintRow(label, without, all, size);
  }
  for (vtkProp* prop : props)
    prop->VisibilityOff();
  const Frame none = MedianTurn(window, camera, TableTurns);
  for (vtkProp* prop : props)
    prop->VisibilityOn();
  PrintRow("all", none, all, "");
}

// Which of the scene's own filters run and which are switched back to VTK's path.
struct FilterPaths
{
  const char* name;
  bool stockSurface;
  bool stockContours;
};

const FilterPaths OwnPaths{"own", false, false};
const FilterPaths StockPaths{"stock", true, true};

void UsePaths(cVtkFemViewObject* view, const FilterPaths& paths)
{
  cVtkBoundarySurfaceFilter::SafeDownCast(view->GetSurfaceFilter())
      ->SetStockProcessing(paths.stockSurface);
  auto* contours = cVtkLinearContourFilter::SafeDownCast(
      view->GetScalarField()->GetContours()->GetContourFilter());
  contours->SetStockProcessing(paths.stockContours);
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
  const std::string path = argc > 1 ? argv[1] : DefaultMeshPath(argv[0]);
  if (!std::ifstream(path).good() && !MakeMesh(path))
  {
    std::cerr << "no mesh at " << path << " and gmsh could not make one" << std::endl;
    return 1;
  }
  std::cout << "mesh " << path << std::endl;

  const double startMB = CurrentMB();
  auto start = Clock::now();
  std::unique_ptr<cKorvanProjectBuilder_GMSH> creator(CreateProjectBuilder_GMSH());
  {
    // The reader's verdict would only clutter the figures.
    std::ostringstream verdict;
    std::streambuf* saved = std::cout.rdbuf(verdict.rdbuf());
    creator->LoadFromFile(path);
    std::cout.rdbuf(saved);
  }
  std::unique_ptr<CFEMProject1> project(creator->GetProject());
  const double loadSeconds = Since(start);
  const double loadedMB = CurrentMB();
  AddDistanceField(*project);
  std::printf("load               %8.3f s   %zu nodes, %zu elements, %.1f MB resident\n",
              loadSeconds, project->nodes.size(), project->elements.size(), loadedMB);

  vtkNew<vtkRenderWindow> window;
  window->SetOffScreenRendering(1);
  window->SetSize(Width, Height);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  auto scene = std::make_unique<new_version::CVTKFemProjScene>();
  scene->SetRenderWindow(window);
  // The GL context and fonts are made once per program, not per project.
  window->Render();

  start = Clock::now();
  scene->SetFemProject(project.get());
  const double setSeconds = Since(start);
  window->Render();
  const double firstFrameSeconds = Since(start);
  const double sceneMB = CurrentMB();
  const double firstFramePeakMB = PeakMB();

  std::vector<double> turns;
  vtkCamera* camera = scene->GetRenderer()->GetActiveCamera();
  std::vector<double> turnCpu;
  for (int i = 0; i < Turns; ++i)
  {
    const Frame frame = TurnAndRender(window, camera);
    turns.push_back(frame.wall);
    turnCpu.push_back(frame.cpu);
  }
  std::printf("turns             ");
  for (double t : turns)
  {
    std::printf(" %.3f", t);
  }
  std::printf(" s\n");
  std::sort(turns.begin(), turns.end());
  std::sort(turnCpu.begin(), turnCpu.end());

  // The scalar field's filters exist only once a project is set: the stages are timed in a
  // second execution of the whole pipeline, after the grid source is modified.
  StageTimes stages;
  cVtkFemViewObject* view = scene->GetFemView();
  cScalarField* field = view->GetScalarField();
  stages.Observe(view->GetSource(), "grid");
  stages.Observe(view->GetSurfaceFilter(), "surface");
  stages.Observe(field->GetContours()->GetContourFilter(), "contours");
  stages.Observe(field->GetSurfaceContours()->GetSurfaceFilter(), "surface-copy");
  stages.Observe(field->GetSurfaceContours()->GetBandFilter(), "bands");
  view->GetSource()->Modified();
  start = Clock::now();
  window->Render();
  const double againSeconds = Since(start);

  std::printf("SetFemProject      %8.3f s   (grid build and camera reset)\n", setSeconds);
  std::printf("first frame        %8.3f s   from SetFemProject, %d x %d offscreen\n",
              firstFrameSeconds, Width, Height);
  std::printf("re-execution       %8.3f s   of the whole pipeline and a frame\n", againSeconds);
  stages.Print();
  std::printf("re-render (turn)   %8.3f s   median of %d, fastest %.3f s, slowest %.3f s\n",
              turns[Turns / 2], Turns, turns.front(), turns.back());
  std::printf("re-render cpu      %8.3f s   median processor time of a turn on all threads\n",
              turnCpu[Turns / 2]);
  std::printf("memory             %8.1f MB peak resident up to the first frame (%.1f MB with the "
              "re-execution); %.1f MB at start, %.1f MB after load, %.1f MB with the scene\n",
              firstFramePeakMB, PeakMB(), startMB, loadedMB, sceneMB);
  PrintPropTable(*scene, window);
  const bool firstOk = firstFrameSeconds < loadSeconds;
  const bool turnOk = turns.back() < 0.5;
  const bool medianOk = turns[Turns / 2] <= 0.08;

  // Each own filter beside the VTK path it can switch back to, in full executions of the
  // pipeline that take the paths in turn; medians of the rounds.
  const FilterPaths* const paths[] = {&OwnPaths, &StockPaths};
  const char* const stageNames[] = {"grid", "surface", "contours", "surface-copy", "bands"};
  std::vector<double> stageSeconds[2][5];
  std::vector<double> frameSeconds[2];
  for (int round = 0; round < Rounds; ++round)
  {
    for (int p = 0; p < 2; ++p)
    {
      UsePaths(view, *paths[p]);
      stages.Reset();
      view->GetSource()->Modified();
      start = Clock::now();
      window->Render();
      frameSeconds[p].push_back(Since(start));
      for (int k = 0; k < 5; ++k)
        stageSeconds[p][k].push_back(stages.Seconds(stageNames[k]));
    }
  }
  UsePaths(view, OwnPaths);
  std::printf("filter paths, full execution and a frame, median of %d:\n", Rounds);
  for (int p = 0; p < 2; ++p)
  {
    std::printf("  %-16s %7.3f s  of which", paths[p]->name, Median(frameSeconds[p]));
    for (int k = 0; k < 5; ++k)
      std::printf("  %s %.3f", stageNames[k], Median(stageSeconds[p][k]));
    std::printf(" s\n");
  }
  // A stage's share is of the first frame as it would be with the stock path in it: an own path
  // earns its keep at twice the speed on a stage of at least a tenth of that frame.
  const struct
  {
    const char* stage;
    int stageIndex;
  } rows[] = {{"surface (vtkGeometryFilter)", 1}, {"contours (vtkContourFilter)", 2}};
  std::printf("%-30s %8s %8s %7s %7s  %s\n", "stage (stock path)", "stock s", "own s", "ratio",
              "share", "own path earns its keep");
  for (const auto& row : rows)
  {
    const double stock = Median(stageSeconds[1][row.stageIndex]);
    const double own = Median(stageSeconds[0][row.stageIndex]);
    const double share = stock / (firstFrameSeconds - own + stock);
    const double ratio = own > 0 ? stock / own : 0.0;
    std::printf("%-30s %8.3f %8.3f %6.1fx %6.1f%%  %s\n", row.stage, stock, own, ratio,
                100.0 * share, ratio >= 2.0 && share >= 0.1 ? "yes" : "no");
  }
  std::printf("  (share: of the first frame as it would be with the stock path in it)\n");

  // Targets judge absolute times of a quiet machine: a miss is reported, and the run goes on.
  std::printf("target first frame under the load time: %.3f s against %.3f s: %s\n",
              firstFrameSeconds, loadSeconds, firstOk ? "met" : "MISSED");
  std::printf("target slowest re-render under 0.5 s: %.3f s: %s\n", turns.back(),
              turnOk ? "met" : "MISSED");
  std::printf("target re-render median at most 0.08 s: %.3f s: %s\n", turns[Turns / 2],
              medianOk ? "met" : "MISSED");
  std::fflush(stdout);
  // Freeing three million objects would only add to the run time.
  std::_Exit(0);
}
