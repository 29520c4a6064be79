#pragma once

#include <cstdint>
#include <optional>

namespace app {

// One conversational turn as measured on the device: from the end of the user's input to the
// agent's first reply state, its first subtitle bubble and its first audio played, in
// milliseconds of the frame clock. None where it never came. No text of the conversation.
struct TurnTiming {
  bool spoken = false;
  int64_t endNanos = 0;
  std::optional<double> firstStateMs;
  std::optional<double> firstSubtitleMs;
  std::optional<double> firstAudioMs;
};

}  // namespace app
