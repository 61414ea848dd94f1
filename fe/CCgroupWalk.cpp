#include "fe/CCgroupWalk.h"

#include <fstream>
#include <sstream>

const char* const CCgroupWalk::Root = "/sys/fs/cgroup";

namespace
{
// The cgroup at `path` below `mount` and its ancestors up to the mount: a limit anywhere above
// a cgroup binds it too. Inside a container the path may name a cgroup the container's mount
// does not show; its ancestors down to the mount's root still count.
void AddWithAncestors(const std::string& mount, const std::string& path, int version,
                      std::vector<CCgroupWalk::Directory>& directories)
{
  std::vector<std::string> parts;
  std::istringstream in(path);
  for (std::string part; std::getline(in, part, '/');)
    if (!part.empty() && part != ".")
      parts.push_back(part);
  for (std::size_t depth = parts.size() + 1; depth-- > 0;)
  {
    std::string directory = mount;
    for (std::size_t k = 0; k < depth; ++k)
      directory += "/" + parts[k];
    directories.push_back({directory, version});
  }
}
} // namespace

std::vector<CCgroupWalk::Directory> CCgroupWalk::Directories(const std::string& root,
                                                             const std::string& membership,
                                                             const std::string& controller)
{
  std::vector<Directory> directories;
  std::istringstream lines(membership);
  for (std::string line; std::getline(lines, line);)
  {
    // hierarchy:controllers:path
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
      continue;
    const std::string hierarchy = line.substr(0, first);
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (hierarchy == "0" && controllers.empty())
    {
      // The unified hierarchy, alone or beside v1 hierarchies.
      AddWithAncestors(root, path, 2, directories);
      AddWithAncestors(root + "/unified", path, 2, directories);
      continue;
    }
    std::istringstream names(controllers);
    bool listed = false;
    for (std::string name; std::getline(names, name, ',');)
      listed = listed || name == controller;
    if (!listed)
      continue;
    // A v1 hierarchy is mounted under its list's name, often with each controller linked to it.
    AddWithAncestors(root + "/" + controllers, path, 1, directories);
    if (controllers != controller)
      AddWithAncestors(root + "/" + controller, path, 1, directories);
  }
  return directories;
}

std::string CCgroupWalk::OwnMembership()
{
  std::string membership;
  return ReadFile("/proc/self/cgroup", membership) ? membership : std::string();
}

bool CCgroupWalk::ReadFile(const std::string& path, std::string& text)
{
  std::ifstream in(path);
  if (!in)
    return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}
