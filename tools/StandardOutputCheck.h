#pragma once

#include <streambuf>
#include <string>
#include <vector>

// Stands between std::cout and its buffer for as long as it lives and keeps what became of the
// writes. A failed write only leaves the stream bad, and errno says something else soon after,
// so the reason and the part being written are kept at the moment a write fails.
class StandardOutputCheck : public std::streambuf
{
public:
  StandardOutputCheck();
  ~StandardOutputCheck() override;
  StandardOutputCheck(const StandardOutputCheck&) = delete;
  StandardOutputCheck& operator=(const StandardOutputCheck&) = delete;

  // Ends the part written so far, flushing it so that a failure is laid to the part that
  // failed, and names the part that follows ("the summary").
  void Writing(const char* part);
  // After the last write: flushes the last part, and says what could not be written and why
  // ("fesolve: the summary could not be written to standard output: No space left on device"),
  // or gives "" when everything went out.
  std::string Finish();

protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

private:
  void Failed();

  std::streambuf* target;
  const char* part = "the output";
  int error = 0;
  // The part that failed and those after it, none of which went out whole.
  std::vector<const char*> lost;
};
