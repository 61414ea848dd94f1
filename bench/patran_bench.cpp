/*
 * Writes a structured block of hexahedra as a Patran neutral file, in fixed columns or free
 * format, then times the neutral-file reader loading it. GeneratedModel writes the whole file in
 * its constructor, inside a private folder that lives as long as the model, and records the file's
 * size. LoadPatranFile builds one model per benchmark, loads it with a fresh reader on each
 * iteration, and reports throughput against that size.
 */
#include "fe/CFEMProject1.h"
#include "import/cNTLDataReader.h"
#include "tests/support/FileTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Printed above the figures: what they are to be compared with.
[[maybe_unused]] const bool Described =
    (benchmark::AddCustomContext("compare", "PatranReadColumns with PatranReadFreeFormat (files of "
                                            "about 140 MB each); bytes per second"),
     true);

enum class Layout
{
  Columns,
  FreeFormat
};

// A structured block of n x n x n nodes and its hexahedra, written as Patran writes it (I2, 8I8
// headers, E16.9 reals) or free-format. About 140 MB for the sizes used below.
class GeneratedModel
{
public:
  GeneratedModel(Layout layout, int n)
      : path(std::filesystem::path(folder.Root()) /
             (layout == Layout::Columns ? "e16.out" : "free.out"))
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    const bool columns = layout == Layout::Columns;
    // Columns uses the I2 then 8I8 header layout; free format puts the same nine integers apart
    // with single spaces.
    const char* header = columns ? "%2d%8d%8d%8d%8d%8d%8d%8d%8d\n" : "%d %d %d %d %d %d %d %d %d\n";
    const int nodes = n * n * n;
    const int elements = (n - 1) * (n - 1) * (n - 1);
    std::fprintf(f, header, 25, 0, 0, 1, 0, 0, 0, 0, 0);
    std::fprintf(f, "generated block\n");
    // The fifth and sixth fields carry the node and element counts that follow.
    std::fprintf(f, header, 26, 0, 0, 1, nodes, elements, 1, 0, 0);
    std::fprintf(f, "summary\n");
    // Ids are 1-based with i fastest: for n = 72, id(1,0,0) = 2, id(0,1,0) = 73 and id(71,71,71) =
    // 373248 = 72^3.
    const auto id = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
    for (int k = 0; k < n; ++k)
    {
      for (int j = 0; j < n; ++j)
      {
        for (int i = 0; i < n; ++i)
        {
          std::fprintf(f, header, 1, id(i, j, k), 0, 2, 0, 0, 0, 0, 0);
          // Signed values of very different magnitudes, so the printed reals carry varied
          // exponents.
          const double x = -0.5 + 0.01 * i;
          const double y = 1.0e3 * j;
          const double z = -2.5e-4 * k;
          std::fprintf(f, columns ? "%16.9E%16.9E%16.9E\n" : "%.9E %.9E %.9E\n", x, y, z);
          std::fprintf(f, "1G       6       0       0  000000\n");
        }
      }
    }
    int element = 0;
    // The bound k + 1 < n gives (n - 1)^3 hexahedra, for example 357,911 when n = 72.
    for (int k = 0; k + 1 < n; ++k)
    {
      for (int j = 0; j + 1 < n; ++j)
      {
        for (int i = 0; i + 1 < n; ++i)
        {
          std::fprintf(f, header, 2, ++element, 8, 2, 0, 0, 0, 0, 0);
          std::fprintf(f, columns ? "%8d%8d%8d%8d%16.9E%16.9E%16.9E\n" : "%d %d %d %d %g %g %g\n",
                       8, 0, 1, 0, 0.0, 0.0, 0.0);
          // The eight corners, bottom face in order around it and then the top face above it,
          // followed by two zero fields.
          std::fprintf(
              f, columns ? "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n" : "%d %d %d %d %d %d %d %d %d %d\n",
              id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1),
              id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1), 0, 0);
        }
      }
    }
    std::fprintf(f, header, 4, 1, 1, 1, 5, 1, 0, 0, 0);
    std::fprintf(f, "       0       0       0       0\n");
    std::fprintf(f, header, 3, 1, 1, 20, 0, 0, 0, 0, 0);
    // The 96 values, five to a line, make 20 lines: 19 full ones and one holding a single value.
    // That is the 20 the header above gives in its fourth field.
    for (int c = 1; c <= 96; ++c)
    {
      const double value = c == 28 ? 2.1e11 : (c == 31 ? 0.3 : 0.0);
      std::fprintf(f, columns ? "%16.9E" : "%.9E ", value);
      if (c % 5 == 0 || c == 96)
      {
        std::fprintf(f, "\n");
      }
    }
    std::fprintf(f, header, 99, 0, 0, 1, 0, 0, 0, 0, 0);
    std::fclose(f);
    // Taken after fclose, so the size includes everything that was flushed.
    bytes = static_cast<long long>(std::filesystem::file_size(path));
  }
  // A fresh private folder, removed with the model: a fixed name in a shared /tmp may be a link
  // another user planted, which writing would follow.
  FileTree folder;
  // This member is declared after folder. Members are built in declaration order, so folder exists
  // when the initializer calls folder.Root().
  std::filesystem::path path;
  long long bytes = 0;
};

void LoadPatranFile(benchmark::State& state, Layout layout, int n)
{
  const GeneratedModel model(layout, n);
  for (auto _ : state)
  {
    // A new reader on each iteration, and the project freed at the end of it, so every load starts
    // empty and the release is timed too.
    std::unique_ptr<cNTLDataReader> reader(CreateNTLDataReader());
    reader->LoadFromFile(model.path.string());
    std::unique_ptr<CFEMProject1> project(reader->GetProject());
    benchmark::DoNotOptimize(project->elements.data());
  }
  // Iterations times the file size, so the report shows bytes per second.
  state.SetBytesProcessed(state.iterations() * model.bytes);
  state.counters["file_MB"] = static_cast<double>(model.bytes) / 1.0e6;
}

void BM_PatranReadColumns(benchmark::State& state)
{
  LoadPatranFile(state, Layout::Columns, 72);
}

void BM_PatranReadFreeFormat(benchmark::State& state)
{
  // Free format writes fewer characters per record, so a larger block (89^3 nodes against 72^3)
  // brings its file near the same size.
  LoadPatranFile(state, Layout::FreeFormat, 89);
}

} // namespace

BENCHMARK(BM_PatranReadColumns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PatranReadFreeFormat)->Unit(benchmark::kMillisecond)->Iterations(3);
