// Any bytes as a session recording: read as the driver's replay reads it, then played for a few
// frames as another user than the recorded one (which rewrites the recorded user's subtitles).
// What loads keeps its times within the bound, so no replay waits without end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "QuietLog.h"
#include "ScratchFolder.h"
#include "platform/engine/FrameLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/os/WallClock.h"
#include "session/SessionReplay.h"

namespace {

const ScratchFolder folder("fuzz-recording");
constexpr int64_t kDayMs = 24 * 3600 * 1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = folder.Write("session.jsonl", data, size);
  std::string error;
  auto entries = app::SessionReplay::Load(file, &error);
  folder.Empty();
  if (!entries) {
    if (error.empty()) {
      std::abort();
    }
    return 0;
  }
  platform::FrameLoop loop;
  platform::WallClock clock;
  {
    platform::HttpClient http(loop.Queue());
    app::SessionReplay replay(std::move(*entries), loop, http, clock, [] { return 424242; });
    if (replay.LastOffsetMs() < 0 || replay.LastOffsetMs() > kDayMs) {
      std::abort();
    }
    for (int frame = 0; frame < 3; ++frame) {
      loop.Step(1.0 / 60);
      (void)replay.TakeDueTexts();
    }
  }
  return 0;
}
