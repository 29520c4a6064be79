#pragma once

#include <atomic>
#include <chrono>

#include "devserver/Clock.h"

namespace devserver {

// A clock that only moves when told to, for tests of expiry and rate limits without sleeping.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t startMilliseconds = 1'700'000'000'000) : now(startMilliseconds) {}

  int64_t NowMilliseconds() const override { return now.load(); }
  void Advance(std::chrono::milliseconds by) { now += by.count(); }
  void Set(int64_t milliseconds) { now = milliseconds; }

 private:
  std::atomic<int64_t> now;
};

}  // namespace devserver
