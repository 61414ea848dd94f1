// What each open accepts: the window's only regular files; a command-line tool's FIFOs and
// redirected standard input too, but never a device that would not end or a socket.
#include "fe/InputFile.h"
#include "tests/import/FinishesBeforeAlarm.h"
#include "tests/support/FifoWriter.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace
{

std::string RefusalOf(const std::string& path, InputKinds accepted)
{
  try
  {
    OpenInputFile(path, accepted);
  }
  catch (const std::runtime_error& error)
  {
    return error.what();
  }
  return "opened";
}

class InputFileKinds : public testing::Test
{
protected:
  void SetUp() override
  {
    folder = testing::TempDir() + "input_kinds_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  }
  void TearDown() override
  {
    std::remove((folder + "/socket").c_str());
    rmdir(folder.c_str());
  }

  std::string folder;
};

// An open that blocked on the FIFO (a second open after its writer left, say) would hang the
// test: the alarm fails it instead.
TEST_F(InputFileKinds, PipesAreReadWhenAskedFor)
{
  ExpectFinishesBeforeAlarm(5,
                            [this]
                            {
                              std::string fault;
                              {
                                FifoWriter fifo(folder + "/pipe", "title piped\n");
                                std::ifstream in =
                                    OpenInputFile(folder + "/pipe", InputKinds::FilesAndPipes);
                                const std::string text{std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>()};
                                fifo.Finish();
                                fault +=
                                    fifo.Delivered() ? "" : "the FIFO's text was not all taken; ";
                                fault += text == "title piped\n" ? "" : "read '" + text + "'; ";
                              }
                              // The child's own fixture folder: its TearDown does not run.
                              rmdir(folder.c_str());
                              return fault;
                            });
}

TEST_F(InputFileKinds, DevicesSocketsAndFoldersAreRefusedWithTheirReason)
{
  const std::string socketPath = folder + "/socket";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  struct Case
  {
    std::string path;
    InputKinds accepted;
    std::string refusal;
  };
  const Case cases[] = {
      {"/dev/zero", InputKinds::FilesAndPipes,
       "Cannot open /dev/zero: A device, not a file or pipe"},
      {"/dev/null", InputKinds::FilesAndPipes,
       "Cannot open /dev/null: A device, not a file or pipe"},
      {"/dev/zero", InputKinds::RegularFiles, "Cannot open /dev/zero: Not a regular file"},
      {socketPath, InputKinds::FilesAndPipes,
       "Cannot open " + socketPath + ": A socket, not a file or pipe"},
      {folder, InputKinds::FilesAndPipes, "Cannot open " + folder + ": Is a directory"},
      {folder + "/none", InputKinds::FilesAndPipes,
       "Cannot open " + folder + "/none: No such file or directory"},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(RefusalOf(c.path, c.accepted), c.refusal);
  }
  close(listener);
}

} // namespace
