#pragma once

#include <string>
#include <string_view>

// A text file a reader writes beside its work, in the working directory or wherever its name
// leads, opened so that its name cannot be turned against the user: never through a symbolic
// link, never a FIFO, device or directory, and without blocking on the way.
class RegularFileLog
{
public:
  RegularFileLog() = default;
  RegularFileLog(const RegularFileLog&) = delete;
  RegularFileLog& operator=(const RegularFileLog&) = delete;
  // Writes what is held and closes the file.
  ~RegularFileLog();

  // Opens (creating it when missing) the file of that name for writing, emptied when truncate
  // is set, else appended to. False, and why in reason ("it is a symbolic link, which is not
  // followed", the system's text for the rest), when it is not a regular file or cannot be
  // opened; nothing is written then.
  bool Open(const std::string& name, bool truncate, std::string& reason);
  bool IsOpen() const { return fd >= 0; }

  // Held until Flush or the end; nothing happens while the file is not open.
  void Write(std::string_view text);
  void Flush();

private:
  int fd = -1;
  std::string held;
};
