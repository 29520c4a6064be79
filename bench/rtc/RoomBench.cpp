#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/audio/OpusFrameDecoder.h"
#include "platform/audio/OpusFrameEncoder.h"
#include "platform/audio/SpeechLikeAudio.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/Logger.h"
#include "platform/rtc/Engine.h"
#include "platform/rtc/RoomPeer.h"
#include "platform/rtc/RoomServer.h"
#include "platform/rtc/RoomToken.h"

namespace {

using namespace platform;
using namespace platform::rtc;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "bench-key";

// Signs a token that runs out an hour from now. The fixture's server is built with the same key,
// so the two have to change together.
std::string Token(const std::string& room, const std::string& user) {
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  return RoomToken::Sign({"app", room, user, now + 3600}, kKey);
}

// CPU time of the whole process, summed over its threads, so the work of the service and the peer
// is counted along with the engine's.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The app's engine joined to a room of a local service, with a peer as the agent.
struct JoinedRoom {
  JoinedRoom() {
    Logger::Instance().SetStderrEnabled(false);
    server.Start();
    // Hands the engine pointers to the fixture's own loop and audio devices. The configuration is
    // static, so the destructor empties it before those members are gone.
    Engine::Configure({server.Url(), &loop, &capture, &playback, ""});
    engine.Create("app", {});
    room = engine.CreateRoom("bench");
    // Subscribed before joining, so that no message goes uncounted.
    room->SubscribeMessage([this](const RoomMessageEvent&) { ++received; });
    room->Join(Token("bench", "7"), {"7", ""}, {});
    agentPeer = std::make_unique<RoomPeer>(server.Url());
    agentPeer->Join("bench", "bot", Token("bench", "bot"));
    // Steps the loop until the service counts both the app and the agent, for 5 s at most.
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (server.PeerCount("bench") < 2 && Clock::now() < end) {
      Step();
    }
  }
  ~JoinedRoom() {
    engine.Release();
    Engine::Configure({});
  }
  void Step() { loop.Step(1.0 / 60); }

