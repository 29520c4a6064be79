#include <atomic>
#include <chrono>

#include "DevServerFixture.h"
#include "platform/rtc/RoomToken.h"

namespace devserver::testing {
namespace {

constexpr const char* kRoomKey = "room-key-for-the-tests";

// Reads the real system clock in whole seconds, the unit of a room token's expiry. The fixture's
// clock would give a time that has no bearing on that expiry.
int64_t WallSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

class RoomEndpointsTest : public DevServerFixture {
 protected:
  // The options callback is set before the base SetUp runs, so that the room key and the agent
  // call are in place when the server comes up.
  void SetUp() override {
    configure = [this](DevServerOptions& options) {
      options.roomKey = kRoomKey;
      options.sendAgent = [this](const AgentRequest& request) {
        // The request is recorded before the outcome is returned, so joins that fail are counted
        // too. The lock keeps this safe against a test reading the list from another thread.
        std::lock_guard lock(agentMutex);
        agentRequests.push_back(request);
        return agentJoins.load();
      };
    };
    DevServerFixture::SetUp();
  }

  Answer Connection(const SignedIn& user) {
    return Get("/api/rtc/create_connection?uid=" + std::to_string(user.userId), user.token);
  }
  // The body the app reports with once it joined the room those parameters name.
  static nlohmann::json Joined(const SignedIn& user, const nlohmann::json& data) {
    // Builds a report the server should accept. Tests for refusals copy it and change single
    // fields, so the rest of the body cannot be the cause of a refusal.
    return {{"uid", data.at("user_id")}, {"room_id", data.at("room_id")},
            {"token", user.token},       {"rtc_token", data.at("rtc_token")},
            {"join_success", true},      {"onboarding", false}};
  }
  Answer ReportJoined(const SignedIn& user, const nlohmann::json& body) {
    return Post("/api/user/joined_room", body, user.token);
  }
  // Returns a copy made under the lock, in the order the requests arrived, so callers can inspect
  // it without holding the mutex.
  std::vector<std::string> AgentRooms() {
    std::lock_guard lock(agentMutex);
    std::vector<std::string> rooms;
    for (const AgentRequest& request : agentRequests) {
      rooms.push_back(request.roomId);
    }
    return rooms;
  }
  std::vector<AgentRequest> AgentRequests() {
    std::lock_guard lock(agentMutex);
    return agentRequests;
  }
  // Neither log holds any of these, nor a long piece of one.
  void ExpectNeverLogged(const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
      // Searches for 12 characters from the middle of the secret, so a log line that cuts off
      // either end of it is still caught.
      const std::string piece = secret.substr(secret.size() / 2, 12);
      EXPECT_EQ(ServerLogCount(piece), 0u) << secret;
      EXPECT_FALSE(log->Contains(piece)) << secret;
    }
  }

