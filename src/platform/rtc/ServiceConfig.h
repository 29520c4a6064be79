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
  // No service at all (a replay): engines connect nowhere, joins are taken at once, sends go
  // nowhere, and the room messages are the ones handed to Engine::Deliver.
  bool offline = false;
};

}  // namespace platform::rtc
