#include <httplib.h>

#include <nlohmann/json.hpp>

#include "DriverFixture.h"

namespace shell::testing {
namespace {

using Json = nlohmann::json;

// The main screen on the embedded default, driven as a person would: a voice conversation and
// a text conversation, each opened and closed.
class DriverConversation : public DriverFixture {
 protected:
  // A registered user of the local backend, signed in; the next boot opens "Main".
  void SignInRegisteredUser() {
    Boot();
    httplib::Client backend(runtime->BackendUrl());
    const std::string phone = "13800000077";
    ASSERT_TRUE(backend.Post("/api/auth/send_code", R"({"phone_number":")" + phone + R"("})",
                             "application/json"));
    const auto login =
        backend.Post("/api/auth/login",
                     R"({"phone_number":")" + phone + R"(","verification_code":")" +
                         runtime->LatestSmsCode(phone) + R"(","referral_code":"COMPANION1"})",
                     "application/json");
    ASSERT_TRUE(login);
    const Json account = Json::parse(login->body);
    const std::string token = account.value("access_token", "");
    const httplib::Headers bearer = {{"Authorization", "Bearer " + token}};
    const Json profile = {
        {"phone_number", phone}, {"nickname", "小明"}, {"age", "25"}, {"access_token", token}};
    const auto registered =
        backend.Post("/api/auth/complete_register", bearer, profile.dump(), "application/json");
    ASSERT_TRUE(registered);
    ASSERT_EQ(registered->status, 200) << registered->body;
    Ok({{"cmd", "prefs"},
        {"set", {{"user_id", account.value("user_id", 0)}, {"access_token", token}}}});
    Boot();
    Ok({{"cmd", "step"}, {"frames", 185}});
    ASSERT_EQ(Send({{"cmd", "until"}, {"scene", "Main"}, {"timeout", 15}}).value("ok", false),
              true);
    Ok({{"cmd", "until"}, {"idle", true}});
  }

  void Until(const Json& condition) {
    Json command = condition;
    command["cmd"] = "until";
    command["timeout"] = 15;
    const Json answer = Send(command);
    ASSERT_EQ(answer.value("ok", false), true) << condition.dump() << " -> " << answer.dump();
  }
};

TEST_F(DriverConversation, AVoiceAndATextConversationOpenAndClose) {
  SignInRegisteredUser();
  Json character = Ok({{"cmd", "character"}});
  EXPECT_EQ(character["object"], "Shine_figure") << "a new user starts in onboarding";
  EXPECT_EQ(Ok({{"cmd", "display"}})["sleep"], "system");

  Ok({{"cmd", "tap"}, {"name", "mic_switch"}});
  Until({{"log", "已启动音频采集"}});
  Until({{"visible", "voice_icon"}});
  Json room = Ok({{"cmd", "room"}, {"action", "state"}});
  EXPECT_EQ(room["joined"], true);
  EXPECT_EQ(room["capturing"], true);
  EXPECT_EQ(Ok({{"cmd", "display"}})["sleep"], "never");
  const Json sent = Ok({{"cmd", "room"}, {"action", "sent"}})["sent"];
  EXPECT_EQ(sent.back(), R"({"msg_type":"chat_form","content":"audio"})");

  Ok({{"cmd", "tap"}, {"name", "voice_clear"}});
  Until({{"log", "已销毁引擎实例"}});
  Until({{"visible", "mic_switch"}});
  room = Ok({{"cmd", "room"}, {"action", "state"}});
  EXPECT_EQ(room["engine"], false);
  EXPECT_EQ(Ok({{"cmd", "display"}})["sleep"], "system");

  Ok({{"cmd", "tap"}, {"name", "text_icon"}});
  Until({{"visible", "input_wrapper"}});
  Ok({{"cmd", "step"}, {"frames", 30}});
  EXPECT_EQ(Ok({{"cmd", "character"}})["text_layout"], true);
  room = Ok({{"cmd", "room"}, {"action", "state"}});
  EXPECT_EQ(room["joined"], true);
  EXPECT_EQ(room["capturing"], false);
  EXPECT_EQ(room["audio_paused"], true);

  Ok({{"cmd", "tap"}, {"name", "exitTextChat"}});
  Until({{"visible", "text_icon"}});
  Ok({{"cmd", "step"}, {"frames", 30}});
  EXPECT_EQ(Ok({{"cmd", "room"}, {"action", "state"}})["engine"], false);
  character = Ok({{"cmd", "character"}});
  EXPECT_EQ(character["text_layout"], false);
  for (const Json& line : Ok({{"cmd", "logs"}})["logs"]) {
    EXPECT_EQ(line["level"] == "error" ? line["text"].get<std::string>() : "", "");
  }
}

}  // namespace
}  // namespace shell::testing
