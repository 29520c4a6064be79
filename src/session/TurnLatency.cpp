/*
 * Turns room traffic, captured samples and the speaker's playback counter into delays for each
 * turn. Traffic callbacks and a frame hook feed the handlers. Begin appends a turn and raises the
 * open flag; while it is up, the handlers fill in the last element of the list. Close logs that
 * turn and lowers the flag, so a finished turn stays listed but takes no further measures.
 */
#include "session/TurnLatency.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "conversation/AgentMessage.h"
#include "conversation/AgentMessageReader.h"
#include "conversation/StringCleaner.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/log/Log.h"
#include "platform/text/UnicodeText.h"

namespace app {

namespace {

// Speech opens and ends a turn as the agent's detector does with its default settings.
constexpr platform::SpeechDetector::Settings kSpeech{std::chrono::milliseconds(200),
                                                     std::chrono::milliseconds(600)};
constexpr int kReplying = 3;
constexpr int kReplied = 5;

// A measure that never came is printed as a word, so it cannot be mistaken for a delay of 0.0.
std::string Millis(const std::optional<double>& value) {
  if (!value) {
    return "无";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", *value);
  return text;
}

bool IsTypedText(const std::string& text) {
  // With exceptions turned off, text that is not JSON parses to a discarded value, which is no
  // object, so the answer is false.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  return json.is_object() && json.value("msg_type", "") == "text_chat";
}

}  // namespace

TurnLatency::TurnLatency(platform::FrameLoop& frameLoop, platform::HeadlessPlayback& speaker,
                         std::function<int()> self)
    : loop(frameLoop), playback(speaker), selfUserId(std::move(self)), detector(kSpeech) {
  platform::rtc::RoomTraffic::Watcher watch;
  watch.sent = [this](const std::string& text, int64_t result) { OnSent(text, result); };
  watch.received = [this](const platform::rtc::RoomMessageEvent& event) { OnReceived(event); };
  watch.captured = [this](const std::vector<int16_t>& samples) { OnCaptured(samples); };
  watcher = platform::rtc::RoomTraffic::Watch(std::move(watch));
  // The present total is the baseline: only growth from here on counts as sound played.
  samplesPlayed = playback.SamplesPlayed();
  frameHook = loop.AddHook(platform::FramePhase::FrameStart, [this] { OnFrame(); });
}

TurnLatency::~TurnLatency() {
  // Logs a turn that is still open. The registrations go next, because their callbacks hold this
  // object's pointer.
  Close();
  platform::rtc::RoomTraffic::Unwatch(watcher);
  loop.RemoveHook(frameHook);
}

void TurnLatency::Clear() {
  // An open turn is dropped without a log line. The flag must fall together with the list, since
  // the handlers call turns.back() whenever it is up.
  turns.clear();
  open = false;
}

TurnLatency::Summary TurnLatency::Summarise(const std::vector<TurnTiming>& all,
                                            std::optional<double> TurnTiming::*measure) {
  std::vector<double> values;
  for (const TurnTiming& turn : all) {
    if (turn.*measure) {
      values.push_back(*(turn.*measure));
    }
  }
  if (values.empty()) {
    return {};
  }
  std::sort(values.begin(), values.end());
  const size_t count = values.size();
  const double median =
      count % 2 == 1 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
  // Nearest rank, counted from one: for 10, 20, 30 and 40 the rank is ceil(3.8) = 4, which gives
  // 40, while the median is (20 + 30) / 2 = 25.
  const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(count)));
  return {median, values[std::max<size_t>(rank, 1) - 1]};
}

void TurnLatency::OnSent(const std::string& text, int64_t result) {
  if (result >= 0 && IsTypedText(text)) {
    Begin(false, loop.GetTime().UnscaledNanos());
  }
}

void TurnLatency::OnCaptured(const std::vector<int16_t>& samples) {
  constexpr size_t kFrame = platform::AudioFormat::kFrameSamples;
  // Chunks need not match the detector's frame size. If two and a half frames are pending, two are
  // pushed and the half stays at the front for the next call.
  pendingSamples.insert(pendingSamples.end(), samples.begin(), samples.end());
  size_t used = 0;
  for (; pendingSamples.size() - used >= kFrame; used += kFrame) {
    const std::vector<int16_t> frame(
        pendingSamples.begin() + static_cast<std::ptrdiff_t>(used),
        pendingSamples.begin() + static_cast<std::ptrdiff_t>(used + kFrame));
    if (detector.Push(frame) == platform::SpeechDetector::Event::Ended) {
      // The verdict comes only after the pause, so the end is set back by it: a verdict at 5000 ms
      // with a pause of 600 ms puts the end at 4400 ms.
      const int64_t pause = std::chrono::nanoseconds(detector.Pause()).count();
      Begin(true, loop.GetTime().UnscaledNanos() - pause);
    }
  }
  pendingSamples.erase(pendingSamples.begin(),
                       pendingSamples.begin() + static_cast<std::ptrdiff_t>(used));
}

void TurnLatency::OnReceived(const platform::rtc::RoomMessageEvent& event) {
  if (!open) {
    return;
  }
  TurnTiming& turn = turns.back();
  AgentMessage read;
  try {
    // A message the reader throws on is skipped, and the turn stays open for the next one.
    read = AgentMessageReader::Read(event.message);
  } catch (const std::exception&) {
    return;
  }
  if (read.kind == AgentMessage::Kind::ConversationState) {
    const int code = read.conversation.Stage->Code;
    if (code == kReplying && !turn.firstStateMs) {
      turn.firstStateMs = SinceEnd();
    } else if (code == kReplied) {
      // Not an interruption: that ends the reply before, and comes after this turn began.
      Close();
    }
  } else if (read.kind == AgentMessage::Kind::Subtitle && !turn.firstSubtitleMs) {
    // As the screen decides: the user's own subtitles and blank ones make no reply bubble.
    const bool own = read.subtitle.userId == std::to_string(selfUserId());
    const bool blank =
        platform::UnicodeText::Trim(StringCleaner::RemovePunctuation(read.subtitle.text)).empty();
    if (!own && !blank) {
      turn.firstSubtitleMs = SinceEnd();
    }
  }
}

void TurnLatency::OnFrame() {
  const uint64_t played = playback.SamplesPlayed();
  if (open && played > samplesPlayed && !turns.back().firstAudioMs) {
    turns.back().firstAudioMs = SinceEnd();
  }
  // Carried forward even when no turn is open, so each comparison covers only the growth since the
  // previous frame.
  samplesPlayed = played;
}

void TurnLatency::Begin(bool spoken, int64_t endNanos) {
  // Closing first keeps at most one turn open, and that one last in the list.
  Close();
  TurnTiming turn;
  turn.spoken = spoken;
  turn.endNanos = endNanos;
  turns.push_back(turn);
  open = true;
}

void TurnLatency::Close() {
  if (!open) {
    return;
  }
  // Lowering the flag makes a second call do nothing, so a turn is logged at most once.
  open = false;
  const TurnTiming& turn = turns.back();
  platform::Log::Info("回合延迟(毫秒) - 输入: {0}, 回复状态: {1}, 首条字幕: {2}, 首段音频: {3}",
                      turn.spoken ? "语音" : "文字", Millis(turn.firstStateMs),
                      Millis(turn.firstSubtitleMs), Millis(turn.firstAudioMs));
}

double TurnLatency::SinceEnd() const {
  // Needs a turn in the list. A difference of 1,250,000,000 ns gives 1250.0 ms.
  return static_cast<double>(loop.GetTime().UnscaledNanos() - turns.back().endNanos) / 1e6;
}

}  // namespace app
