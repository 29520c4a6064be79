/*
 * Measures how a 1080p video stream reaches the app's engine through a local room service. A
 * sender thread publishes at its own pace while the benchmark thread steps the frame loop. The two
 * threads share an atomic flag that says publishing has ended. Setup runs in order: server, engine
 * configuration, room join, then the agent's join.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/Logger.h"
#include "platform/rtc/Engine.h"
#include "platform/rtc/RoomPeer.h"
#include "platform/rtc/RoomServer.h"
#include "platform/rtc/RoomToken.h"
#include "platform/rtc/VideoTestPattern.h"

namespace {

using namespace platform;
using namespace platform::rtc;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "bench-key";

std::string Token(const std::string& room, const std::string& user) {
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // Expires an hour from now, in Unix seconds, and is signed with the same key the server is
  // given.
  return RoomToken::Sign({"app", room, user, now + 3600}, kKey);
}

// A peer publishes 1920 × 1080 at 30 frames a second for 10 s through the room service on
// loopback while the app steps 60 frames a second: frames delivered to the handler, frames
// dropped, and the longest frame step.
void BM_Video1080pThirtyFramesASecond(benchmark::State& state) {
  constexpr int kFrames = 300;
  Logger::Instance().SetStderrEnabled(false);
  for (auto _ : state) {
    FrameLoop loop;
    HeadlessCapture capture;
    HeadlessPlayback playback;
    RoomServer server{{kKey, "app", {}, {}}};
    server.Start();
    Engine::Configure({server.Url(), &loop, &capture, &playback, ""});
    {
      Engine engine;
      engine.Create("app", {});
      auto room = engine.CreateRoom("bench");
      uint64_t delivered = 0;
      room->SubscribeVideoFrame([&](const VideoFrameEvent&) { ++delivered; });
      room->Join(Token("bench", "7"), {"7", ""}, {});
      RoomPeer agent(server.Url());
      agent.Join("bench", "bot", Token("bench", "bot"));
      while (server.PeerCount("bench") < 2) {
        loop.Step(1.0 / 60);
      }
      // Built once, before timing starts, so drawing the pattern adds nothing to the measured
      // steps.
      const auto frame = *VideoTestPattern::Make("bars", 1920, 1080, 0);
      std::atomic<bool> done{false};
      std::thread sender([&] {
        const auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
          // Due times count from the start, so one late send doesn't delay the rest; frame 299 is
          // due at about 9.97 s.
          std::this_thread::sleep_until(start + std::chrono::microseconds(33'333 * i));
          agent.PublishVideo(frame);
        }
        done = true;
      });
      double longest = 0;
      const auto start = Clock::now();
      // Ends once sending is over and each frame is accounted for, e.g. 290 delivered and 10
      // dropped.
      for (int step = 0; !done || delivered + engine.VideoFramesDropped() < kFrames; ++step) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(16'667 * step));
        // Taken after the sleep, so pacing is not counted in the step.
        const auto before = Clock::now();
        loop.Step(1.0 / 60);
        longest = std::max(
            longest, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        if (Clock::now() - start > std::chrono::seconds(15)) {
          break;
        }
      }
      // The thread uses locals by reference, so it must end before they do, even after the 15 s
      // break.
      sender.join();
      state.counters["delivered"] = static_cast<double>(delivered);
      state.counters["dropped"] = static_cast<double>(engine.VideoFramesDropped());
      state.counters["longest_step_ms"] = longest;
      engine.Release();
    }
    // Clears the configured pointers while the loop and audio devices still exist.
    Engine::Configure({});
  }
}
BENCHMARK(BM_Video1080pThirtyFramesASecond)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