  FrameLoop loop;
  HeadlessCapture capture;
  HeadlessPlayback playback;
  RoomServer server{{kKey, "app", {}, {}}};
  Engine engine;
  std::shared_ptr<Room> room;
  std::unique_ptr<RoomPeer> agentPeer;
  RoomPeer& agent() { return *agentPeer; }
  uint64_t received = 0;
};

// From the agent's send to the app's handler, stepping frames as fast as the loop runs.
void BM_RoomMessageToHandler(benchmark::State& state) {
  JoinedRoom joined;
  std::vector<double> micros;
  for (auto _ : state) {
    const uint64_t before = joined.received;
    const auto start = Clock::now();
    joined.agent().Send(R"({"type":"conv","data":{"event":3}})");
    while (joined.received == before) {
      joined.Step();
    }
    const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    micros.push_back(elapsed);
    // The elapsed time is in microseconds, while the benchmark library expects seconds.
    state.SetIterationTime(elapsed / 1e6);
  }
  std::sort(micros.begin(), micros.end());
  // With 2,000 samples the sorted values at index 1,000 and 1,980 are reported.
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_RoomMessageToHandler)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// The agent's messages with the app's frames paced at 60 a second, as the app runs: between
// frames the loop sleeps until the next one and an arriving message wakes it (which stamps its
// arrival). Each message goes at a random point between two frames on a fresh pair of
// connections every ten messages, so the first messages of a connection are in it. Reported: the
// share handled in the first frame that began after the message arrived, and the latency from
// the agent's send to the handler, median and p99 (mostly the wait for that frame); also the
// transport's own share, send to arrival.
void BM_RoomMessagesAtSixtyFrames(benchmark::State& state) {
  constexpr int kConnections = 20;
  constexpr int kMessagesEach = 10;
  constexpr auto kFrame = std::chrono::microseconds(16'667);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> phase(500, 16'000);
  std::vector<double> latency;
  std::vector<double> transit;
  int inFirstFrame = 0;
  int messages = 0;
  for (auto _ : state) {
    for (int c = 0; c < kConnections; ++c) {
      JoinedRoom joined;
      std::vector<Clock::time_point> frameBegins;
      Clock::time_point handledAt;
      size_t handledFrame = 0;
      bool handled = false;
      joined.room->SubscribeMessage([&](const RoomMessageEvent&) {
        handledAt = Clock::now();
        handledFrame = frameBegins.size() - 1;
        handled = true;
      });
      auto next = Clock::now();
      auto frame = [&] {
        std::this_thread::sleep_until(next);
        frameBegins.push_back(Clock::now());
        joined.Step();
        next += kFrame;
      };
      frame();
      for (int m = 0; m < kMessagesEach; ++m) {
        const auto sendAt = next - kFrame + std::chrono::microseconds(phase(random));
        std::this_thread::sleep_until(sendAt);
        const auto sent = Clock::now();
        handled = false;
        joined.agent().Send(R"({"type":"conv","data":{"event":3}})");
        std::optional<Clock::time_point> arrived;
        const auto giveUp = sent + std::chrono::seconds(2);
        while (!handled && Clock::now() < giveUp) {
          if (!arrived && joined.loop.Queue().WaitForWork(next - Clock::now())) {
            arrived = Clock::now();
          }
          frame();
        }
        if (!handled) {
          state.SkipWithError("a message was not handled");
          return;
        }
        // Posted while the frame that handled it was starting: it was in that frame.
        const Clock::time_point arrival = arrived.value_or(frameBegins[handledFrame]);
        size_t first = 0;
        while (first < frameBegins.size() && frameBegins[first] < arrival) {
          ++first;
        }
        inFirstFrame += first == handledFrame ? 1 : 0;
        ++messages;
        latency.push_back(std::chrono::duration<double, std::milli>(handledAt - sent).count());
        transit.push_back(std::chrono::duration<double, std::milli>(arrival - sent).count());
      }
    }
  }
  std::sort(latency.begin(), latency.end());
  std::sort(transit.begin(), transit.end());
  const auto at = [](const std::vector<double>& v, size_t percent) {
    return v[std::min(v.size() - 1, v.size() * percent / 100)];
  };
  state.counters["first_frame_share"] = static_cast<double>(inFirstFrame) / messages;
  state.counters["p50_ms"] = at(latency, 50);
  state.counters["p99_ms"] = at(latency, 99);
  state.counters["transit_p50_ms"] = at(transit, 50);
  state.counters["transit_p99_ms"] = at(transit, 99);
  state.counters["transit_max_ms"] = transit.back();
}
BENCHMARK(BM_RoomMessagesAtSixtyFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000 messages a second from the agent for a second, the app stepping 60 frames a second in
// real time: the longest frame step.
void BM_ThousandMessagesPerSecond(benchmark::State& state) {
  for (auto _ : state) {
    JoinedRoom joined;
    std::atomic<bool> done{false};
    std::thread sender([&] {
      const auto start = Clock::now();
      for (int i = 0; i < 1000; ++i) {
        // Each deadline counts from the start, so a late send does not push back the ones after
        // it: message 250 is due at 250 ms.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(i));
        joined.agent().Send(R"({"type":"subv","data":{"text":"字幕","definite":false}})");
      }
      done = true;
    });
    double longest = 0;
    const auto start = Clock::now();
    // Goes on after the sender has finished until all 1,000 messages are handled. The flag is
    // atomic because the sender thread sets it.
    for (int frame = 0; !done || joined.received < 1000; ++frame) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(16'667 * frame));
      // Taken after the sleep, so that only the step itself is timed.
      const auto before = Clock::now();
      joined.Step();
      longest = std::max(longest,
                         std::chrono::duration<double, std::milli>(Clock::now() - before).count());
      // Ends a run in which messages got lost; the delivered counter then shows fewer than 1,000.
      if (Clock::now() - start > std::chrono::seconds(5)) {
        break;
      }
    }
    // The thread refers to locals of this pass, so it must end before they do.
    sender.join();
    state.counters["longest_step_ms"] = longest;
    state.counters["delivered"] = static_cast<double>(joined.received);
  }
}
BENCHMARK(BM_ThousandMessagesPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU time of one 20 ms frame end to end (captured, encoded, sent, forwarded, received,
// decoded), over Opus's own encode and decode of that frame.
void BM_AudioFrameEndToEnd(benchmark::State& state) {
  constexpr int kFrames = 500;  // 10 s of audio
  const auto speech = SpeechLikeAudio::Generate(kFrames * 0.02);
  double opusOnly = 0;
  {
    // The baseline: the same speech through encoder and decoder alone, frame by frame, without
    // room or loop.
    OpusFrameEncoder encoder;
    OpusFrameDecoder decoder;
    const double start = CpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
      const auto bytes = encoder.Encode(speech.data() + i * AudioFormat::kFrameSamples);
      benchmark::DoNotOptimize(decoder.Decode(bytes.data(), bytes.size()));
    }
    opusOnly = (CpuSeconds() - start) / kFrames;
  }
  for (auto _ : state) {
    JoinedRoom joined;
    joined.capture.Feed(speech);
    // The loop below ends once 500 × 0.02 − 0.02 = 9.98 s more have been heard, one frame short of
    // what was fed.
    const double heardBefore = joined.agent().SecondsHeard();
    // Read after the room is joined and the speech fed, so the setup is not charged to the frames.
    const double start = CpuSeconds();
    joined.engine.StartAudioCapture();
    // Each 50 frames of 1/60 s capture a little more than a second.
    while (joined.agent().SecondsHeard() - heardBefore < kFrames * 0.02 - 0.02) {
      joined.Step();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      // A way out when everything fed has been captured but the peer still has not heard enough
      // after 100,000 frames.
      if (joined.capture.Pending() == 0 && joined.loop.GetTime().FrameCount() > 100'000) {
        break;
      }
    }
    const double endToEnd = (CpuSeconds() - start) / kFrames;
    state.counters["end_to_end_us"] = endToEnd * 1e6;
    state.counters["opus_only_us"] = opusOnly * 1e6;
    state.counters["ratio"] = endToEnd / opusOnly;
  }
}
BENCHMARK(BM_AudioFrameEndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
