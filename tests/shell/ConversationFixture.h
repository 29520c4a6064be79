#pragma once

#include <httplib.h>

#include <string>

#include <nlohmann/json.hpp>

#include "DriverFixture.h"

namespace shell::testing {

// The main screen on the embedded default with a registered user signed in, and the conditions
// a conversation's tests wait on.
class ConversationFixture : public DriverFixture {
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
    accessToken = token;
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

  // The sequence number of the latest log line, for conditions on lines written after it.
  int64_t LogMark() {
    const Json lines = Ok({{"cmd", "logs"}})["logs"];
    return lines.empty() ? 0 : lines.back()["seq"].get<int64_t>();
  }
  void UntilLogAfter(int64_t mark, const std::string& text) {
    Until({{"log", text}, {"since", mark}});
  }

  // The signed-in user's access token.
  std::string accessToken;

  void Until(const Json& condition) {
    Json command = condition;
    command["cmd"] = "until";
    command["timeout"] = 15;
    const Json answer = Send(command);
    ASSERT_EQ(answer.value("ok", false), true) << condition.dump() << " -> " << answer.dump();
  }
};

}  // namespace shell::testing
