/*
 * Sends each record to standard error and the added sinks, after cutting secrets and escaping
 * control characters. One mutex guards the sinks, the sequence counter and the secrets, and Write
 * holds it until the last sink returns, so sinks see records in sequence order.
 */
#include "platform/log/Logger.h"

#include <algorithm>
#include <cstdlib>

#include "platform/log/ControlEscape.h"
#include "platform/log/StderrLogSink.h"

namespace platform {

Logger& Logger::Instance() {
  static Logger logger;
  return logger;
}

Logger::Logger() : stderrSink(std::make_shared<StderrLogSink>()) {
  // Only the exact value "1" silences standard error; unset or anything else leaves it on.
  const char* quiet = std::getenv("COMPANION_LOG_QUIET");
  stderrEnabled = quiet == nullptr || std::string(quiet) != "1";
}

void Logger::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex);
  sinks.push_back(std::move(sink));
}

void Logger::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex);
  // Drops every entry for this sink, even if it was added twice.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Logger::SetStderrEnabled(bool enabled) {
  std::lock_guard lock(mutex);
  stderrEnabled = enabled;
}

void Logger::Write(LogLevel level, std::string text) {
  std::lock_guard lock(mutex);
  // One record is one line whatever its text holds: redacted first, so that an escape cannot
  // split a secret into pieces too short to be recognised.
  const LogRecord record{nextSeq++, level, ControlEscape::Apply(secrets.Redact(std::move(text)))};
  if (stderrEnabled) {
    stderrSink->Write(record);
  }
  for (const auto& sink : sinks) {
    sink->Write(record);
  }
}

}  // namespace platform

namespace platform {

void Logger::AddSecret(const std::string& secret) {
  std::lock_guard lock(mutex);
  secrets.Add(secret);
}

void Logger::RemoveSecret(const std::string& secret) {
  std::lock_guard lock(mutex);
  secrets.Remove(secret);
}

// Cuts secrets only; control characters stay, since escaping happens in Write.
std::string Logger::Redact(std::string text) const {
  std::lock_guard lock(mutex);
  return secrets.Redact(std::move(text));
}

}  // namespace platform
