/*
 * Writes a text into a FIFO from a thread the constructor starts, which Finish or the destructor
 * joins before the FIFO is removed. The thread retries a non-blocking open every 10 ms until a
 * reader appears, stopping is set or ten seconds pass, then writes with blocking I/O and sets
 * delivered only when every byte went out.
 */
#include "tests/support/FifoWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

FifoWriter::FifoWriter(std::string path, std::string text)
    : path(std::move(path)), text(std::move(text))
{
  // When mkfifo fails, for instance because the path already exists, no thread starts and
  // Delivered stays false.
  if (mkfifo(this->path.c_str(), 0600) == 0)
  {
    writer = std::thread(&FifoWriter::Write, this);
  }
}

FifoWriter::~FifoWriter()
{
  // Set before the join so that a thread still waiting for a reader leaves at its next try instead
  // of waiting out the deadline.
  stopping = true;
  Finish();
  std::remove(path.c_str());
}

void FifoWriter::Finish()
{
  if (writer.joinable())
  {
    writer.join();
  }
}

void FifoWriter::Write()
{
  // A reader that stops early must fail the write, not kill the test program.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  // Opening without blocking fails with ENXIO until a reader has the FIFO open.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int fd = -1;
  while (fd < 0 && !stopping && std::chrono::steady_clock::now() < deadline)
  {
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0 && errno != ENXIO)
    {
      return;
    }
    if (fd < 0)
    {
      usleep(10000);
    }
  }
  if (fd < 0)
  {
    return;
  }
  // Blocking again, a write into a full pipe waits for the reader to drain it instead of failing
  // with EAGAIN.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::size_t written = 0;
  while (written < text.size())
  {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    // A reader that closed early gives an error here rather than a signal, since SIGPIPE is
    // blocked on this thread.
    if (n <= 0)
    {
      break;
    }
    written += std::size_t(n);
  }
  close(fd);
  delivered = written == text.size();
}
