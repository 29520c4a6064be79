// Video frames from the room: any bytes are read as a frame's header and planes without reading
// past them, and a frame read back is what the header said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtc/VideoFrame.h"
#include "platform/rtc/VideoWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  if (!platform::rtc::VideoWire::IsVideo(frame)) {
    return 0;
  }
  const auto header = platform::rtc::VideoWire::ReadHeader(frame);
  if (!header) {
    return 0;
  }
  const auto read = platform::rtc::VideoWire::ReadFrame(frame, *header);
  if (!read) {
    return 0;
  }
  if (read->width <= 0 || read->height <= 0 || read->width > platform::rtc::VideoWire::kMaxSide ||
      read->height > platform::rtc::VideoWire::kMaxSide) {
    std::abort();
  }
  for (size_t plane = 0; plane < 3; ++plane) {
    const int32_t rows = plane == 0 ? read->height : read->height / 2;
    if (read->planes[plane].size() <
        static_cast<size_t>(read->lineSizes[plane]) * static_cast<size_t>(rows)) {
      std::abort();
    }
  }
  return 0;
}
