#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// "Now" for the app's time stamps: Unix epoch milliseconds of the UTC system clock, unless a
// test fixed it.
class WallClock {
 public:
  int64_t NowMilliseconds() const;
  void Fix(int64_t milliseconds) { fixed = milliseconds; }
  // The fixed time, or none while the system clock runs; Restore puts either back.
  std::optional<int64_t> Fixed() const { return fixed; }
  void Restore(std::optional<int64_t> milliseconds) { fixed = milliseconds; }
  void Advance(int64_t milliseconds);

 private:
  std::optional<int64_t> fixed;
};

}  // namespace platform
