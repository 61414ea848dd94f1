/*
 * Makes a unique folder from a mkdtemp template under the system temporary directory, writes each
 * given file beneath it, and removes the whole tree in the destructor, where errors are ignored.
 */
#include "tests/support/FileTree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

FileTree::FileTree(const Files& files)
{
  std::string pattern = (std::filesystem::temp_directory_path() / "korvan-tree-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the name of the folder made.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder from " + pattern);
  root = pattern;
  for (const auto& file : files)
    Write(file.first, file.second);
}

FileTree::~FileTree()
{
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

void FileTree::Write(const std::string& path, const std::string& text) const
{
  const std::filesystem::path file = std::filesystem::path(root) / path;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}
