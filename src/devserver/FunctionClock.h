#pragma once

#include <cstdint>
#include <functional>

#include "devserver/Clock.h"

namespace devserver {

// Reads "now" from a function, for a server embedded in an app whose own clock is the one that
// counts (the start's wall-clock time plus the time its frames have stepped, say).
class FunctionClock : public Clock {
 public:
  // `now` returns Unix epoch milliseconds. The server calls it from its listener threads, so it
  // must be safe to call from any thread, and what it reads must outlive the server.
  explicit FunctionClock(std::function<int64_t()> now);

  int64_t NowMilliseconds() const override;

 private:
  std::function<int64_t()> now;
};

}  // namespace devserver
