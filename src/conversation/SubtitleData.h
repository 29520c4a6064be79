#pragma once

#include <cstdint>
#include <string>

namespace app {

// One entry of a subtitle message. Only `text`, `timestamp` (Unix epoch milliseconds, the key a
// later interruption update names) and `userId` (the speaker's room user id) are acted on.
struct SubtitleData {
  bool definite{};
  std::string language{};
  int mode{};
  bool paragraph{};
  int roundId{};
  int sequence{};
  std::string text{};
  int64_t timestamp{};
  std::string userId{};

  template <class V>
  void Visit(V&& v) {
    v("definite", definite);
    v("language", language);
    v("mode", mode);
    v("paragraph", paragraph);
    v("roundId", roundId);
    v("sequence", sequence);
    v("text", text);
    v("timestamp", timestamp);
    v("userId", userId);
  }
};

}  // namespace app
