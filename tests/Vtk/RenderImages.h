#pragma once

#include <filesystem>
#include <system_error>

// The folder beside the test program where rendering tests leave the images they made, so
// that they can be looked at; made when missing.
inline std::filesystem::path RenderImageDirectory()
{
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  const fs::path directory = (error ? fs::current_path() : program.parent_path()) / "render_images";
  fs::create_directories(directory);
  return directory;
}
