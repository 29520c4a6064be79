#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devserver/AgentRequest.h"
#include "devserver/agent/AgentMessages.h"
#include "devserver/agent/AgentReplies.h"
#include "devserver/agent/ModelTurns.h"
#include "devserver/agent/SpeechClip.h"
#include "devserver/agent/SpokenReply.h"
#include "platform/audio/SpeechDetector.h"

namespace platform::rtc {
class RoomPeer;
}

namespace devserver {

class DevServer;

// The agent in one room: answers the user's typed texts and spoken turns by fixed rules (or
// through model servers when it has them, the rules answering any turn where they fail), with
// state codes, a subtitle per sentence and its voice, and keeps both sides of the conversation
// in the backend's store. Its timing (thinking, speaking, the pause that ends a spoken turn) is
// deadlines on the backend's clock that its own thread checks as that clock moves, so inside a
// headless app it keeps the pace of the app's frames, however fast they are stepped.
// Thread-safe.
class RoomAgent {
 public:
  static constexpr const char* kUserId = "bot";

  RoomAgent(const std::string& serviceUrl, AgentRequest request, DevServer& backend);
  // A reply still being said is stored with the part said.
  ~RoomAgent();
  RoomAgent(const RoomAgent&) = delete;
  RoomAgent& operator=(const RoomAgent&) = delete;

  // True once it has joined its room with this room token.
  bool Join(const std::string& token);
  // The backend has answered the user's history request: an onboarding greeting may begin.
  void HistoryAnswered();
  int64_t UserId() const { return request.userId; }
  // Its connection to the room, for what else it publishes there (a test video).
  platform::rtc::RoomPeer& Peer() { return *peer; }

 private:
  struct Input {
    // Model: results of model requests wait in `models`.
    enum class Kind { Text, Audio, History, Model } kind;
    std::string text;
    std::vector<int16_t> samples;
  };
  enum class Phase { Idle, Thinking, Speaking, Gone };
  enum class Greeting { None, AwaitingHistory, Due, Done };

  void Push(Input input);
  void Run();
  void Handle(const Input& input, int64_t now);
  void OnText(const std::string& text, int64_t now);
  void OnAudio(const std::vector<int16_t>& frame, int64_t now);
  void RunDue(int64_t now);
  void Think(std::optional<std::string> typed, int64_t now);
  void StartReply(AgentReplies::Reply reply, int64_t at);
  void Apply(const SpokenReply::Step& step);
  void Finish(int64_t at);
  void Interrupt(int64_t now);
  // The sentences said so far, each its own message.
  void StoreReply();
  void Store(const std::string& content, bool isUser, int64_t at);
  void SendStage(AgentMessages::Stage stage, int64_t at);
  void Send(const std::string& text);
  // Through the model servers, when there are any.
  void AskModels();
  void ApplyModels(int64_t now);
  void StartStreamedReply(int64_t at);
  std::vector<StoredMessage> History();

  const AgentRequest request;
  const std::string userRoomId;
  DevServer& backend;
  std::unique_ptr<platform::rtc::RoomPeer> peer;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Input> inputs;
  bool stopping = false;

  // The rest belongs to the agent's thread (and to the destructor once it has ended).
  bool voiceMode = false;
  int round = 0;
  int sequence = 0;
  Phase phase = Phase::Idle;
  int64_t thinkingUntil = 0;
  // What the reply being thought of answers: a typed text, or none for a spoken turn.
  std::optional<std::string> typed;
  std::optional<SpokenReply> spoken;
  bool farewell = false;
  Greeting greeting = Greeting::None;
  int64_t greetAt = 0;
  int64_t idleSince = 0;
  platform::SpeechDetector detector;
  SpeechClip clip;
  uint64_t modelTurn = 0;
  std::thread worker;
  // Null without model servers. Declared last, so it goes first: its workers wake the agent.
  std::unique_ptr<ModelTurns> models;
};

}  // namespace devserver
