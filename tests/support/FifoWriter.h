#pragma once

#include <string>
#include <thread>

// Makes a FIFO at path and, on a thread of its own, writes text into it once a reader has
// opened it. A reader that never comes leaves it after ten seconds instead of hanging the test;
// the destructor waits for the thread and removes the FIFO.
class FifoWriter
{
public:
  FifoWriter(std::string path, std::string text);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  // Whether a reader opened the FIFO and took the whole text; valid after Finish.
  bool Delivered() const { return delivered; }
  void Finish();

private:
  void Write();

  std::string path;
  std::string text;
  bool delivered = false;
  std::thread writer;
};
