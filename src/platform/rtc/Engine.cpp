/*
 * Connects the one live engine of the process to the room service and passes traffic between it
 * and the rooms. What arrives on the connection's thread is posted to the main thread, where
 * OnControl and OnVideo look the room up by id. Control frames going out pass through SendControl,
 * which holds them until the connection opens. Microphone samples are read once a frame and leave
 * through the encoder's thread. Create builds these parts and Release takes them down in a fixed
 * order, while the serial keeps work left in the queue from reaching a later engine.
 */
#include "platform/rtc/Engine.h"

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/rtc/CaptureEncoder.h"
#include "platform/rtc/EngineAudio.h"
#include "platform/rtc/EngineVideo.h"
#include "platform/rtc/RoomTraffic.h"
#include "platform/rtc/RoomWire.h"
#include "platform/rtc/VideoWire.h"
#include "platform/rtc/WsConnection.h"

namespace platform::rtc {

namespace {

using Json = nlohmann::json;

ServiceConfig configured;
Engine* current = nullptr;
// Only grows, so each created engine gets a number no earlier one had; the first gets 1.
uint64_t enginesCreated = 0;
// Counted in bytes, not characters: an id of 255 bytes is taken, one of 256 is refused by
// CreateRoom.
constexpr size_t kMaxRoomIdBytes = 255;

}  // namespace

void Engine::Configure(ServiceConfig config) {
  configured = std::move(config);
}

const ServiceConfig& Engine::Configuration() {
  return configured;
}

Engine* Engine::Current() {
  return current;
}

Engine::Engine() = default;

Engine::~Engine() {
  Release();
}

int Engine::Create(const std::string& id, const std::map<std::string, std::string>&) {
  if (created) {
    return kAlreadyCreated;
  }
  if (current != nullptr) {
    return kEngineExists;
  }
  if (configured.loop == nullptr) {
    return kNotConfigured;
  }
  // Set before Connect, because Release does nothing while this is false and the failure path
  // below relies on it to clean up.
  created = true;
  current = this;
  appId = id;
  serial = ++enginesCreated;
  open = false;
  {
    std::lock_guard lock(pendingMutex);
    pending.clear();
    connectionOpened = false;
  }
  serviceLost = false;
  // The hook runs from now on, but CaptureFrame does nothing until capture has started and the
  // connection is open.
  captureHook = configured.loop->AddHook(FramePhase::FrameEnd, [this] { CaptureFrame(); });
  try {
    return Connect();
  } catch (const std::exception& e) {
    // Out of file descriptors or threads: the engine is not made, and nothing of it stays.
    Log::Error("The room engine cannot start: {0}", e.what());
    Release();
    return kNoResources;
  }
}

// The connection is started last: its handlers may run on its own thread at once, and they use the
// audio, the video and the control queue made before it.
int Engine::Connect() {
  audio = std::make_unique<EngineAudio>(configured.capture, configured.playback);
  // A plain pointer is enough for the other threads, since Release ends the connection before it
  // destroys the audio and the video.
  EngineAudio* audioOnThread = audio.get();
  video = std::make_unique<EngineVideo>(
      [this](std::shared_ptr<const VideoFrameEvent> event) {
        PostToMain([this, event = std::move(event)] {
          // Counted as delivered before the room hears of it: a handler may release the engine,
          // and `video` is null after that.
          video->Delivered();
          OnVideo(*event);
        });
      },
      [audioOnThread](const std::string& roomId) { return audioOnThread->Listening(roomId); });
  EngineVideo* videoOnThread = video.get();
  controls = std::make_shared<ControlQueue>();
  offline = configured.offline;
  if (offline) {
    // Captured audio is encoded as it would be, and goes nowhere.
    open = true;
    encoder =
        std::make_unique<CaptureEncoder>([](const CaptureEncoder::Destination&, std::string) {});
    return kReady;
  }
  WsConnection::Handlers handlers;
  handlers.onOpen = [this] {
    std::vector<std::string> first;
    {
      // The flag and the swap share one lock, so a frame given to SendControl meanwhile is either
      // in this batch or sees the flag and goes straight to the connection. None is left behind in
      // `pending`.
      std::lock_guard lock(pendingMutex);
      connectionOpened = true;
      first.swap(pending);
    }
    PostToMain([this] { OnOpen(); });
    return first;
  };
  handlers.onText = [this](std::string text) { QueueControl(std::move(text)); };
  handlers.onBinary = [audioOnThread, videoOnThread](std::string frame) {
    if (VideoWire::IsVideo(frame)) {
      videoOnThread->OnVideo(frame);
    } else {
      audioOnThread->OnAudio(frame);
    }
  };
  handlers.onClosed = [this](const std::string& why) {
    PostToMain([this, why] {
      Log::Warning("The room service connection ended: {0}", why);
      OnLost();
    });
  };
  connection = std::make_unique<WsConnection>(std::move(handlers), configured.caBundlePath);
  encoder = std::make_unique<CaptureEncoder>(
      [link = connection.get()](const CaptureEncoder::Destination& to, std::string payload) {
        link->SendBinary(RoomWire::AudioFrame(to.roomId, to.userId, payload));
      });
  connection->Connect(configured.url);
  return kReady;
}

// Bounds what waits for the main thread by count and by bytes. With 8,388,000 bytes waiting, a
// frame of 500 still fits under the limit of 8,388,608, while one of 1,000 is dropped.
void Engine::QueueControl(std::string text) {
  const std::shared_ptr<ControlQueue> queue = controls;
  const size_t size = text.size();
  if (queue->frames.load() >= kMaxQueuedControls ||
      queue->bytes.load() + size > kMaxQueuedControlBytes) {
    // The frames are taken on the next drain; until then, newer ones would only pile up.
    ++controlsDropped;
    // The exchange returns the old value, so only the first drop of a run posts the warning.
    if (!queue->dropping.exchange(true)) {
      PostToMain([] {
        Log::Warning(
            "The room service sends faster than the app takes its frames; frames are "
            "dropped until it catches up");
      });
    }
    return;
  }
  // Counted before the post; otherwise the main thread could take the frame first and bring the
  // unsigned counters below zero.
  ++queue->frames;
  queue->bytes += size;
  if (text.find(R"("type":"message")") != std::string::npos) {
    ++messagesQueued;
  }
  PostToMain([this, queue, text = std::move(text)] {
    --queue->frames;
    queue->bytes -= text.size();
    // The warning is armed again only when the queue is empty, not as soon as one place is free,
    // so a queue that hovers at its limit logs one line.
    if (queue->frames.load() == 0) {
      queue->dropping = false;
    }
    OnControl(text);
  });
}

void Engine::PostToMain(std::function<void()> work) {
  if (configured.loop == nullptr) {
    return;
  }
  // Dropped unless this very engine is still the live one when the queue gets to it.
  const uint64_t mine = serial;
  // The work may hold a pointer to an engine that is gone, so it runs only after the serial
  // matches. Work posted by engine 1 is dropped once engine 2 is current, or when there is none.
  configured.loop->Queue().Post([mine, work = std::move(work)] {
    if (current != nullptr && current->serial == mine) {
      work();
    }
  });
}

std::shared_ptr<Room> Engine::CreateRoom(const std::string& roomId) {
  if (!created || roomId.empty() || roomId.size() > kMaxRoomIdBytes || rooms.count(roomId) != 0) {
    return nullptr;
  }
  auto room = std::make_shared<Room>(*this, roomId, serial);
  rooms.emplace(roomId, room);
  return room;
}

// While `capturing` is true the audio and the encoder exist, because Release stops the capture
// before it destroys them.
void Engine::StartAudioCapture() {
  if (!created || capturing) {
    return;
  }
  capturing = true;
  encoder->Reset();
  audio->StartCapture();
}

void Engine::StopAudioCapture() {
  if (!capturing) {
    return;
  }
  capturing = false;
  audio->StopCapture();
  encoder->Reset();
}

void Engine::Release() {
  if (!created) {
    return;
  }
  StopAudioCapture();
  // The app may still hold rooms that CreateRoom returned, so they can outlive this map; without
  // their handlers they no longer call into the app.
  for (auto& [id, room] : rooms) {
    room->DropHandlers();
  }
  rooms.clear();
  if (configured.loop != nullptr && FrameLoop::HasCurrent()) {
    configured.loop->RemoveHook(captureHook);
  }
  // The encoder sends through the connection: it goes first. Then the connection joins the I/O
  // thread: no handler of it runs after this.
  encoder.reset();
  connection.reset();
  audio.reset();
  video.reset();
  controls.reset();
  // Needs no lock here: the I/O thread that shares it has been joined.
  pending.clear();
  created = false;
  offline = false;
  if (current == this) {
    current = nullptr;
  }
}

std::vector<std::shared_ptr<Room>> Engine::Rooms() const {
  std::vector<std::shared_ptr<Room>> held;
  for (const auto& [id, room] : rooms) {
    held.push_back(room);
  }
  return held;
}

// True means that the frame was accepted or queued, not that the service has it. After a loss it
// stays false until the engine is released and created again.
bool Engine::SendControl(std::string frame) {
  if (!created || serviceLost) {
    return false;
  }
  if (offline) {
    // The join a service would acknowledge is acknowledged here; everything else goes nowhere.
    const Json json = Json::parse(frame, nullptr, false);
    if (json.is_object() && RoomWire::Text(json, "type") == "join") {
      const std::string joined =
          RoomWire::Compact({{"type", "joined"}, {"room_id", RoomWire::Text(json, "room_id")}});
      // Posted rather than called, so that the room hears of its join after this call has
      // returned, as with a real service.
      PostToMain([this, joined] { OnControl(joined); });
    }
    return true;
  }
  // `open` lags behind `connectionOpened`, which the I/O thread sets first. In between, the frame
  // must skip `pending`, which has already been taken, and go to the connection.
  if (!open) {
    std::lock_guard lock(pendingMutex);
    if (!connectionOpened) {
      pending.push_back(std::move(frame));
      return true;
    }
  }
  return connection->SendText(std::move(frame));
}

void Engine::ForgetRoom(const std::string& roomId) {
  rooms.erase(roomId);
  if (audio) {
    audio->ForgetRoom(roomId);
  }
}

void Engine::SetListening(const std::string& roomId, bool listening) {
  if (audio) {
    audio->SetListening(roomId, listening);
  }
}

void Engine::SetPaused(const std::string& roomId, bool paused) {
  if (audio) {
    audio->SetPaused(roomId, paused);
  }
}

bool Engine::Paused(const std::string& roomId) const {
  return audio && audio->Paused(roomId);
}

void Engine::OnOpen() {
  open = true;
}

void Engine::OnControl(const std::string& text) {
  std::string problem;
  const auto read = RoomWire::ReadControl(text, &problem);
  if (!read) {
    if (offline) {
      Log::Warning("A frame of the room service was dropped: {0}", problem);
    } else {
      OnViolation("a control frame that is " + problem);
    }
    return;
  }
  const Json& json = *read;
  const std::string type = RoomWire::Text(json, "type");
  const auto room = rooms.find(RoomWire::Text(json, "room_id"));
  // An answer can arrive after its room was forgotten, so an unknown room is ignored and does not
  // count as a violation.
  if (room == rooms.end()) {
    return;
  }
  // Held while it runs: a handler may destroy the room.
  const std::shared_ptr<Room> target = room->second;
  if (type == "joined") {
    target->OnJoined();
  } else if (type == "refused") {
    Log::Warning("The room service refused to let this peer into room {0}: {1}", target->RoomId(),
                 RoomWire::Text(json, "reason"));
    target->OnEnded();
  } else if (type == "message") {
    std::string messageText = RoomWire::Text(json, "text");
    // Too long a text costs only this message; the room and the connection stay. A text of exactly
    // the limit passes.
    if (messageText.size() > RoomWire::kMaxMessageBytes) {
      Log::Warning("A room message of {0} bytes was dropped, more than the limit of {1}",
                   messageText.size(), RoomWire::kMaxMessageBytes);
      return;
    }
    target->OnMessage(
        RoomMessageEvent{target->RoomId(), RoomWire::Text(json, "from"), std::move(messageText)});
  }
}

void Engine::OnViolation(const std::string& what) {
  // A service that breaks the protocol is not trusted to keep the rooms: they are lost, and the
  // connection goes, whatever the service does with its end.
  Log::Warning("The room service broke the protocol ({0}); its connection is closed", what);
  if (connection) {
    connection->Close();
  }
  OnLost();
}

void Engine::OnLost() {
  serviceLost = true;
  open = false;
  {
    std::lock_guard lock(pendingMutex);
    pending.clear();
  }
  // Walks a copy of the list, since a room's handler may destroy rooms and so change the map.
  for (const auto& room : Rooms()) {
    room->OnEnded();
  }
}

void Engine::Deliver(const std::string& roomId, const std::string& from, const std::string& text) {
  if (!created) {
    return;
  }
  ++messagesQueued;
  // Takes the same path through OnControl as a service's frame, so the size limit and the room
  // lookup apply, but it is not counted against the bounds of QueueControl.
  PostToMain(
      [this, frame = RoomWire::Compact(
                 {{"type", "message"}, {"room_id", roomId}, {"from", from}, {"text", text}})] {
        OnControl(frame);
      });
}

uint64_t Engine::VideoFramesReceived() const {
  return video ? video->FramesReceived() : 0;
}

uint64_t Engine::VideoFramesDropped() const {
  return video ? video->FramesDropped() : 0;
}

void Engine::OnVideo(const VideoFrameEvent& event) {
  // Looked up only now, on the main thread, because the room may have gone while the frame was
  // queued.
  const auto room = rooms.find(event.roomId);
  if (room != rooms.end()) {
    // Held while it runs: a handler may destroy the room.
    const std::shared_ptr<Room> target = room->second;
    target->OnVideoFrame(event);
  }
}

void Engine::CaptureFrame() {
  if (!capturing || !open) {
    return;
  }
  const int64_t delta = configured.loop->GetTime().UnscaledDeltaNanos();
  std::vector<int16_t> samples = audio->Capture(delta);
  if (samples.empty()) {
    return;
  }
  RoomTraffic::Captured(samples);
  std::vector<CaptureEncoder::Destination> to;
  for (const auto& [id, room] : rooms) {
    if (room->IsJoined() && room->AutoPublish()) {
      to.push_back({id, room->UserId()});
    }
  }
  // Pushed even when no room publishes: the samples still fill the current frame, and whoever
  // publishes when it completes gets all of it.
  encoder->Push(std::move(samples), std::move(to));
}

}  // namespace platform::rtc
