/*
 * Log text collects in the logger's string buffer, and each statement's proxy, when destroyed, has
 * it written as one line unless the logger is accumulating; switching accumulation off writes
 * everything held. GetLogger gives one shared instance.
 */
#include "logging/Logger.h"

#include <iostream>

namespace Logging
{

Logger::Logger() : buffer(std::ios_base::out) {}

Logger::~Logger() = default;

void Logger::SetAccumulating(bool on)
{
  if (accumulating && !on)
    Flush();
  accumulating = on;
}

bool Logger::GetAccumulating() const
{
  return accumulating;
}

void Logger::OnEndWriting()
{
  if (!accumulating)
    Flush();
}

void Logger::Flush()
{
  std::cout << buffer.str() << std::endl;
  buffer.str(std::string());
  // Resets the stream's error flags, so a failed insertion does not block later ones.
  buffer.clear();
}

OstreamProxy::OstreamProxy(Logger& owner) : logger(&owner), stream(&owner.buffer) {}

OstreamProxy::~OstreamProxy()
{
  logger->OnEndWriting();
}

OstreamProxy& OstreamProxy::operator<<(std::ostream& (*manipulator)(std::ostream&))
{
  manipulator(*stream);
  return *this;
}

Logger& GetLogger()
{
  static Logger logger;
  return logger;
}

} // namespace Logging
