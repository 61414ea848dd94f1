#pragma once

#include <string>
#include <utility>
#include <vector>

// Files under a fresh temporary folder, removed with the object: a fake /sys/fs/cgroup, for
// instance. Paths are relative to the folder.
class FileTree
{
public:
  using Files = std::vector<std::pair<std::string, std::string>>;

  // Throws std::runtime_error when the folder cannot be made.
  explicit FileTree(const Files& files = {});
  ~FileTree();
  FileTree(const FileTree&) = delete;
  FileTree& operator=(const FileTree&) = delete;

  // Writes `text` to `path`, making the folders on the way.
  void Write(const std::string& path, const std::string& text) const;
  const std::string& Root() const { return root; }

private:
  std::string root;
};
