/*
 * Prepares a fuzz process: PrepareReaderTarget moves into a new scratch directory, discards
 * standard output, then initialises the matrix arena. A failure to create the directory or write a
 * file aborts the process.
 */
#include "FuzzSupport.h"

#include "fe/CMatrixArena.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <vector>

namespace FuzzSupport
{

namespace
{

class NullBuffer : public std::streambuf
{
protected:
  // Returning not_eof keeps the stream from ever entering a failed state.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

} // namespace

void EnterScratchDirectory()
{
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/korvan-fuzz-XXXXXX";
  // mkdtemp rewrites the template's X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr || chdir(name.data()) != 0)
  {
    std::perror("korvan fuzz: scratch directory");
    std::abort();
  }
}

void SilenceStandardStreams()
{
  // Static, so the buffer outlives every later write to the redirected streams.
  static NullBuffer nowhere;
  std::cout.rdbuf(&nowhere);
  std::cerr.rdbuf(&nowhere);
}

void WriteFile(const std::string& name, const std::string& text)
{
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out)
  {
    std::perror(("korvan fuzz: writing " + name).c_str());
    std::abort();
  }
}

void PrepareReaderTarget()
{
  EnterScratchDirectory();
  SilenceStandardStreams();
  CMatrixArena::Initialize();
}

} // namespace FuzzSupport
