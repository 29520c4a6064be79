/*
 * Drives the app in process against the local backend runtime and checks the room traffic between
 * app and agent. Each test boots the app, then signs in over HTTP, fetches room parameters,
 * creates the engine and room, joins, and tells the backend, in that order. From then on the room
 * callback appends what arrives to a shared list, which the tests read either raw or in a short
 * form. Nothing is delivered unless frames are stepped, so waiting always means stepping the loop
 * with a real-time limit around it.
 */
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "DriverFixture.h"
#include "app/AppServices.h"
#include "net/JoinedRoomAnswer.h"
#include "net/RoomApi.h"
#include "net/RoomParameters.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/rtc/Engine.h"

namespace {

using shell::testing::DriverFixture;

class DriverRoom : public DriverFixture {
 protected:
  // A user of the local backend, signed in over its HTTP API.
  std::pair<int, std::string> SignedInUser() {
    httplib::Client backend(runtime->BackendUrl());
    const std::string phone = R"({"phone_number":"13800000042"})";
    EXPECT_TRUE(backend.Post("/api/auth/send_code", phone, "application/json"));
    // The code exists only after the send_code request above, so it is read from the runtime here
    // and not earlier.
    const std::string login = R"({"phone_number":"13800000042","verification_code":")" +
                              runtime->LatestSmsCode("13800000042") +
                              R"(","referral_code":"COMPANION1"})";
    const auto answer = backend.Post("/api/auth/login", login, "application/json");
    EXPECT_TRUE(answer);
    const auto json = nlohmann::json::parse(answer->body);
    // A refused login lacks these fields and yields id 0 and an empty token; the caller asserts on
    // the id.
    return {json.value("user_id", 0), json.value("access_token", "")};
  }

  // Runs a task to its end from the test's own thread: the continuation stores the result, and the
  // loop steps frames until it is there. Each pass advances the app by 1/60 s but sleeps only 300
  // µs, so app time runs up to about 55 times faster than real time. After 10 s of real time a
  // default response comes back instead of a failure, and the caller's checks on body or status
  // have to catch it.
  platform::HttpResponse Await(platform::Task<platform::HttpResponse> task) {
    std::optional<platform::HttpResponse> answer;
    task.State()->SetContinuation([&] { answer = task.State()->TakeResult(); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < end) {
      runtime->Loop().Step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return answer.value_or(platform::HttpResponse{});
  }

  // What the conversation screen will do, done by hand: room parameters from the backend, the
  // engine and the room, the join, the backend told (which sends the agent in).
  void JoinTheAgentsRoom() {
    const auto [id, token] = SignedInUser();
    ASSERT_NE(id, 0);
    userId = id;
    accessToken = token;
    app::AppServices& services = app::AppServices::Current();
    const std::string origin = services.Settings().BackendOrigin();
    parameters = app::RoomParameters::FromAnswer(
        Await(app::RoomApi::RequestRoomParameters(services.Http(), origin, userId, accessToken))
            .body);
    ASSERT_TRUE(parameters.has_value());
    EXPECT_EQ(parameters->user_id, std::to_string(userId));
    // Checked before the engine is made, so that the later "engine" true is known to come from
    // this join.
    EXPECT_FALSE(Ok({{"cmd", "room"}, {"action", "state"}})["engine"]);

    engine = std::make_unique<platform::rtc::Engine>();
    ASSERT_EQ(engine->Create(parameters->app_id, {}), 0);
    room = engine->CreateRoom(parameters->room_id);
    ASSERT_NE(room, nullptr);
    // Subscribed before joining, so that no message sent right after the join is missed.
    room->SubscribeMessage([this](const auto& event) { heard.push_back(event); });
    ASSERT_EQ(room->Join(parameters->rtc_token, {parameters->user_id, ""}, {}), 0);

    app::JoinedRoomRequest notice;
    notice.uid = parameters->user_id;
    notice.room_id = parameters->room_id;
    notice.token = accessToken;
    notice.rtc_token = parameters->rtc_token;
    const auto joined =
        Await(app::RoomApi::NotifyJoinedRoom(services.Http(), origin, notice, accessToken));
    EXPECT_EQ(joined.status, 200);
    EXPECT_EQ(app::JoinedRoomAnswer::FromBody(joined.body).kind,
              app::JoinedRoomAnswer::Kind::Success)
        << "the agent joined";
  }

  // The engine is released while the fixture's runtime still stands. It is null when a test
  // stopped before creating it, and a test that released it itself gets a second Release here.
  void TearDown() override {
    if (engine) {
      engine->Release();
    }
    DriverFixture::TearDown();
  }

  // The state codes and subtitles the agent has sent, in short: "conv 2", "subv <text>".
  std::vector<std::string> HeardFromAgent() const {
    std::vector<std::string> shorts;
    for (const auto& event : heard) {
      // With exceptions off, a message that is not JSON parses to a discarded value, which fails
      // is_object() and is skipped.
      const auto json = nlohmann::json::parse(event.message, nullptr, false);
      if (event.userId != "bot" || !json.is_object() || !json.contains("msg_type")) {
        continue;
      }
      if (json["msg_type"] == "conv") {
        shorts.push_back("conv " + std::to_string(json["Stage"]["Code"].get<int>()));
      } else if (json["msg_type"] == "subv") {
        shorts.push_back("subv " + json["data"][0]["text"].get<std::string>());
      }
    }
    return shorts;
  }

  // Steps frames through the driver, about thirty times faster than real time, until the agent
  // has sent `count` of them (or 10 s of real time have passed); the frames stepped.
  int64_t StepUntilHeard(size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int64_t frames = 0;
    while (HeardFromAgent().size() < count && std::chrono::steady_clock::now() < end) {
      Ok({{"cmd", "step"}});
      ++frames;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return frames;
  }

  int userId = 0;
  std::string accessToken;
  std::optional<app::RoomParameters> parameters;
  // Declared before the room, so the test's hold on the room is dropped first on destruction.
  std::unique_ptr<platform::rtc::Engine> engine;
  std::shared_ptr<platform::rtc::Room> room;
  std::vector<platform::rtc::RoomMessageEvent> heard;
};

}  // namespace

TEST_F(DriverRoom, TheAppJoinsTheAgentsRoomAndTheDriverSeesAndFeedsIt) {
  Boot();
  JoinTheAgentsRoom();

  const Json state = Ok({{"cmd", "room"}, {"action", "state"}});
  EXPECT_EQ(state["joined"], true);
  EXPECT_EQ(state["room_id"], parameters->room_id);
  EXPECT_EQ(state["engine"], true);
  EXPECT_EQ(state["audio_paused"], false);

  // This carries "type" and not "msg_type", so HeardFromAgent would skip it; the test looks at the
  // raw events instead.
  const std::string subtitle = R"({"type":"subv","data":{"text":"你好"}})";
  Ok({{"cmd", "room"}, {"action", "receive"}, {"text", subtitle}});
  EXPECT_TRUE(heard.empty()) << "in the queue, handled by the next frame";
  Ok({{"cmd", "step"}});
  ASSERT_GE(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, subtitle);
  EXPECT_EQ(heard[0].userId, "bot");

  const std::string typed = R"({"type":"text_chat","content":"今天天气怎么样"})";
  const int64_t id = room->SendRoomMessage(typed);
  EXPECT_GE(id, 0);
  const Json sent = Ok({{"cmd", "room"}, {"action", "sent"}});
  EXPECT_EQ(sent["sent"].back(), typed);
  EXPECT_EQ(sent["results"].back(), id);

  // Capture has not started, so the whole half second is still pending.
  EXPECT_EQ(Ok({{"cmd", "mic"}, {"seconds", 0.5}})["pending_seconds"], 0.5);
  engine->StartAudioCapture();
  EXPECT_EQ(Ok({{"cmd", "room"}, {"action", "state"}})["capturing"], true);
  Ok({{"cmd", "step"}, {"frames", 40}});
  // Forty frames are about 0.67 s, enough to use up some of the 0.5 s; asking for 0 seconds reads
  // the remainder without adding sound.
  EXPECT_LT(Ok({{"cmd", "mic"}, {"seconds", 0}})["pending_seconds"].get<double>(), 0.5);
  const Json audio = Ok({{"cmd", "audio"}});
  EXPECT_EQ(audio["playing"], false);

  // Twenty characters from inside the token, so that a log line holding only part of it can be
  // caught too.
  EXPECT_FALSE(runtime->Logs().Contains(parameters->rtc_token.substr(10, 20)));
  EXPECT_FALSE(runtime->Logs().Contains(accessToken));
  room->Leave();
  engine->Release();
  EXPECT_EQ(Ok({{"cmd", "room"}, {"action", "state"}})["room"], false);
}

// The embedded backend's agent keeps the app's time: with the frames held, real time passing
// brings no reply; stepped faster than real time, the reply comes as fast.
TEST_F(DriverRoom, TheEmbeddedAgentAnswersOnTheAppsSteppedTime) {
  Boot();
  JoinTheAgentsRoom();
  ASSERT_GE(room->SendRoomMessage(R"({"msg_type":"text_chat","content":"你好"})"), 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (HeardFromAgent().empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A step of zero nanoseconds delivers what is queued without moving the app's clock, so the
    // first state can arrive while the reply's timing stays held.
    runtime->Loop().StepNanos(0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  runtime->Loop().StepNanos(0);
  EXPECT_EQ(HeardFromAgent(), std::vector<std::string>{"conv 2"})
      << "half a second of real time, none of the app's";

  // The app's time runs far ahead of real time, and so does the reply.
  const int64_t stepped = StepUntilHeard(5);
  EXPECT_EQ(HeardFromAgent(),
            (std::vector<std::string>{"conv 2", "conv 3", "subv 你好呀！",
                                      "subv 很高兴见到你，今天想聊点什么？", "conv 5"}));
  // 60 frames a second for 30 s makes 1800 frames.
  EXPECT_LT(stepped, 60 * 30) << "within half a minute of the app's time";
}

// The driver's microphone in voice mode: a spoken turn, and the agent's voice played by the app.
TEST_F(DriverRoom, TheEmbeddedAgentHearsTheDriversMicrophoneAndAnswersAloud) {
  Boot();
  JoinTheAgentsRoom();
  ASSERT_GE(room->SendRoomMessage(R"({"msg_type":"chat_form","content":"audio"})"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Queued before capture starts, so the two seconds, about 120 frames, are there from its first
  // frame.
  Ok({{"cmd", "mic"}, {"seconds", 2}});
  engine->StartAudioCapture();
  StepUntilHeard(6);
  EXPECT_EQ(HeardFromAgent(),
            (std::vector<std::string>{"conv 1", "conv 2", "conv 3", "subv 嗯，我在听。",
                                      "subv 你说的我都记下了。", "conv 5"}));
  EXPECT_GT(Ok({{"cmd", "audio"}})["heard"].get<double>(), 1.0);
}
