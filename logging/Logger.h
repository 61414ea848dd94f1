#pragma once

#include <ostream>
#include <sstream>

// The executable exports these two classes; keep them visible even under -fvisibility=hidden.
#define KORVAN_LOGGING_EXPORT __attribute__((visibility("default")))

namespace Logging
{

class OstreamProxy;

// Collects the text of a log statement and writes it as one line to standard output when the
// statement ends, unless accumulating (then everything collected is written when accumulation
// is switched off).
class KORVAN_LOGGING_EXPORT Logger
{
public:
  Logger();
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void SetAccumulating(bool on);
  bool GetAccumulating() const;

  template <typename T> OstreamProxy operator<<(const T& value);

private:
  friend class OstreamProxy;
  virtual void OnEndWriting();
  virtual void Flush();

  std::ostringstream buffer;
  bool accumulating = false;
};

// Temporary of one log statement: further insertions go to the logger's buffer and its
// destruction ends the statement.
class KORVAN_LOGGING_EXPORT OstreamProxy
{
public:
  explicit OstreamProxy(Logger& logger);
  ~OstreamProxy();
  OstreamProxy(const OstreamProxy&) = delete;
  OstreamProxy& operator=(const OstreamProxy&) = delete;

  OstreamProxy& operator<<(std::ostream& (*manipulator)(std::ostream&));
  template <typename T> OstreamProxy& operator<<(const T& value)
  {
    *stream << value;
    return *this;
  }

private:
  Logger* logger;
  std::ostream* stream;
};

// C++17 guarantees copy elision here, so the statement's proxy is destroyed exactly once.
template <typename T> OstreamProxy Logger::operator<<(const T& value)
{
  buffer << value;
  return OstreamProxy(*this);
}

Logger& GetLogger();

} // namespace Logging
