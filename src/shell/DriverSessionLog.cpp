/*
 * Answers two driver commands about a whole conversation. Metrics turns the runtime's turn timings
 * into JSON, turn by turn and then as a median and 95th percentile for each measure. Replay loads
 * a recording, starts the conversation through the same DriverActions and DriverChat calls that
 * serve driver commands, and steps frames until the client has settled or a time limit passes. Its
 * refusals are thrown as DriverError, and the character's states are sampled once a frame along
 * the way.
 */
#include "shell/DriverSessionLog.h"

#include <string>
#include <utility>

#include "app/AppServices.h"
#include "app/CredentialStore.h"
#include "character/CharacterStateController.h"
#include "conversation/Home.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/HttpClient.h"
#include "platform/os/OsServices.h"
#include "platform/rtc/Engine.h"
#include "session/SessionReplay.h"
#include "session/TurnLatency.h"
#include "shell/AppRuntime.h"
#include "shell/DriverActions.h"
#include "shell/DriverChat.h"
#include "shell/DriverError.h"
#include "shell/DriverFields.h"

namespace shell {

namespace {

using Json = DriverSessionLog::Json;

constexpr double kFrameSeconds = 1.0 / 60;
// After the last entry: time for the client to settle (a leave, the character's way back).
constexpr int64_t kSettleFrames = 120;
// A replay whose client never asks for what the recording holds ends this long after its end.
constexpr int64_t kGraceMs = 30'000;

// A measure that was never taken becomes null instead of being left out, so each turn and each
// summary keeps the same keys.
Json Millis(const std::optional<double>& value) {
  return value ? Json(*value) : Json();
}

// An empty string stands for a missing Home, character or state controller, so the caller can
// sample at any moment, even while the character is absent.
std::string CharacterState(AppRuntime& runtime) {
  const auto* home = runtime.Loop().Scenes().FindComponent<app::Home>();
  platform::SceneObject* object = home != nullptr ? home->CharacterInUse() : nullptr;
  const auto* states =
      object != nullptr ? object->GetComponent<app::CharacterStateController>() : nullptr;
  return states != nullptr ? app::CharacterStateController::ToName(states->currentState) : "";
}

}  // namespace

Json DriverSessionLog::Metrics(AppRuntime& runtime, const DriverFields& fields) {
  fields.Allow({});
  const auto& turns = runtime.Latency().Turns();
  Json list = Json::array();
  for (const app::TurnTiming& turn : turns) {
    list.push_back(Json{{"input", turn.spoken ? "voice" : "text"},
                        {"first_state_ms", Millis(turn.firstStateMs)},
                        {"first_subtitle_ms", Millis(turn.firstSubtitleMs)},
                        {"first_audio_ms", Millis(turn.firstAudioMs)}});
  }
  Json answer{{"turns", std::move(list)}};
  // Pointers to members let one loop summarise the three measures; the names repeat the keys used
  // for each turn above.
  const std::pair<const char*, std::optional<double> app::TurnTiming::*> measures[] = {
      {"first_state_ms", &app::TurnTiming::firstStateMs},
      {"first_subtitle_ms", &app::TurnTiming::firstSubtitleMs},
      {"first_audio_ms", &app::TurnTiming::firstAudioMs}};
  for (const auto& [name, measure] : measures) {
    const app::TurnLatency::Summary summary = app::TurnLatency::Summarise(turns, measure);
    answer[name] = Json{{"median_ms", Millis(summary.medianMs)}, {"p95_ms", Millis(summary.p95Ms)}};
  }
  return answer;
}

Json DriverSessionLog::Replay(AppRuntime& runtime, const DriverFields& fields) {
  fields.Allow({"path"});
  const std::string path = fields.String("path");
  // Both preconditions are checked before anything is loaded or tapped, so a refusal here leaves
  // the conversation as it was.
  if (runtime.Loop().Scenes().FindComponent<app::Home>() == nullptr) {
    throw DriverError("no conversation screen is open");
  }
  if (platform::rtc::Engine::Current() != nullptr) {
    throw DriverError("a room is still held: leave it before a replay");
  }
  std::string error;
  auto entries = app::SessionReplay::Load(path, &error);
  if (!entries) {
    throw DriverError(error);
  }
  app::AppServices& services = app::AppServices::Current();
  app::SessionReplay replay(std::move(*entries), runtime.Loop(), services.Http(),
                            services.Os().Clock(),
                            [] { return app::AppServices::Current().Credentials().UserId(); });
  // The choice of button below treats whatever is not "audio" as text, so other modes have to be
  // refused here.
  if (replay.Mode() != "audio" && replay.Mode() != "text") {
    throw DriverError("the recording announces no chat mode");
  }
  Json states = Json::array();
  // The resting figure's own turn from PreIdle to Idle is left out: it follows the animation's
  // phase when the replay began, not the recording.
  const auto noteState = [&] {
    // Repeats are folded against the last noted state, and Idle is skipped before that comparison:
    // a state that goes to Idle and comes back appears once, not twice.
    const std::string state = CharacterState(runtime);
    if (!state.empty() && state != "Idle" && (states.empty() || states.back() != state)) {
      states.push_back(state);
    }
  };
  // Sampled before the tap, so that a state the character is already in comes first in the list.
  noteState();
  // The conversation starts as the person started it, with the mode's button.
  DriverActions::Tap(DriverFields(
      Json{{"cmd", "tap"}, {"name", replay.Mode() == "audio" ? "mic_switch" : "text_icon"}}));
  const int64_t frame = platform::Time::SecondsToFrameNanos(kFrameSeconds);
  // Virtual time in nanoseconds: a last offset of 10,000 ms gives (10,000 + 30,000) * 1,000,000,
  // or 40 seconds of frames.
  const int64_t limit = (replay.LastOffsetMs() + kGraceMs) * 1'000'000;
  int64_t elapsed = 0;
  int64_t settled = 0;
  while (settled < kSettleFrames && elapsed < limit) {
    // Texts that have come due are said before the step, so the frame that follows already sees
    // them.
    for (const std::string& text : replay.TakeDueTexts()) {
      DriverChat::Say(runtime, DriverFields(Json{{"cmd", "say"}, {"text", text}}));
    }
    runtime.StepFrame(frame);
    elapsed += frame;
    noteState();
    // The frames must be consecutive: one busy frame sets the count back to 0. At 1/60 s each, 120
    // quiet frames are two seconds.
    settled = replay.Done() && runtime.Idle() ? settled + 1 : 0;
  }
  // This repeats the replay's own verdict and not the reason the loop ended: if the runtime never
  // goes idle, the limit ends the loop and the answer can still be true.
  Json answer{{"complete", replay.Done()}};
  answer["bubbles"] =
      DriverChat::Bubbles(runtime, DriverFields(Json{{"cmd", "bubbles"}}))["bubbles"];
  // Without the ids: each new message is given a fresh one.
  Json transcript = DriverChat::Transcript(DriverFields(Json{{"cmd", "transcript"}}))["transcript"];
  for (Json& entry : transcript) {
    entry.erase("id");
  }
  answer["transcript"] = std::move(transcript);
  answer["states"] = std::move(states);
  return answer;
}

}  // namespace shell