  std::atomic<bool> agentJoins{true};
  std::mutex agentMutex;
  std::vector<AgentRequest> agentRequests;
};

TEST_F(RoomEndpointsTest, ParametersCarryARoomTokenForTheUsersRoomUntilAnHourByTheWallClock) {
  const SignedIn user = SignIn("13800138000");
  const std::string id = std::to_string(user.userId);
  // The two readings bracket the request, since the second may change while it runs. With 100
  // before and 101 after, an expiry of 3700 or 3701 passes.
  const int64_t before = WallSeconds();
  const Answer answer = Connection(user);
  const int64_t after = WallSeconds();

  ASSERT_EQ(answer.status, 200) << answer.body.dump();
  EXPECT_TRUE(answer.body.at("success").get<bool>());
  const nlohmann::json& data = answer.body.at("data");
  EXPECT_EQ(data.at("app_id"), "companion-local");
  EXPECT_EQ(data.at("room_id"), "room-" + id);
  EXPECT_EQ(data.at("user_id"), id) << "the user id travels as text";
  const auto claims =
      platform::RoomToken::Verify(data.at("rtc_token").get<std::string>(), kRoomKey);
  ASSERT_TRUE(claims.has_value());
  EXPECT_EQ(claims->appId, "companion-local");
  EXPECT_EQ(claims->roomId, "room-" + id);
  EXPECT_EQ(claims->userId, id);
  EXPECT_EQ(data.at("rtc_token_expire_time"), claims->exp);
  // The server's own clock stands in 2023; the token follows the wall clock regardless.
  EXPECT_GE(claims->exp, before + 3600);
  EXPECT_LE(claims->exp, after + 3600);
}

TEST_F(RoomEndpointsTest, AJoinReportWithItsRoomTokenSendsTheAgentIn) {
  const SignedIn user = SignIn("13800138000");
  const nlohmann::json data = Connection(user).body.at("data");

  const Answer joined = ReportJoined(user, Joined(user, data));
  EXPECT_EQ(joined.status, 200);
  EXPECT_EQ(joined.body.at("code"), 200) << joined.body.dump();
  EXPECT_EQ(AgentRooms(), std::vector<std::string>{data.at("room_id")});
  EXPECT_EQ(AgentRequests().back().userId, user.userId);
  EXPECT_FALSE(AgentRequests().back().onboarding);
  // The same room token is reported again and again in this test, so a report must not use it up.
  nlohmann::json onboarding = Joined(user, data);
  onboarding["onboarding"] = true;
  EXPECT_EQ(ReportJoined(user, onboarding).body.at("code"), 200);
  EXPECT_TRUE(AgentRequests().back().onboarding) << "the agent learns of the first conversation";
  // Text in place of the boolean is not refused: the agent is still sent, with onboarding taken as
  // false.
  onboarding["onboarding"] = "true";
  EXPECT_EQ(ReportJoined(user, onboarding).body.at("code"), 200);
  EXPECT_FALSE(AgentRequests().back().onboarding) << "only the boolean counts";

  agentJoins = false;
  const Answer failed = ReportJoined(user, Joined(user, data));
  EXPECT_EQ(failed.status, 200);
  EXPECT_EQ(failed.body.at("code"), 500) << "the app reads this code as the agent's failure";
  EXPECT_TRUE(failed.body.at("message").is_string());
  // Two plain reports, one with true and one with "true" make four; the failed join is among them
  // because the agent was asked.
  EXPECT_EQ(AgentRooms().size(), 4u);

  // The new options leave out the agent call but keep the room key. With another key the old room
  // token would no longer verify, and the report would be refused before the agent mattered.
  configure = [](DevServerOptions& options) { options.roomKey = kRoomKey; };
  RestartServer();
  EXPECT_EQ(ReportJoined(user, Joined(user, data)).body.at("code"), 500) << "no agent to send";

  ExpectNeverLogged({user.token, data.at("rtc_token")});
}

TEST_F(RoomEndpointsTest, ARoomTokenThatDoesNotGrantThisRoomToThisUserNowIsRefused) {
  const SignedIn alice = SignIn("13800138000", "COMPANION1");
  const SignedIn bob = SignIn("13900139000", "COMPANION2");
  const std::string id = std::to_string(alice.userId);
  const nlohmann::json data = Connection(alice).body.at("data");
  const std::string good = data.at("rtc_token");
  const std::string room = data.at("room_id");
  const int64_t exp = WallSeconds() + 600;
  // Signs with the server's own key unless told otherwise, so a case built with it fails on its
  // claims and not on its signature.
  auto sign = [](platform::RoomTokenClaims claims, const char* key = kRoomKey) {
    return platform::RoomToken::Sign(claims, key);
  };
  std::string forged = good;
  // Swaps the last character for a different one in either case, so the length stays the same and
  // exactly one character is wrong.
  forged.back() = forged.back() == '0' ? '1' : '0';

  // The roomId is what the report claims, apart from what the token grants. The first two cases
  // break that match from opposite sides.
  const struct {
    const char* what;
    std::string token;
    std::string roomId;
  } cases[] = {
      {"another room", sign({"companion-local", "room-999", id, exp}), room},
      {"the token's room, not the one reported", good, "room-999"},
      {"another user", sign({"companion-local", room, std::to_string(bob.userId), exp}), room},
      {"another application", sign({"elsewhere", room, id, exp}), room},
      {"a bad signature", forged, room},
      {"another key", sign({"companion-local", room, id, exp}, "another-key"), room},
      {"expired", sign({"companion-local", room, id, WallSeconds() - 1}), room},
      {"not a token", "not-a-room-token", room},
      {"none", "", room},
  };
  for (const auto& c : cases) {
    nlohmann::json body = Joined(alice, data);
    body["rtc_token"] = c.token;
    body["room_id"] = c.roomId;
    const Answer refused = ReportJoined(alice, body);
    EXPECT_EQ(refused.status, 403) << c.what;
    EXPECT_FALSE(refused.body.at("success").get<bool>()) << c.what;
  }
  nlohmann::json numbers = Joined(alice, data);
  numbers["rtc_token"] = 5;
  EXPECT_EQ(ReportJoined(alice, numbers).status, 403) << "a room token that is not text";
  // None of the ten refused reports reached the agent. The unaltered report that follows succeeds,
  // so the refusals were due to the changes made.
  EXPECT_TRUE(AgentRooms().empty());
  EXPECT_EQ(ReportJoined(alice, Joined(alice, data)).body.at("code"), 200) << "the good one";

  ExpectNeverLogged({alice.token, bob.token, good, forged});
}

}  // namespace
}  // namespace devserver::testing
