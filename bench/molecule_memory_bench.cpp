// Measures what the spheres of a molecule load cost: for a square lattice of atoms it loads them
// into the FE scene, renders once offscreen, and reports per atom the size of the glyph output
// (vtkDataObject::GetActualMemorySize), the growth of the resident memory and of its peak across
// the load and the first render (glyphs, mapper buffers and the driver's copies), and the scene's
// own estimate, by which it refuses loads beyond the memory budget. Exits 1 when the estimate falls
// short of the peak growth of a large load. Run under a display (xvfb-run).
// Usage: molecule_memory_bench [atoms ...]   (default 20000 100000)
#include "Vtk/CVTKFemProjScene.h"
#include "Vtk/VtkMolecule/MoleculeSpheres.h"
#include "Vtk/cVtkGlyph3D.h"
#include "fe/CMemoryBudget.h"
#include "import/baseMolecularModel.h"

#include <vtkGlyph3D.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Resident bytes now (not the peak), from the second field of /proc/self/statm.
double ResidentBytes()
{
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The peak resident bytes so far, VmHWM of /proc/self/status.
double PeakBytes()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.rfind("VmHWM:", 0) == 0)
    {
      return std::strtod(line.c_str() + 6, nullptr) * 1024.0;
    }
  }
  return 0.0;
}

// From this many atoms on, the fixed cost of the first render (shaders, the driver's own
// buffers) is small beside the spheres, and the estimate must cover the peak growth.
const std::size_t CheckedFrom = 100000;

// Whether the estimate covers what the load took.
bool Measure(std::size_t atoms)
{
  GLW::baseMolecularModel model;
  const std::size_t side = std::size_t(std::ceil(std::sqrt(double(atoms))));
  model.atoms.reserve(atoms);
  for (std::size_t i = 0; i < atoms; ++i)
  {
    GLW::atom atom;
    atom.x = 3.0 * double(i % side);
    atom.y = 3.0 * double(i / side);
    model.atoms.push_back(atom);
  }

  vtkNew<vtkRenderWindow> window;
  window->SetOffScreenRendering(1);
  window->SetSize(800, 600);
  new_version::CVTKFemProjScene scene;
  scene.SetRenderWindow(window);
  window->Render();
  const double before = ResidentBytes();
  const double peakBefore = PeakBytes();

  scene.LoadMolecules(&model);
  window->Render();
  const double after = ResidentBytes();
  const double peakAfter = PeakBytes();
  vtkPolyData* glyphs = scene.GetMoleculeView()->GetGlyphFilter()->GetOutput();
  const double glyphBytes = double(glyphs->GetActualMemorySize()) * 1024.0;

  std::printf("%9zu atoms: glyph output %6.0f B/atom (%lld points, %lld cells), resident growth "
              "%6.0f B/atom, peak growth %6.0f B/atom, estimate %6.0f B/atom\n",
              atoms, glyphBytes / double(atoms),
              static_cast<long long>(glyphs->GetNumberOfPoints()),
              static_cast<long long>(glyphs->GetNumberOfCells()), (after - before) / double(atoms),
              (peakAfter - peakBefore) / double(atoms),
              double(MoleculeSpheresBytes(atoms)) / double(atoms));
  const bool covered =
      atoms < CheckedFrom || double(MoleculeSpheresBytes(atoms)) >= peakAfter - peakBefore;
  if (!covered)
  {
    std::printf("wrong result: the estimate is below the peak growth\n");
  }
  return covered;
}

} // namespace

int main(int argc, char** argv)
{
  std::vector<std::size_t> counts;
  for (int i = 1; i < argc; ++i)
  {
    counts.push_back(std::strtoull(argv[i], nullptr, 10));
  }
  if (counts.empty())
  {
    counts = {20000, 100000};
  }
  // Measured as the machine allows, not as the budget would.
  CMemoryBudget::SetBytes(UINT64_MAX);
  // Each count in a process of its own: memory freed by one load would be reused by the next.
  bool covered = true;
  for (std::size_t atoms : counts)
  {
    const pid_t child = fork();
    if (child == 0)
    {
      const bool done = Measure(atoms);
      std::fflush(stdout);
      _exit(done ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    covered = covered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return covered ? 0 : 1;
}
