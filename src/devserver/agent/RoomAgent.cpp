/*
 * Runs one agent in a room on a thread of its own. Room callbacks, HistoryAnswered and the wake-up
 * from `models` just queue an Input under the mutex; Run drains the queue, lets Handle change the
 * phase, then lets RunDue start or step what has fallen due on the backend's clock. A turn goes
 * from Thinking through Speaking back to Idle, or to Gone after a farewell. Phase, round and reply
 * are used without the lock, so a new entry point must go through Push. While the phase is
 * Speaking, `spoken` is set.
 */
#include "devserver/agent/RoomAgent.h"

#include <chrono>
#include <exception>

#include "devserver/DevServer.h"
#include "devserver/MessageTable.h"
#include "devserver/Transaction.h"
#include "devserver/agent/SpeechSynthesizer.h"
#include "platform/rtc/RoomPeer.h"

namespace devserver {

namespace {

// How often the agent's thread looks at the clock when nothing arrives. The clock may be an
// app's, which moves only as its frames are stepped, so there is no deadline to sleep until.
constexpr auto kPoll = std::chrono::milliseconds(2);

}  // namespace

RoomAgent::RoomAgent(const std::string& serviceUrl, AgentRequest given, DevServer& server)
    : request(std::move(given)),
      userRoomId(std::to_string(request.userId)),
      backend(server),
      peer(std::make_unique<platform::rtc::RoomPeer>(serviceUrl)),
      greeting(request.onboarding ? Greeting::AwaitingHistory : Greeting::None),
      detector({server.Context().options.agent.speechOnset,
                server.Context().options.agent.endOfSpeech}) {
  platform::rtc::RoomPeer::Handlers handlers;
  handlers.onMessage = [this](const platform::rtc::RoomPeer::Message& message) {
    if (message.from != kUserId) {
      Push({Input::Kind::Text, message.text, {}});
    }
  };
  // Only the user's own stream makes turns.
  handlers.onAudio = [this](const std::string& from, const std::vector<int16_t>& samples) {
    if (from == userRoomId) {
      Push({Input::Kind::Audio, {}, samples});
    }
  };
  peer->SetHandlers(std::move(handlers));
  const AgentSettings::Models& settings = server.Context().options.agent.models;
  if (settings.Chats() || settings.Transcribes()) {
    models = std::make_unique<ModelTurns>(settings, server.Context().log, request.roomId, [this] {
      Push({Input::Kind::Model, {}, {}});
    });
  }
  // Started last: the thread reads `models` without a lock, so that pointer must be settled
  // before. Input that arrives earlier waits in the queue.
  worker = std::thread([this] { Run(); });
}

RoomAgent::~RoomAgent() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  worker.join();
  if (phase == Phase::Speaking) {
    StoreReply();
  }
  if (phase != Phase::Gone) {
    peer->Leave();
  }
  // No handler runs once the peer is gone.
  peer.reset();
}

bool RoomAgent::Join(const std::string& token) {
  const bool joined = peer->Join(request.roomId, kUserId, token);
  if (joined) {
    backend.Context().log.Info("devserver: agent joined room {0}{1}", request.roomId,
                               request.onboarding ? " for onboarding" : "");
  }
  return joined;
}

void RoomAgent::HistoryAnswered() {
  Push({Input::Kind::History, {}, {}});
}

void RoomAgent::Push(Input input) {
  {
    std::lock_guard lock(mutex);
    inputs.push_back(std::move(input));
  }
  changed.notify_all();
}

void RoomAgent::Run() {
  const Clock& clock = backend.Context().clock;
  std::unique_lock lock(mutex);
  while (!stopping) {
    changed.wait_for(lock, kPoll, [this] { return stopping || !inputs.empty(); });
    std::deque<Input> batch;
    // The batch is taken out in one swap and handled unlocked, so a room callback calling Push
    // does not wait while the agent stores messages or synthesises speech.
    batch.swap(inputs);
    lock.unlock();
    for (const Input& input : batch) {
      Handle(input, clock.NowMilliseconds());
    }
    // Runs after the batch, so a message that interrupts a reply takes effect before the next
    // frame goes out, and a deadline that Handle set to its own `now` is met in the same pass.
    RunDue(clock.NowMilliseconds());
    lock.lock();
  }
}

void RoomAgent::Handle(const Input& input, int64_t now) {
  if (phase == Phase::Gone) {
    return;
  }
  switch (input.kind) {
    case Input::Kind::Text:
      OnText(input.text, now);
      break;
    case Input::Kind::Audio:
      OnAudio(input.samples, now);
      break;
    case Input::Kind::Model:
      ApplyModels(now);
      break;
    case Input::Kind::History:
      // Only the first answer after the join counts; the greeting is said once.
      if (greeting == Greeting::AwaitingHistory) {
        greeting = Greeting::Due;
        greetAt = now + backend.Context().options.agent.thinkTime.count();
      }
      break;
  }
}

