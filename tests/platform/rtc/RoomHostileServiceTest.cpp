#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <boost/system/system_error.hpp>
#include <boost/throw_exception.hpp>

#include "RawPeers.h"
#include "RoomFixture.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/OpusFrameEncoder.h"
#include "platform/audio/SpeechLikeAudio.h"
#include "platform/log/Log.h"
#include "platform/rtc/RoomWire.h"
#include "platform/rtc/VideoTestPattern.h"
#include "platform/rtc/VideoWire.h"

using namespace platform;
using namespace platform::rtc;
using namespace std::chrono_literals;
using raw_peers::HostileService;

namespace {

// The app's engine on a service of the test's making: what a service that does not keep the
// protocol can and cannot do to the app.
class HostileServiceTest : public RoomFixture {
 protected:
  std::shared_ptr<Room> JoinedOn(HostileService& service) {
    Engine::Configure({service.Url(), &loop, &capture, &playback, ""});
    EXPECT_EQ(engine.Create(kApp, {}), 0);
    auto room = engine.CreateRoom("room-7");
    room->SubscribeMessage([this](const auto& event) { messages.push_back(event); });
    room->SubscribeLeft([this](const auto& event) { lefts.push_back(event); });
    EXPECT_EQ(room->Join(Token("room-7", "7"), {"7", ""}, {}), 0);
    return room;
  }

  static void SendText(raw_peers::websocket::stream<raw_peers::tcp::socket>& ws,
                       const std::string& text) {
    raw_peers::beast::error_code ignored;
    ws.text(true);
    ws.write(raw_peers::asio::buffer(text), ignored);
  }
  static std::string Message(const std::string& room, const std::string& text) {
    return RoomWire::Compact(
        {{"type", "message"}, {"room_id", room}, {"from", "bot"}, {"text", text}});
  }
};

// Sets its promise once, when asked or at the latest when it goes.
class Opened {
 public:
  explicit Opened(std::promise<void>& gate) : promise(gate) {}
  ~Opened() { Open(); }
  void Open() const {
    if (!done) {
      done = true;
      promise.set_value();
    }
  }

 private:
  std::promise<void>& promise;
  mutable bool done = false;
};

// Every file descriptor the process may have in use, or all but a few, while it lives.
class FullFileTable {
 public:
  FullFileTable() {
    ::getrlimit(RLIMIT_NOFILE, &saved);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(highest) + 64;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    Fill();
  }
  ~FullFileTable() {
    Free(held.size());
    ::setrlimit(RLIMIT_NOFILE, &saved);
  }
  void Fill() {
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
      held.push_back(fd);
    }
  }
  void Free(size_t count) {
    for (; count > 0 && !held.empty(); --count) {
      ::close(held.back());
      held.pop_back();
    }
  }

 private:
  rlimit saved{};
  std::vector<int> held;
};

}  // namespace

// Out of file descriptors (a flood of connections to the room port), the engine's start and a
// join fail as failures, never as an exception (which on an I/O thread would end the process):
// the engine's start gives its error code, or the room is left as when the service cannot be
// reached. Descriptors freed, everything works again.
TEST_F(RoomFixture, AResourceErrorNeverEscapesTheEngine) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  // The sanitizers' type checks probe memory through a pipe they make each time; in a process
  // with no descriptor left they report sound objects as broken, on whichever thread (the room
  // service's here) first meets a type they have not seen.
  GTEST_SKIP() << "needs a process without the sanitizers' type checks";
#endif
#endif
  // The paths taken (a join, the error thrown and logged) once with descriptors to spare first:
  // with none, a sanitizer checking a type it has not seen yet cannot make the pipe it probes
  // memory with. Nothing in the loop builds a message unless it fails, for the same reason.
  JoinedRoom();
  engine.Release();
  lefts.clear();
  try {
    boost::throw_exception(boost::system::system_error(
        boost::system::error_code(EMFILE, boost::system::system_category()), "warm-up"));
  } catch (const std::exception& e) {
    platform::Log::Info("{0}", e.what());
  }
  {
    FullFileTable table;
    for (const size_t spare : {0u, 1u, 2u, 3u, 4u, 5u, 8u}) {
      table.Free(spare);
      int result = Engine::kReady;
      EXPECT_NO_THROW(result = engine.Create(kApp, {}));
      if (spare == 0) {
        EXPECT_EQ(result, Engine::kNoResources) << spare;
        EXPECT_EQ(Engine::Current(), nullptr) << spare;
      }
      if (result == Engine::kReady) {
        auto room = engine.CreateRoom("room-7");
        room->SubscribeLeft([this](const auto& event) { lefts.push_back(event); });
        EXPECT_EQ(room->Join(Token("room-7", "7"), {"7", ""}, {}), 0) << spare;
        // With a few descriptors the service of this process may not even accept: then the join
        // waits, and is released unanswered.
        StepUntil([&] { return !lefts.empty() || room->IsJoined(); }, 300ms);
      } else {
        EXPECT_EQ(result, Engine::kNoResources) << spare;
      }
      EXPECT_NO_THROW(engine.Release());
      lefts.clear();
      table.Fill();
    }
  }
  EXPECT_TRUE(log->Contains("The room engine cannot start: "));
  auto room = JoinedRoom();
  EXPECT_TRUE(room->IsJoined());
}

