#pragma once

#include <string>

namespace platform {
class FrameLoop;
class CaptureSource;
class PlaybackSink;
}  // namespace platform

namespace platform::rtc {

// Where engines find the room service and the audio devices; set by the owner of the app's
// services before any engine is created.
struct ServiceConfig {
  std::string url;
  FrameLoop* loop = nullptr;
  CaptureSource* capture = nullptr;
  PlaybackSink* playback = nullptr;
  // Certificate authorities for a wss:// service, instead of the system's.
  std::string caBundlePath;
};

}  // namespace platform::rtc
