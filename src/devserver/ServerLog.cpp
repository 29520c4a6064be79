/*
 * Turns each log call into one escaped line for up to three sinks: the process log, the options'
 * callback and an append-only file. The constructor opens the file if one is configured, Write
 * feeds the sinks, and the destructor closes the descriptor. The mutex covers the callback and the
 * file, not the process log.
 */
#include "devserver/ServerLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "devserver/IsoTime.h"
#include "platform/log/ControlEscape.h"
#include "platform/log/Logger.h"
#include "platform/storage/PrivateFile.h"

namespace devserver {

ServerLog::ServerLog(const DevServerOptions& options, const Clock& clock)
    : clock(clock), callback(options.log) {
  if (!options.logFile.empty()) {
    file = platform::PrivateFile::OpenDescriptor(options.logFile, O_WRONLY | O_APPEND);
    if (file < 0) {
      throw std::runtime_error("cannot open log file " + options.logFile.string() + ": " +
                               std::strerror(errno));
    }
  }
}

ServerLog::~ServerLog() {
  if (file >= 0) {
    ::close(file);
  }
}

void ServerLog::Write(platform::LogLevel level, const std::string& text, bool toProcessLog) {
  const std::string escaped =
      platform::ControlEscape::Apply(text, platform::ControlEscape::Backslash::Doubled);
  if (toProcessLog) {
    platform::Logger::Instance().Write(level, escaped);
  }
  // With neither sink set, the clock is not read and no line is built.
  if (!callback && file < 0) {
    return;
  }
  const std::string_view levelName = platform::LogLevelName(level);
  const std::string line = IsoTime::FromMilliseconds(clock.NowMilliseconds()) + " [" +
                           std::string(levelName) + "] " + escaped;
  // The callback runs with this mutex held, so it must not log through the same object: std::mutex
  // is not recursive.
  std::lock_guard lock(mutex);
  if (callback) {
    callback(line);
  }
  if (file >= 0) {
    const std::string withEnd = line + "\n";
    // One write per line on an O_APPEND file: lines never interleave. A full disk loses them.
    [[maybe_unused]] const ssize_t written = ::write(file, withEnd.data(), withEnd.size());
  }
}

}  // namespace devserver