void RoomAgent::OnText(const std::string& text, int64_t now) {
  const auto incoming = AgentMessages::Read(text);
  if (!incoming) {
    return;
  }
  if (incoming->type == "chat_form") {
    voiceMode = incoming->content == "audio";
    detector.Reset();
    return;
  }
  // Interrupt comes first because it stores what was said of the old reply, which has to enter the
  // store ahead of the user's new text.
  Interrupt(now);
  if (models) {
    models->Cancel();
  }
  Store(incoming->content, true, now);
  Think(incoming->content, now);
}

void RoomAgent::OnAudio(const std::vector<int16_t>& frame, int64_t now) {
  if (!voiceMode) {
    return;
  }
  const auto event = detector.Push(frame);
  // The clip gets the ending frame before Think runs, because AskModels takes the finished clip
  // from there.
  clip.Push(frame, event);
  switch (event) {
    case platform::SpeechDetector::Event::Started:
      Interrupt(now);
      if (models) {
        models->Cancel();
      }
      ++round;
      SendStage(AgentMessages::Stage::Listening, now);
      break;
    case platform::SpeechDetector::Event::Ended:
      // Without a transcription model nothing of the user's turn is stored.
      Think(std::nullopt, now);
      break;
    case platform::SpeechDetector::Event::None:
      break;
  }
}

void RoomAgent::Think(std::optional<std::string> text, int64_t now) {
  // A typed turn gets its round number here; a spoken one got it when the speech started, so its
  // Listening, Thinking and Replying stages share one. With round at 4, speech makes it 5 and the
  // end of speech leaves it at 5.
  if (text) {
    ++round;
  }
  SendStage(AgentMessages::Stage::Thinking, now);
  typed = std::move(text);
  phase = Phase::Thinking;
  // Set before AskModels, which replaces it with kNever when a model takes the turn; otherwise the
  // rules answer at this time.
  thinkingUntil = now + backend.Context().options.agent.thinkTime.count();
  AskModels();
}

void RoomAgent::RunDue(int64_t now) {
  // Loops until nothing is due, so a clock that jumped is caught up in one pass. Steps carry their
  // deadline, not `now`: with thinkingUntil at 1000 and `now` at 1040, the reply starts at 1000
  // and its frames due up to 1040 go out together.
  while (phase != Phase::Gone) {
    if (phase == Phase::Thinking && now >= thinkingUntil) {
      StartReply(typed ? AgentReplies::ForText(*typed, thinkingUntil) : AgentReplies::ForSpeech(),
                 thinkingUntil);
    } else if (phase == Phase::Speaking && now >= spoken->NextAt()) {
      Apply(spoken->Next());
    } else if (phase == Phase::Idle && greeting == Greeting::Due && now >= greetAt) {
      greeting = Greeting::Done;
      ++round;
      AgentReplies::Reply script = AgentReplies::Onboarding();
      // Marked as a farewell, so Finish makes the agent leave after the greeting. It cannot start
      // inside an earlier turn: greetAt 3000 with idleSince 5000 gives 5000.
      script.farewell = true;
      StartReply(std::move(script), std::max(greetAt, idleSince));
    } else {
      return;
    }
  }
}

void RoomAgent::StartReply(AgentReplies::Reply reply, int64_t at) {
  SendStage(AgentMessages::Stage::Replying, at);
  farewell = reply.farewell;
  sequence = 0;
  spoken.emplace(std::move(reply.sentences), at,
                 [](const std::string& text) { return SpeechSynthesizer::Speak(text); });
  phase = Phase::Speaking;
}

void RoomAgent::Apply(const SpokenReply::Step& step) {
  if (step.subtitle) {
    Send(AgentMessages::Subtitle(*step.subtitle, step.at, kUserId, round, sequence++));
  }
  if (!step.frame.empty()) {
    peer->PublishAudio(step.frame);
  }
  if (step.end) {
    Finish(step.at);
  }
}

void RoomAgent::Finish(int64_t at) {
  // Stored before it is announced: a client that reads the history on the stage change finds it.
  StoreReply();
  SendStage(AgentMessages::Stage::Replied, at);
  spoken.reset();
  idleSince = at;
  phase = Phase::Idle;
  if (!farewell) {
    return;
  }
  // Sent while the peer is still in the room. Gone then makes Handle and RunDue do nothing more
  // and keeps the destructor from leaving a second time.
  Send(AgentMessages::BotExit());
  phase = Phase::Gone;
  if (request.onboarding) {
    try {
      backend.CompleteOnboarding(request.userId);
    } catch (const std::exception& error) {
      backend.Context().log.Error("devserver: onboarding of user {0} not recorded: {1}",
                                  request.userId, error.what());
    }
  }
  peer->Leave();
  backend.Context().log.Info("devserver: agent left room {0}", request.roomId);
}

