#pragma once

#include <atomic>
#include <string>
#include <thread>

// Makes a FIFO at path and, on a thread of its own, writes text into it once a reader has
// opened it. A reader that never comes leaves it after ten seconds instead of hanging the test.
// A reader that opens the FIFO as a plain stream blocks until a writer comes: this one comes at
// once, so such a reader gets the text (or, for an empty text, the end of the file) instead of
// hanging its test. The destructor stops waiting for a reader, waits for the thread and removes
// the FIFO.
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
  std::atomic<bool> stopping{false};
  std::thread writer;
};