// Audio and video of a room that is not joined never reach the app, whatever the service sends.
TEST_F(HostileServiceTest, MediaOfARoomNeverJoinedIsDropped) {
  HostileService service([](auto& ws, const std::string& room) {
    auto sendBinary = [&](const std::string& frame) {
      raw_peers::beast::error_code ignored;
      ws.binary(true);
      ws.write(raw_peers::asio::buffer(frame), ignored);
    };
    OpusFrameEncoder encoder;
    const auto speech = SpeechLikeAudio::Generate(1.2);
    for (size_t at = 0; at + AudioFormat::kFrameSamples <= speech.size();
         at += AudioFormat::kFrameSamples) {
      const auto packet = encoder.Encode(speech.data() + at);
      // A second of another room's, then a fifth of a second of the joined room's.
      const bool joined = at >= static_cast<size_t>(AudioFormat::kSampleRate);
      sendBinary(RoomWire::AudioFrame(joined ? room : "room-never-joined", "bot",
                                      std::string(packet.begin(), packet.end())));
    }
    const auto picture = *VideoTestPattern::Make("bars", 64, 48, 0);
    for (const char* to : {"room-never-joined", "room-never-joined", "room-never-joined"}) {
      sendBinary(*VideoWire::Frame(to, "bot", picture));
    }
    sendBinary(*VideoWire::Frame(room, "bot", picture));
    SendText(ws, Message(room, "after the media"));
  });
  auto room = JoinedOn(service);
  std::vector<VideoFrameEvent> frames;
  room->SubscribeVideoFrame([&](const VideoFrameEvent& event) { frames.push_back(event); });
  ASSERT_TRUE(StepUntil([&] { return !messages.empty(); }));
  EXPECT_GT(playback.SecondsPlayed(), 0.1);
  EXPECT_LT(playback.SecondsPlayed(), 0.3);
  Settle(3);
  EXPECT_EQ(engine.VideoFramesReceived(), 1u);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].roomId, "room-7");
}

// A flood of control frames reaches the main thread bounded, in frames and in bytes: what does not
// fit is dropped with one line, and once the queue is taken frames flow again.
TEST_F(HostileServiceTest, AFloodOfFramesReachesTheMainThreadBounded) {
  const struct {
    const char* what;
    size_t sent;
    size_t padding;
  } cases[] = {
      {"many small frames", 3 * Engine::kMaxQueuedControls, 0},
      {"fewer large frames", 40, 900 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::promise<void> flood;
    std::promise<void> more;
    const std::shared_future<void> floodOpen = flood.get_future().share();
    const std::shared_future<void> moreOpen = more.get_future().share();
    std::string frame;
    {
      HostileService service([&](auto& ws, const std::string& room) {
        SendText(ws, Message(room, "ready"));
        floodOpen.wait();
        for (size_t i = 0; i < c.sent; ++i) {
          SendText(ws, RoomWire::Compact({{"type", "message"},
                                          {"room_id", room},
                                          {"from", "bot"},
                                          {"text", "flood"},
                                          {"padding", std::string(c.padding, 'p')}}));
        }
        moreOpen.wait();
        SendText(ws, Message(room, "after the flood"));
      });
      // Should the test stop early, the script is let go before the service is.
      const Opened floodGate{flood};
      const Opened moreGate{more};
      JoinedOn(service);
      ASSERT_TRUE(StepUntil([&] { return !messages.empty(); }));
      messages.clear();
      frame = RoomWire::Compact({{"type", "message"},
                                 {"room_id", "room-7"},
                                 {"from", "bot"},
                                 {"text", "flood"},
                                 {"padding", std::string(c.padding, 'p')}});
      const size_t fit =
          std::min(Engine::kMaxQueuedControls, Engine::kMaxQueuedControlBytes / frame.size());
      // The main thread takes nothing while the flood is read.
      const uint64_t before = engine.MessagesQueued();
      const uint64_t droppedBefore = engine.ControlFramesDropped();
      floodGate.Open();
      ASSERT_TRUE(raw_peers::WaitFor(
          [&] {
            return engine.MessagesQueued() - before + engine.ControlFramesDropped() -
                       droppedBefore ==
                   c.sent;
          },
          30s));
      EXPECT_EQ(engine.MessagesQueued() - before, fit);
      loop.Step(1.0 / 60);
      EXPECT_EQ(messages.size(), fit);
      moreGate.Open();
      ASSERT_TRUE(StepUntil([&] { return messages.back().message == "after the flood"; }));
      EXPECT_EQ(log->Count("frames are dropped until it catches up"), 1u);
      engine.Release();
    }
    messages.clear();
    log->Clear();
  }
}
// A service that breaks the protocol, and leaves the connection open, loses the room at once.
TEST_F(HostileServiceTest, AProtocolViolationLosesTheRoom) {
  const struct {
    const char* what;
    std::function<void(raw_peers::websocket::stream<raw_peers::tcp::socket>&)> act;
  } cases[] = {
      {"a control frame that is not JSON", [](auto& ws) { SendText(ws, "}{"); }},
      {"a control frame nested too deeply", [](auto& ws) { SendText(ws, std::string(300, '[')); }},
      {"a control frame larger than the limit",
       [](auto& ws) { SendText(ws, std::string(RoomWire::kMaxFrameBytes + 1, ' ')); }},
      {"a frame of a reserved opcode",
       [](auto& ws) {
         const unsigned char frame[] = {0x83, 0x00};
         raw_peers::beast::error_code ignored;
         raw_peers::asio::write(ws.next_layer(), raw_peers::asio::buffer(frame), ignored);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      HostileService service([&](auto& ws, const std::string& room) {
        SendText(ws, Message(room, "joined and talking"));
        c.act(ws);
      });
      auto room = JoinedOn(service);
      ASSERT_TRUE(StepUntil([&] { return !messages.empty(); }));
      EXPECT_TRUE(StepUntil([&] { return lefts.size() == 1; }, 20s));
      EXPECT_FALSE(room->IsJoined());
      engine.Release();
    }
    messages.clear();
    lefts.clear();
  }
}
