#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::rtc {

class WsConnection;
struct VideoFrame;

// Another peer of a room, for the agent and for tests: joins a room over its own connection,
// sends room messages, publishes audio, and keeps what the other peers sent it, in order.
// Thread-safe; what it sends reaches the app through the service and the app's main-thread
// queue like anyone's.
class RoomPeer {
 public:
  struct Message {
    std::string from;
    std::string text;
  };

  // What a peer that acts on the room (the agent) is told as it happens, on the connection's
  // thread, in arrival order; never while the peer's lock is held.
  struct Handlers {
    std::function<void(const Message& message)> onMessage;
    // One decoded 20 ms frame of another peer's stream.
    std::function<void(const std::string& from, const std::vector<int16_t>& samples)> onAudio;
  };

  explicit RoomPeer(std::string serviceUrl);
  ~RoomPeer();
  RoomPeer(const RoomPeer&) = delete;
  RoomPeer& operator=(const RoomPeer&) = delete;

  // Waits for the service's answer: true once joined; false when refused, unreachable or late.
  bool Join(const std::string& roomId, const std::string& userId, const std::string& token,
            std::chrono::milliseconds limit = std::chrono::seconds(5));
  bool Send(const std::string& text);
  // Encodes and sends whole 20 ms frames (48 kHz mono); a trailing part frame is padded.
  bool PublishAudio(const std::vector<int16_t>& samples);
  // Sends one frame of this peer's video stream; false when it cannot be carried or sent.
  bool PublishVideo(const VideoFrame& frame);
  void Leave();
  // Set before joining; what arrived earlier is only kept.
  void SetHandlers(Handlers handlers);

  std::vector<Message> Received() const;
  // Waits until at least `count` messages have arrived.
  bool WaitForMessages(size_t count, std::chrono::milliseconds limit) const;
  // Seconds of other peers' audio received and decoded.
  double SecondsHeard() const;
  bool Connected() const;
  const std::string& RoomId() const { return roomId; }

 private:
  void OnText(const std::string& text);
  void OnAudio(const std::string& frame);

  std::string url;
  std::string roomId;
  std::string userId;
  struct Codec;
  std::unique_ptr<Codec> codec;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::optional<bool> joinAnswer;
  bool closed = false;
  bool opened = false;
  std::vector<Message> received;
  Handlers handlers;
  uint64_t samplesHeard = 0;
  std::unique_ptr<WsConnection> connection;
};

}  // namespace platform::rtc
