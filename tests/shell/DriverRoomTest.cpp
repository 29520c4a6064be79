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
    const std::string login = R"({"phone_number":"13800000042","verification_code":")" +
                              runtime->LatestSmsCode("13800000042") +
                              R"(","referral_code":"COMPANION1"})";
    const auto answer = backend.Post("/api/auth/login", login, "application/json");
    EXPECT_TRUE(answer);
    const auto json = nlohmann::json::parse(answer->body);
    return {json.value("user_id", 0), json.value("access_token", "")};
  }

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
};

}  // namespace

// What the conversation screen will do, done by hand: room parameters from the backend, the
// engine and the room, the join, the backend told; then the driver's room commands.
TEST_F(DriverRoom, TheAppJoinsTheAgentsRoomAndTheDriverSeesAndFeedsIt) {
  Boot();
  const auto [userId, accessToken] = SignedInUser();
  ASSERT_NE(userId, 0);
  app::AppServices& services = app::AppServices::Current();
  const std::string origin = services.Settings().BackendOrigin();

  const auto parameters = app::RoomParameters::FromAnswer(
      Await(app::RoomApi::RequestRoomParameters(services.Http(), origin, userId, accessToken))
          .body);
  ASSERT_TRUE(parameters.has_value());
  EXPECT_EQ(parameters->user_id, std::to_string(userId));
  EXPECT_FALSE(Ok({{"cmd", "room"}, {"action", "state"}})["engine"]);

  platform::rtc::Engine engine;
  ASSERT_EQ(engine.Create(parameters->app_id, {}), 0);
  auto room = engine.CreateRoom(parameters->room_id);
  ASSERT_NE(room, nullptr);
  std::vector<platform::rtc::RoomMessageEvent> heard;
  room->SubscribeMessage([&](const auto& event) { heard.push_back(event); });
  ASSERT_EQ(room->Join(parameters->rtc_token, {parameters->user_id, ""}, {}), 0);

  app::JoinedRoomRequest notice;
  notice.uid = parameters->user_id;
  notice.room_id = parameters->room_id;
  notice.token = accessToken;
  notice.rtc_token = parameters->rtc_token;
  const auto joined =
      Await(app::RoomApi::NotifyJoinedRoom(services.Http(), origin, notice, accessToken));
  EXPECT_EQ(joined.status, 200);
  EXPECT_EQ(app::JoinedRoomAnswer::FromBody(joined.body).kind, app::JoinedRoomAnswer::Kind::Success)
      << "the agent joined";

  const Json state = Ok({{"cmd", "room"}, {"action", "state"}});
  EXPECT_EQ(state["joined"], true);
  EXPECT_EQ(state["room_id"], parameters->room_id);
  EXPECT_EQ(state["engine"], true);
  EXPECT_EQ(state["audio_paused"], false);

  const std::string subtitle = R"({"type":"subv","data":{"text":"你好"}})";
  Ok({{"cmd", "room"}, {"action", "receive"}, {"text", subtitle}});
  EXPECT_TRUE(heard.empty()) << "in the queue, handled by the next frame";
  Ok({{"cmd", "step"}});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, subtitle);
  EXPECT_EQ(heard[0].userId, "bot");

  const std::string typed = R"({"type":"text_chat","content":"今天天气怎么样"})";
  const int64_t id = room->SendRoomMessage(typed);
  EXPECT_GE(id, 0);
  const Json sent = Ok({{"cmd", "room"}, {"action", "sent"}});
  EXPECT_EQ(sent["sent"].back(), typed);
  EXPECT_EQ(sent["results"].back(), id);

  EXPECT_EQ(Ok({{"cmd", "mic"}, {"seconds", 0.5}})["pending_seconds"], 0.5);
  engine.StartAudioCapture();
  EXPECT_EQ(Ok({{"cmd", "room"}, {"action", "state"}})["capturing"], true);
  Ok({{"cmd", "step"}, {"frames", 40}});
  EXPECT_LT(Ok({{"cmd", "mic"}, {"seconds", 0}})["pending_seconds"].get<double>(), 0.5);
  const Json audio = Ok({{"cmd", "audio"}});
  EXPECT_EQ(audio["playing"], false);

  EXPECT_FALSE(runtime->Logs().Contains(parameters->rtc_token.substr(10, 20)));
  EXPECT_FALSE(runtime->Logs().Contains(accessToken));
  room->Leave();
  engine.Release();
  EXPECT_EQ(Ok({{"cmd", "room"}, {"action", "state"}})["room"], false);
}
