#pragma once

#include <cstdint>

namespace devserver {

// Where the server reads "now": code expiry, the send-code interval and token lifetimes all
// depend on it, so tests swap in a clock they move by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  // Unix epoch milliseconds. Called from the listener threads.
  virtual int64_t NowMilliseconds() const = 0;
};

}  // namespace devserver
