#pragma once

#include <string>
#include <vector>

// The cgroups whose limits bind a process: its own cgroup and each ancestor up to the mount, in
// every hierarchy that carries a given controller. The CPU quota and the memory limit both read
// their files from the directories found here. Tests give a fake tree in a temporary folder as
// the root and a membership text of their own.
class CCgroupWalk
{
public:
  // Where the cgroup file systems are mounted on this system.
  static const char* const Root;

  struct Directory
  {
    std::string path;
    int version; // 1 or 2: which files the directory holds
  };

  // For a process whose /proc/self/cgroup reads `membership`, with the cgroup file systems
  // mounted under `root`: the directories of its cgroup and of each ancestor, own cgroup first,
  // in every v1 hierarchy that lists `controller` (mounted under the list's name, and under the
  // controller's own name where the two differ) and in the unified hierarchy (at `root`, or at
  // root/unified beside v1 hierarchies). Directories that do not exist are listed too; their
  // files simply cannot be read.
  static std::vector<Directory> Directories(const std::string& root, const std::string& membership,
                                            const std::string& controller);
  // The calling process's /proc/self/cgroup, empty when it cannot be read.
  static std::string OwnMembership();
  // The whole text of a file; false when it cannot be opened.
  static bool ReadFile(const std::string& path, std::string& text);
};
