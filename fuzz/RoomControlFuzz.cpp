// The room service's frames as either side reads them: a text frame as a control frame (with the
// members the service and the client take from it), a binary frame as audio. Audio that reads
// writes back to the same frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuietLog.h"
#include "platform/rtc/RoomWire.h"

using platform::rtc::RoomWire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  if (const auto control = RoomWire::ReadControl(frame)) {
    for (const char* name : {"type", "room_id", "user_id", "token", "text", "from", "reason"}) {
      (void)RoomWire::Text(*control, name);
    }
    (void)RoomWire::Compact(*control);
  }
  if (const auto audio = RoomWire::ReadAudio(frame)) {
    if (RoomWire::AudioFrame(audio->roomId, audio->userId, audio->payload) != frame) {
      std::abort();
    }
  }
  return 0;
}
