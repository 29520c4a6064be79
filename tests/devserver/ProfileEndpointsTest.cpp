/*
 * Runs HTTP requests against the development server to check who may use its token-protected
 * endpoints and how a profile is read and completed. A test signs in through the fixture, takes
 * the user id and access token it gets back, and passes both to the small request helpers of the
 * test class. Registration changes what later profile reads and logins answer, so its tests follow
 * the write with a second request. Refusals come in two forms that must stay apart: status 401 or
 * 403 for a token problem, status 200 with success false for bad input.
 */
#include "DevServerFixture.h"
#include "platform/rtc/RoomToken.h"

using namespace std::chrono_literals;

namespace devserver::testing {
namespace {

class ProfileEndpointsTest : public DevServerFixture {
 protected:
  Answer Profile(int64_t userId, const std::string& token) {
    return Get("/api/auth/user/profile_by_token?user_id=" + std::to_string(userId), token);
  }
  Answer Register(const std::string& token, nlohmann::json body) {
    return Post("/api/auth/complete_register", body, token);
  }
  // The age is taken as JSON, not as text, so that a test can send a string, a number or null and
  // have that type reach the server unchanged. The phone number is fixed, so callers sign in with
  // 13800138000 to match it.
  nlohmann::json RegisterBody(const std::string& nickname, nlohmann::json age,
                              const std::string& token) {
    return {{"phone_number", "13800138000"},
            {"nickname", nickname},
            {"age", std::move(age)},
            {"access_token", token}};
  }
};

// Each token endpoint: 401 without a valid token, 403 for another user's data.
TEST_F(ProfileEndpointsTest, TokenEndpointsAnswer401WithoutAValidTokenAnd403ForAnotherUser) {
  const SignedIn alice = SignIn("13800138000", "COMPANION1");
  const SignedIn bob = SignIn("13900139000", "COMPANION2");
  const std::string aliceId = std::to_string(alice.userId);
  // The body names alice by phone number and token whichever token the request itself goes out
  // with. Sent with bob's token, it becomes the case of one user registering for another.
  const nlohmann::json aliceRegister = {{"phone_number", "13800138000"},
                                        {"nickname", "Alice"},
                                        {"age", "30"},
                                        {"access_token", alice.token}};
  // A room token for alice's own room, signed with the key the server uses by default.
  const nlohmann::json aliceJoined = {
      {"uid", aliceId},
      {"room_id", "room-" + aliceId},
      {"token", alice.token},
      {"rtc_token",
       platform::RoomToken::Sign({"companion-local", "room-" + aliceId, aliceId, 4'000'000'000},
                                 platform::RoomToken::ProcessKey())},
      {"join_success", true},
      {"onboarding", false}};
  struct Call {
    std::string method, path;
    nlohmann::json body;
  };
  const Call calls[] = {
      {"GET", "/api/rtc/create_connection?uid=" + aliceId, nullptr},
      {"POST", "/api/user/joined_room", aliceJoined},
      {"GET", "/api/auth/user/profile_by_token?user_id=" + aliceId, nullptr},
      {"POST", "/api/auth/complete_register", aliceRegister},
      {"POST", "/api/user/feedback", {{"content", "hello"}}},
      {"GET", "/api/user/recent_messages?uid=" + aliceId + "&limit=2000&direction=latest", nullptr},
  };
  // A GET drops the body, which is why the GET entries in the table can leave it null.
  auto send = [&](const Call& call, const std::string& token) {
    return call.method == "GET" ? Get(call.path, token) : Post(call.path, call.body, token);
  };
  for (const Call& call : calls) {
    // The third token is as long as a real one, so a server that checked only for presence or
    // length would fail here.
    for (const std::string& token :
         {std::string(), std::string("not-a-token"), std::string(alice.token.size(), '0')}) {
      const Answer answer = send(call, token);
      EXPECT_EQ(answer.status, 401) << call.path << " token '" << token << "'";
      EXPECT_FALSE(answer.body.at("success").get<bool>());
    }
    if (call.path != "/api/user/feedback") {  // feedback names no user
      EXPECT_EQ(send(call, bob.token).status, 403) << call.path;
    }
    // Alice's own token goes last and must succeed with the same path and body. That shows the
    // refusals before it came from the token and not from a malformed request.
    EXPECT_EQ(send(call, alice.token).status, 200) << call.path;
  }
  // With a valid token, a missing or non-numeric user id is answered like another user's id, with
  // 403 and not 400.
  EXPECT_EQ(Get("/api/auth/user/profile_by_token", alice.token).status, 403);
  EXPECT_EQ(Get("/api/user/recent_messages?uid=abc", alice.token).status, 403);
  EXPECT_EQ(Get("/api/rtc/create_connection", alice.token).status, 403);
}

TEST_F(ProfileEndpointsTest, TokensExpireAfterThirtyDays) {
  const SignedIn user = SignIn("13800138000");
  clock->Advance(std::chrono::hours(24 * 30) - 2min);
  EXPECT_EQ(Profile(user.userId, user.token).status, 200);
  clock->Advance(1min);
  EXPECT_EQ(Profile(user.userId, user.token).status, 401);
}

TEST_F(ProfileEndpointsTest, AnIncompleteProfileLeavesTheNicknameOutAndCarriesAgeZero) {
  const SignedIn user = SignIn("13800138000");
  const Answer profile = Profile(user.userId, user.token);
  ASSERT_EQ(profile.status, 200);
  EXPECT_TRUE(profile.body.at("success").get<bool>());
  EXPECT_EQ(profile.body.at("user_id"), user.userId);
  EXPECT_EQ(profile.body.at("phone_number"), "13800138000");
  // An unset nickname shows as an absent key, not as null or empty text, while an unset age shows
  // as 0. The two cannot be confused with real data, since registration refuses a blank nickname
  // and an age of 0.
  EXPECT_FALSE(profile.body.contains("nickname"));
  EXPECT_EQ(profile.body.at("age"), 0);
  EXPECT_EQ(profile.body.at("onboarding"), 0);
  for (const char* member : {"timestamp", "created_at", "updated_at", "last_login_at"}) {
    EXPECT_TRUE(profile.body.at(member).is_string()) << member;
  }
}

TEST_F(ProfileEndpointsTest, CompleteRegisterStoresNicknameAndAgeAndAnswersTheCredentials) {
  const SignedIn user = SignIn("13800138000");
  // Both values carry noise the server has to remove: " +030 " loses its spaces, its plus sign and
  // its leading zero and is stored as decimal 30.
  const Answer registered = Register(user.token, RegisterBody(" 小明 ", " +030 ", user.token));
  ASSERT_EQ(registered.status, 200);
  EXPECT_TRUE(registered.body.at("success").get<bool>());
  EXPECT_EQ(registered.body.at("user_id"), user.userId);
  // Registration hands back the token the user already holds, and the profile read below goes on
  // using it.
  EXPECT_EQ(registered.body.at("access_token"), user.token);

  const Answer profile = Profile(user.userId, user.token);
  EXPECT_EQ(profile.body.at("nickname"), "小明");
  EXPECT_EQ(profile.body.at("age"), 30);

  // A returning login now reports the profile as complete.
  SendCode("13800138000");
  EXPECT_TRUE(Login("13800138000", CodeFor("13800138000")).body.at("profile_completed"));
}

TEST_F(ProfileEndpointsTest, CompleteRegisterRefusesInvalidInputWithSuccessFalseNot400) {
  const SignedIn user = SignIn("13800138000");
  struct Case {
    std::string nickname;
    nlohmann::json age;
  };
  // Each case spoils one field and keeps the other valid. 2147483648 is one more than a signed
  // 32-bit integer holds, and the last nickname has 33 characters.
  const Case cases[] = {
      {"小明", "0"},      {"小明", "-5"}, {"小明", "25.5"},
      {"小明", "twenty"}, {"小明", ""},   {"小明", "2147483648"},
      {"小明", nullptr},  {"   ", "25"},  {std::string(33, 'a'), "25"},
  };
  for (const Case& c : cases) {
    const Answer answer = Register(user.token, RegisterBody(c.nickname, c.age, user.token));
    EXPECT_EQ(answer.status, 200) << c.nickname << " " << c.age.dump();
    EXPECT_FALSE(answer.body.at("success").get<bool>()) << c.nickname << " " << c.age.dump();
    EXPECT_FALSE(answer.body.at("message").get<std::string>().empty());
  }
  // After nine refusals the nickname is still absent, although seven of them carried a valid one:
  // a bad age must not leave half of the profile stored.
  EXPECT_FALSE(Profile(user.userId, user.token).body.contains("nickname"));
  // The app sends the age as text; a number is taken as well.
  EXPECT_TRUE(Register(user.token, RegisterBody("小明", 25, user.token)).body.at("success"));
}

}  // namespace
}  // namespace devserver::testing
