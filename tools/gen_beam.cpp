// Writes a cantilever beam of 8-node hexahedra in the native text format: unit cubes, NX along
// x, NY x NZ across; the clamped end is x = 0 and the free end carries a downward load. Nodes
// are numbered z fastest, then y, then x, so the skyline's bandwidth is one cross-section.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

unsigned long NodeIndex(unsigned long i, unsigned long j, unsigned long k, unsigned long ny,
                        unsigned long nz)
{
  return k + (nz + 1) * (j + (ny + 1) * i);
}

const char* const Usage = "usage: gen_beam NX NY NZ [OUTPUT]\n";
const char* const Help =
    "Writes a cantilever beam of NX x NY x NZ unit hexahedra (each from 1 to 99999) in the\n"
    "native text format, clamped at x = 0 and loaded downwards at its free end, to OUTPUT or to\n"
    "standard output.\n"
    "  -h, --help    this text\n";

bool ParseCount(const char* text, unsigned long& value)
{
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value < 100000;
}

} // namespace

int main(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h")
    {
      std::fputs(Usage, stdout);
      std::fputs(Help, stdout);
      return 0;
    }
  }
  unsigned long nx = 0, ny = 0, nz = 0;
  if ((argc != 4 && argc != 5) || !ParseCount(argv[1], nx) || !ParseCount(argv[2], ny) ||
      !ParseCount(argv[3], nz))
  {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::FILE* out = argc == 5 ? std::fopen(argv[4], "w") : stdout;
  if (out == nullptr)
  {
    std::perror(argv[4]);
    return 1;
  }
  const unsigned long nodes = (nx + 1) * (ny + 1) * (nz + 1);
  std::fprintf(out, "title beam_%lux%lux%lu\n0 atomtypes\n%lu nodes\n", nx, ny, nz, nodes);
  for (unsigned long i = 0; i <= nx; ++i)
  {
    for (unsigned long j = 0; j <= ny; ++j)
    {
      for (unsigned long k = 0; k <= nz; ++k)
      {
        std::fprintf(out, "%lu %lu %lu\n", i, j, k);
      }
    }
  }
  std::fprintf(out, "1 elemtypes\n%lu Lagrange3D_8 IsoparametricSolid\n", nx * ny * nz);
  for (unsigned long i = 0; i < nx; ++i)
  {
    for (unsigned long j = 0; j < ny; ++j)
    {
      for (unsigned long k = 0; k < nz; ++k)
      {
        // Face k first, counter-clockwise seen from +z, then face k + 1.
        for (unsigned long dk = 0; dk < 2; ++dk)
        {
          std::fprintf(out, "%lu %lu %lu %lu%s", NodeIndex(i, j, k + dk, ny, nz),
                       NodeIndex(i + 1, j, k + dk, ny, nz), NodeIndex(i + 1, j + 1, k + dk, ny, nz),
                       NodeIndex(i, j + 1, k + dk, ny, nz), dk == 0 ? " " : "\n");
        }
      }
    }
  }
  const double tipLoad = -1000.0 / double((ny + 1) * (nz + 1));
  std::fprintf(out,
               "1 mattypes\nSolidIsotropic steel E 210000 nu 0.3\nsteel assignto all\n"
               "equation linear_elastostatic SkylineCholesky\n0 gdof\n2 ndof\n"
               "3 inplane x 0\nux 0\nuy 0\nuz 0\n1 inplane x %lu\nPz %.17g\n",
               nx, tipLoad);
  if (out != stdout && std::fclose(out) != 0)
  {
    std::perror(argv[4]);
    return 1;
  }
  return 0;
}
