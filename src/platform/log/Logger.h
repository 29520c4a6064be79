#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log/LogSink.h"
#include "platform/log/SecretRedactor.h"

namespace platform {

// The process-wide log. Thread-safe: the HTTP worker and the main thread both write to it.
class Logger {
 public:
  static Logger& Instance();

  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Drops the standard-error sink, for modes whose standard streams carry a protocol or tests
  // that want a quiet run.
  void SetStderrEnabled(bool enabled);

  // One line in every sink: secrets in force cut out, control characters escaped
  // (ControlEscape), so outside text in a line can neither show a secret nor forge a line.
  void Write(LogLevel level, std::string text);

  // Secrets in force (the access token, room tokens): no sink ever receives a piece of one,
  // whatever the text around it. Each Add is undone by one Remove.
  void AddSecret(const std::string& secret);
  void RemoveSecret(const std::string& secret);
  // The text as a sink would receive it, for other outputs that must hold no secret.
  std::string Redact(std::string text) const;

 private:
  Logger();

  mutable std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks;
  std::shared_ptr<LogSink> stderrSink;
  bool stderrEnabled = true;
  uint64_t nextSeq = 1;
  SecretRedactor secrets;
};

}  // namespace platform
