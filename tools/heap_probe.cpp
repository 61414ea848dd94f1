// Fills the heap as a large model load does, with millions of small objects that stay alive,
// and prints the wall-clock seconds it took. Run once on glibc's plain heap and once with
// GLIBC_TUNABLES=glibc.malloc.hugetlb=1, it tells which heap is faster on this machine
// (scripts/run-app.sh decides by it; gmsh_load_bench prints its verdict beside the real load).
// Usage: heap_probe [MEGABYTES]   (default 256)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 256;
  if (megabytes <= 0 || megabytes > 65536)
  {
    std::fprintf(stderr, "usage: heap_probe [MEGABYTES]   (1 to 65536)\n");
    return 2;
  }
  // Node and element objects of a mesh load are some tens to a few hundred bytes.
  const std::size_t sizes[] = {48, 64, 96, 160, 224};
  const std::size_t total = std::size_t(megabytes) << 20;
  std::vector<char*> blocks;
  blocks.reserve(total / 96);
  const auto start = std::chrono::steady_clock::now();
  std::size_t filled = 0;
  for (std::size_t i = 0; filled < total; ++i)
  {
    const std::size_t size = sizes[i % (sizeof sizes / sizeof sizes[0])];
    char* block = static_cast<char*>(std::malloc(size));
    if (block == nullptr)
    {
      std::fprintf(stderr, "heap_probe: out of memory after %zu bytes\n", filled);
      return 1;
    }
    std::memset(block, int(i), size);
    blocks.push_back(block);
    filled += size;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.4f\n", seconds);
  std::fflush(stdout);
  // Freeing millions of blocks would only add to the time of the caller's check.
  std::_Exit(0);
}
