/*
 * Acts as a room client over one WebSocket connection, with blocking calls on the caller's side
 * and callbacks on the connection's thread. Callers send JSON control frames and binary media;
 * OnText and OnAudio store what comes back under the mutex. Waiting calls sleep on the condition
 * variable, which is signalled when the connection opens or closes and when a control frame is
 * read. The mutex is not held while sending or while a handler runs.
 */
#include "platform/rtc/RoomPeer.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/OpusFrameDecoder.h"
#include "platform/audio/OpusFrameEncoder.h"
#include "platform/rtc/RoomWire.h"
#include "platform/rtc/VideoWire.h"
#include "platform/rtc/WsConnection.h"

namespace platform::rtc {

namespace {

using Json = nlohmann::json;

}  // namespace

// One encoder for this peer's own stream and one decoder per sender: Opus decoding carries state
// from frame to frame, so streams must not share a decoder. Used under the mutex.
struct RoomPeer::Codec {
  OpusFrameEncoder encoder;
  std::map<std::string, std::unique_ptr<OpusFrameDecoder>> decoders;
};

RoomPeer::RoomPeer(std::string serviceUrl) : url(std::move(serviceUrl)), codec(new Codec) {
  WsConnection::Handlers handlers;
  handlers.onOpen = [this] {
    std::lock_guard lock(mutex);
    opened = true;
    changed.notify_all();
    return std::vector<std::string>();
  };
  handlers.onText = [this](std::string text) { OnText(text); };
  handlers.onBinary = [this](std::string frame) { OnAudio(frame); };
  handlers.onClosed = [this](const std::string&) {
    std::lock_guard lock(mutex);
    closed = true;
    changed.notify_all();
  };
  // Made last, since its callbacks may run on another thread as soon as it connects and use the
  // other members.
  connection = std::make_unique<WsConnection>(std::move(handlers));
  connection->Connect(url);
}

RoomPeer::~RoomPeer() {
  // The connection goes first, while the mutex, the condition variable and the decoders its
  // callbacks use still exist.
  connection.reset();
}

// The limit applies to each of two waits, first for the connection and then for the answer, so 5
// seconds can become nearly 10.
bool RoomPeer::Join(const std::string& room, const std::string& user, const std::string& token,
                    std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex);
  if (!changed.wait_for(lock, limit, [&] { return opened || closed; }) || closed) {
    return false;
  }
  roomId = room;
  userId = user;
  // Without this a second join would take the answer to the first as its own.
  joinAnswer.reset();
  // Released so that OnText can store the answer. One that arrives before the lock is taken again
  // is not lost, as the wait tests its condition before sleeping.
  lock.unlock();
  connection->SendText(RoomWire::Compact(
      {{"type", "join"}, {"room_id", room}, {"user_id", user}, {"token", token}}));
  lock.lock();
  return changed.wait_for(lock, limit, [&] { return joinAnswer.has_value() || closed; }) &&
         joinAnswer.value_or(false);
}

bool RoomPeer::Send(const std::string& text) {
  std::string room;
  {
    std::lock_guard lock(mutex);
    room = roomId;
  }
  return connection->SendText(
      RoomWire::Compact({{"type", "message"}, {"room_id", room}, {"text", text}}));
}

// Frames are sent one after another without pacing. At 960 samples a frame, 2000 samples give
// three, the last holding 80 samples and 880 zeros. Empty input sends nothing and returns true.
bool RoomPeer::PublishAudio(const std::vector<int16_t>& samples) {
  std::string room;
  std::string user;
  {
    std::lock_guard lock(mutex);
    room = roomId;
    user = userId;
  }
  constexpr size_t kFrame = AudioFormat::kFrameSamples;
  bool sent = true;
  for (size_t at = 0; at < samples.size(); at += kFrame) {
    std::vector<int16_t> frame(kFrame, 0);
    std::copy(samples.begin() + static_cast<long>(at),
              samples.begin() + static_cast<long>(std::min(samples.size(), at + kFrame)),
              frame.begin());
    std::vector<uint8_t> encoded;
    {
      std::lock_guard lock(mutex);
      encoded = codec->encoder.Encode(frame.data());
    }
    // An encoding failure stops here, with earlier frames already sent; a failed send lets the
    // rest go on but makes the result false.
    if (encoded.empty()) {
      return false;
    }
    sent = connection->SendBinary(
               RoomWire::AudioFrame(room, user, std::string(encoded.begin(), encoded.end()))) &&
           sent;
  }
  return sent;
}

bool RoomPeer::PublishVideo(const VideoFrame& frame) {
  std::string room;
  std::string user;
  {
    std::lock_guard lock(mutex);
    room = roomId;
    user = userId;
  }
  auto wire = VideoWire::Frame(room, user, frame);
  return wire && connection->SendBinary(std::move(*wire));
}

// The connection and the stored ids stay, so Join can be called again on the same peer.
void RoomPeer::Leave() {
  std::string room;
  {
    std::lock_guard lock(mutex);
    room = roomId;
  }
  connection->SendText(RoomWire::Compact({{"type", "leave"}, {"room_id", room}}));
}

// The callbacks copy a handler under the lock and call it afterwards, so an old one may still be
// running when this returns.
void RoomPeer::SetHandlers(Handlers given) {
  std::lock_guard lock(mutex);
  handlers = std::move(given);
}

std::vector<RoomPeer::Message> RoomPeer::Received() const {
  std::lock_guard lock(mutex);
  return received;
}

// Counts all messages since the peer was made, not new ones: with two already kept, waiting for
// two returns at once.
bool RoomPeer::WaitForMessages(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, limit, [&] { return received.size() >= count; });
}

// Adds up all senders, so two peers talking through the same second count as two.
double RoomPeer::SecondsHeard() const {
  std::lock_guard lock(mutex);
  return static_cast<double>(samplesHeard) / AudioFormat::kSampleRate;
}

bool RoomPeer::Connected() const {
  std::lock_guard lock(mutex);
  return opened && !closed;
}

void RoomPeer::OnText(const std::string& text) {
  const auto read = RoomWire::ReadControl(text);
  if (!read) {
    return;
  }
  const Json& json = *read;
  const std::string type = RoomWire::Text(json, "type");
  const Message message{RoomWire::Text(json, "from"), RoomWire::Text(json, "text")};
  std::function<void(const Message&)> onMessage;
  {
    std::lock_guard lock(mutex);
    if (type == "joined") {
      joinAnswer = true;
    } else if (type == "refused") {
      joinAnswer = false;
    } else if (type == "message") {
      received.push_back(message);
      // Copied here and called after unlocking, so the handler may itself call Send or Received,
      // which take this non-recursive mutex. The message is already stored by then.
      onMessage = handlers.onMessage;
    }
    changed.notify_all();
  }
  if (onMessage) {
    onMessage(message);
  }
}

void RoomPeer::OnAudio(const std::string& frame) {
  const auto audio = RoomWire::ReadAudio(frame);
  if (!audio) {
    return;
  }
  std::unique_lock lock(mutex);
  auto& decoder = codec->decoders[audio->userId];
  if (!decoder) {
    decoder = std::make_unique<OpusFrameDecoder>();
  }
  const auto samples = decoder->Decode(reinterpret_cast<const uint8_t*>(audio->payload.data()),
                                       audio->payload.size());
  samplesHeard += samples.size();
  // A decode that yields no samples adds nothing to the total and is not handed on.
  if (handlers.onAudio && !samples.empty()) {
    const auto onAudio = handlers.onAudio;
    lock.unlock();
    onAudio(audio->userId, samples);
  }
}

}  // namespace platform::rtc
