#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/AgentSettings.h"
#include "devserver/StoredMessage.h"
#include "devserver/agent/ModelWorker.h"

namespace devserver {

class ServerLog;

// The agent's turns through model servers: what the user said, from the speech of a turn; the
// reply, a sentence at a time as the chat model streams it; each sentence's voice. The requests
// run on two workers (one for the conversation, one for voices, so a sentence is voiced while
// the next streams in); their results wait here as events, `wake` is called, and the agent's
// thread takes them. A failure is logged in one line, without the key or anything the user said.
// Thread-safe.
class ModelTurns {
 public:
  struct Event {
    enum class Kind {
      Heard,     // text: what the user said
      Sentence,  // text, index: the reply's next sentence
      Voice,     // index, samples (48 kHz mono): a sentence's voice
      Ended,     // the reply is whole
      Failed,    // nothing more comes of this turn
    } kind;
    uint64_t turn = 0;
    std::string text;
    size_t index = 0;
    std::vector<int16_t> samples;
  };

  ModelTurns(AgentSettings::Models models, ServerLog& log, std::string roomId,
             std::function<void()> wake);
  ~ModelTurns();
  ModelTurns(const ModelTurns&) = delete;
  ModelTurns& operator=(const ModelTurns&) = delete;

  const AgentSettings::Models& Models() const { return models; }

  // A new turn; what the one before it still had running is cancelled.
  uint64_t Begin();
  // Cancels the turn's requests, closing their connections; their events are dropped.
  void Cancel();
  // The speech of a turn (48 kHz mono) to text: Heard, or Failed.
  void Transcribe(uint64_t turn, std::vector<int16_t> speech);
  // Sentences, each followed in time by its Voice, then Ended; or Failed.
  void Reply(uint64_t turn, std::vector<StoredMessage> history, std::string text);
  // The events of the current turn that have arrived, oldest first.
  std::vector<Event> Take();

 private:
  void Emit(Event event);
  void Voice(uint64_t turn, size_t index, std::string sentence);
  void StreamReply(ModelHttp& http, const std::function<bool()>& cancelled, uint64_t turn,
                   const platform::HttpRequest& request);
  void Warn(const char* what, const platform::HttpResponse& response, const std::string& detail);

  const AgentSettings::Models models;
  ServerLog& log;
  const std::string roomId;
  const std::function<void()> wake;
  std::atomic<uint64_t> current{0};
  std::mutex mutex;
  std::vector<Event> events;
  // Declared last: they stop before what their jobs use goes.
  ModelWorker conversation;
  ModelWorker voices;
};

}  // namespace devserver