void RoomAgent::Interrupt(int64_t now) {
  // Said holds the full text of a sentence from the moment it begins, so one cut off halfway is
  // stored and shown whole. Sentences "A" and "B" become one message "AB" here, where StoreReply
  // would make two.
  if (phase == Phase::Speaking && spoken->Begun()) {
    // The app folds an interrupted reply into one bubble; the history keeps it the same way.
    Store(spoken->Said(), false, spoken->StartedAt());
    SendStage(AgentMessages::Stage::Interrupted, now);
    Send(AgentMessages::TextUpdate(spoken->Said(), spoken->StartedAt()));
  }
  // A reply still being thought of is dropped: nothing of it has been said.
  spoken.reset();
  if (phase == Phase::Speaking || phase == Phase::Thinking) {
    phase = Phase::Idle;
    idleSince = now;
  }
}

void RoomAgent::StoreReply() {
  if (!spoken) {
    return;
  }
  // One message per subtitle, so a reopened history shows the bubbles the live reply did.
  for (const SpokenReply::SaidSentence& sentence : spoken->SaidSentences()) {
    Store(sentence.text, false, sentence.at);
  }
}

void RoomAgent::Store(const std::string& content, bool isUser, int64_t at) {
  // An exception leaving the agent's thread would end the process, so a failed store is logged and
  // the conversation goes on.
  try {
    backend.AddMessage(request.userId, content, isUser, at);
  } catch (const std::exception& error) {
    backend.Context().log.Error("devserver: a message of user {0} not stored: {1}", request.userId,
                                error.what());
  }
}

void RoomAgent::SendStage(AgentMessages::Stage stage, int64_t at) {
  Send(AgentMessages::StageChange(stage, at, kUserId, round));
}

void RoomAgent::Send(const std::string& text) {
  peer->Send(text);
}

// A turn a model answers is thought about until its first sentence arrives, or answered by the
// rules, at once, when the model fails.
void RoomAgent::AskModels() {
  if (!models) {
    return;
  }
  // kNever parks the rule-based answer that Think scheduled; a Failed event sets the deadline back
  // to the current time. Without a model for this kind of turn, the think time stands and the
  // rules answer.
  if (typed && models->Models().Chats()) {
    modelTurn = models->Begin();
    models->Reply(modelTurn, History(), *typed);
    thinkingUntil = SpokenReply::kNever;
  } else if (!typed && models->Models().Transcribes()) {
    std::vector<int16_t> speech = clip.Take();
    // With no finished clip the deadline from Think stays, so the rules answer after the think
    // time.
    if (speech.empty()) {
      return;
    }
    modelTurn = models->Begin();
    models->Transcribe(modelTurn, std::move(speech));
    thinkingUntil = SpokenReply::kNever;
  }
}

void RoomAgent::ApplyModels(int64_t now) {
  using Kind = ModelTurns::Event::Kind;
  for (ModelTurns::Event& event : models->Take()) {
    // Results of a turn that a newer one has replaced are told apart by their number and skipped.
    if (event.turn != modelTurn) {
      continue;
    }
    const bool streaming = phase == Phase::Speaking && spoken;
    switch (event.kind) {
      case Kind::Heard:
        if (phase != Phase::Thinking) {
          break;
        }
        // The user's bubble shows what was heard, in the user's own name.
        Send(AgentMessages::Subtitle(event.text, now, userRoomId, round, 0));
        Store(event.text, true, now);
        // From here the spoken turn counts as a typed one: if the chat model then fails, or there
        // is none, RunDue answers with ForText instead of ForSpeech.
        typed = event.text;
        if (models->Models().Chats()) {
          models->Reply(modelTurn, History(), event.text);
        } else {
          thinkingUntil = now;
        }
        break;
      case Kind::Sentence:
        // The first sentence opens the reply and then goes on to the next check, which looks at
        // the phase anew because `streaming` was worked out before the change.
        if (phase == Phase::Thinking) {
          StartStreamedReply(now);
        }
        if (phase == Phase::Speaking && spoken) {
          spoken->Add(std::move(event.text), now);
        }
        break;
      case Kind::Voice:
        if (streaming) {
          spoken->SetVoice(event.index, std::move(event.samples), now);
        }
        break;
      case Kind::Ended:
        if (streaming) {
          spoken->Close(now);
        }
        break;
      case Kind::Failed:
        if (phase == Phase::Thinking) {
          thinkingUntil = now;
        } else if (streaming) {
          // What was said stands; the sentence cut short is not said.
          spoken->Close(now);
        }
        break;
    }
  }
}

void RoomAgent::StartStreamedReply(int64_t at) {
  SendStage(AgentMessages::Stage::Replying, at);
  // A farewell by the rules still ends the conversation once the model has answered it.
  farewell = typed && AgentReplies::ForText(*typed, at).farewell;
  sequence = 0;
  spoken.emplace(at);
  phase = Phase::Speaking;
}

std::vector<StoredMessage> RoomAgent::History() {
  const int limit = models->Models().historyMessages;
  try {
    Transaction tx(backend.Context().database);
    return MessageTable::Recent(tx, request.userId, limit);
  } catch (const std::exception& error) {
    backend.Context().log.Error("devserver: the history of user {0} cannot be read: {1}",
                                request.userId, error.what());
    // An empty history lets the model answer without context instead of losing the turn.
    return {};
  }
}

}  // namespace devserver
