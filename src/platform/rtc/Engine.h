#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/rtc/Room.h"
#include "platform/rtc/ServiceConfig.h"

namespace platform::rtc {

class WsConnection;
class EngineAudio;
class CaptureEncoder;
class EngineVideo;
struct VideoFrameEvent;

// The room service's client: one engine per process, which connects to the service in the
// background when it is created and holds the rooms made through it. Main thread only; its
// network I/O runs on a thread of its own and nothing of it blocks a frame.
class Engine {
 public:
  static constexpr int kReady = 0;
  static constexpr int kEngineExists = -1;
  static constexpr int kNotConfigured = -2;
  static constexpr int kAlreadyCreated = -3;
  // The process ran out of something the connection needs (file descriptors, threads).
  static constexpr int kNoResources = -4;
  // Control frames handed to the main thread and not yet taken, at most: a service that sends
  // faster than the frames take them loses the newest, with one line in the log.
  static constexpr size_t kMaxQueuedControls = 1024;
  static constexpr size_t kMaxQueuedControlBytes = 8u << 20;

  // Set by the owner of the app's services.
  static void Configure(ServiceConfig config);
  static const ServiceConfig& Configuration();
  // The engine created in this process, or none.
  static Engine* Current();

  Engine();
  // Releases the engine when it was created.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // 0 when ready; non-zero when an engine already exists in the process, no service is
  // configured, or the process lacks the resources (kNoResources; never an exception). The
  // connection is made in the background: a service that cannot be reached, or one that breaks
  // the protocol, shows as the left-room event of a room that joins.
  int Create(const std::string& appId, const std::map<std::string, std::string>& parameters);
  // None when the engine was not created, a room with that id exists, or the id is not one the
  // service takes.
  std::shared_ptr<Room> CreateRoom(const std::string& roomId);
  void StartAudioCapture();
  void StopAudioCapture();
  bool Capturing() const { return capturing; }
  // Destroys every room it still holds.
  void Release();

  bool Created() const { return created; }
  const std::string& AppId() const { return appId; }
  std::vector<std::shared_ptr<Room>> Rooms() const;
  // Room messages handed to the main-thread queue so far (the driver waits on it).
  uint64_t MessagesQueued() const { return messagesQueued; }
  // Control frames of the service dropped because the main-thread queue was full.
  uint64_t ControlFramesDropped() const { return controlsDropped; }
  // A room message from `from` to the room `roomId`, queued for the main thread as one from the
  // service would be (a replay's seam; a message for a room this engine does not hold is dropped
  // when its turn comes).
  void Deliver(const std::string& roomId, const std::string& from, const std::string& text);
  bool Offline() const { return offline; }
  // Video frames of other peers read so far, and those lost because the main thread fell behind.
  uint64_t VideoFramesReceived() const;
  uint64_t VideoFramesDropped() const;

  // For the rooms.
  bool ServiceUnreachable() const { return serviceLost; }
  bool SendControl(std::string frame);
  void ForgetRoom(const std::string& roomId);
  void SetPaused(const std::string& roomId, bool paused);
  bool Paused(const std::string& roomId) const;
  // Whether the room is joining or joined: audio and video of other rooms are dropped unread.
  void SetListening(const std::string& roomId, bool listening);
  uint64_t Serial() const { return serial; }
  void PostToMain(std::function<void()> work);

 private:
  int Connect();
  void OnOpen();
  void OnControl(const std::string& text);
  // From the service's connection (I/O thread): queued for the main thread within the bounds.
  void QueueControl(std::string text);
  void OnViolation(const std::string& what);
  void OnLost();
  void OnVideo(const VideoFrameEvent& event);
  void CaptureFrame();

  bool created = false;
  std::string appId;
  uint64_t serial = 0;
  std::map<std::string, std::shared_ptr<Room>> rooms;
  // Control frames asked for before the connection opened: the connection sends them the moment
  // it opens (a join reaches the service then, not a frame later when the main thread hears of
  // it). Both under `pendingMutex`, which the I/O thread takes as it opens.
  std::mutex pendingMutex;
  std::vector<std::string> pending;
  bool connectionOpened = false;
  // The main thread has heard that the connection is open.
  bool open = false;
  bool serviceLost = false;
  bool offline = false;
  bool capturing = false;
  FrameLoop::HookId captureHook = 0;
  std::atomic<uint64_t> messagesQueued{0};
  std::atomic<uint64_t> controlsDropped{0};
  // Control frames and their bytes queued for the main thread and not yet taken.
  struct ControlQueue {
    std::atomic<size_t> frames{0};
    std::atomic<size_t> bytes{0};
    std::atomic<bool> dropping{false};
  };
  std::shared_ptr<ControlQueue> controls;
  std::unique_ptr<EngineAudio> audio;
  std::unique_ptr<EngineVideo> video;
  std::unique_ptr<WsConnection> connection;
  std::unique_ptr<CaptureEncoder> encoder;
};

}  // namespace platform::rtc
