/*
 * Walks through sign-in over HTTP: ask for a code, read it from the fixture's SMS callback, log in
 * with it, then use the returned token. Time comes from a clock the tests move by hand, so the
 * limits of one minute and five minutes are probed to the millisecond without waiting. Refusals
 * take several shapes, and the tests pin down which is which: status 200 with `success` false,
 * status 200 with `success` true and a nonzero `invitation_used`, or a 4xx status. An invitation
 * code works for one new phone, so a test that signs in several phones must give each its own.
 */
#include <atomic>
#include <chrono>
#include <regex>
#include <set>

#include "DevServerFixture.h"
#include "devserver/FunctionClock.h"

using namespace std::chrono_literals;

namespace devserver::testing {
namespace {

using AuthEndpointsTest = DevServerFixture;

TEST_F(AuthEndpointsTest, SendCodeIssuesSixDigitsAndLogsTheStableSmsLine) {
  // The spaces around the number are dropped: the code is filed under the bare number below.
  const Answer sent = SendCode(" 13800138000 ");
  EXPECT_EQ(sent.status, 200);
  EXPECT_TRUE(sent.body.at("success").get<bool>());
  // True because the phone has no account yet; a returning phone gets false.
  EXPECT_TRUE(sent.body.at("need_invitation").get<bool>());
  EXPECT_TRUE(sent.body.at("timestamp").is_string());

  const std::string code = CodeFor("13800138000");
  EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{6}"))) << code;
  // The exact wording matters, as the command-line tests read codes from the same line on standard
  // output.
  EXPECT_EQ(ServerLogCount("SMS code for 13800138000: " + code), 1u);
  EXPECT_EQ(log->Count(code), 0u) << "the app's log never sees a code";
  EXPECT_EQ(log->Count("SMS code"), 0u);
}

TEST_F(AuthEndpointsTest, CodesAreDrawnAtRandom) {
  std::set<std::string> seen;
  // Twenty different phones, 13800000010 to 13800000029, so the limit of one code per minute does
  // not get in the way.
  for (int i = 0; i < 20; ++i) {
    const std::string phone = "138000000" + std::to_string(10 + i);
    SendCode(phone);
    seen.insert(CodeFor(phone));
  }
  // Leaves room for chance repeats among a million possible codes, yet fails if the codes are
  // constant or come from a small set.
  EXPECT_GT(seen.size(), 15u);
}

TEST_F(AuthEndpointsTest, SendCodeRefusesAMalformedPhoneNumberWithoutAStatusError) {
  // Ten digits instead of eleven, a number where a string is expected, and no phone at all.
  for (const auto& body :
       {nlohmann::json{{"phone_number", "1380013800"}},
        nlohmann::json{{"phone_number", 13800138000}}, nlohmann::json::object()}) {
    const Answer sent = Post("/api/auth/send_code", body);
    EXPECT_EQ(sent.status, 200) << body.dump();
    EXPECT_FALSE(sent.body.at("success").get<bool>());
    EXPECT_FALSE(sent.body.at("message").get<std::string>().empty());
  }
}

TEST_F(AuthEndpointsTest, OneCodePerPhoneNumberPerMinute) {
  ASSERT_TRUE(SendCode("13800138000").body.at("success").get<bool>());
  const std::string first = CodeFor("13800138000");

  // One millisecond short of the minute is refused; the further 1 ms below makes exactly 60,000
  // and is accepted, so the limit itself already counts as free.
  clock->Advance(59'999ms);
  const Answer early = SendCode("13800138000");
  EXPECT_EQ(early.status, 200);
  EXPECT_FALSE(early.body.at("success").get<bool>());
  EXPECT_FALSE(early.body.at("message").get<std::string>().empty());
  EXPECT_TRUE(SendCode("13900139000").body.at("success").get<bool>()) << "other numbers are free";

  clock->Advance(1ms);
  EXPECT_TRUE(SendCode("13800138000").body.at("success").get<bool>());
  // Two lines for three requests: the refused one sent no code.
  EXPECT_EQ(ServerLogCount("SMS code for 13800138000: "), 2u);
  // Only the newest code signs in.
  if (first != CodeFor("13800138000")) {
    // Guarded by the comparison above because two random codes may be equal, and then the older
    // one would rightly sign in.
    EXPECT_FALSE(Login("13800138000", first, "COMPANION1").body.at("success").get<bool>());
  }
  EXPECT_EQ(Login("13800138000", CodeFor("13800138000"), "COMPANION1").body.at("invitation_used"),
            0);
}

TEST_F(AuthEndpointsTest, ACodeSignsInOnceAndWrongCodesAreRefusedPlainly) {
  SendCode("13800138000");
  const std::string code = CodeFor("13800138000");
  // Picks a code that is certain to differ from the real one, whatever was drawn.
  const std::string wrong = code == "000000" ? "111111" : "000000";

  const Answer refused = Login("13800138000", wrong, "COMPANION1");
  EXPECT_EQ(refused.status, 200);
  EXPECT_FALSE(refused.body.at("success").get<bool>());
  EXPECT_FALSE(refused.body.at("message").get<std::string>().empty());

  // The wrong try just before has used up neither the code nor the invitation.
  const Answer accepted = Login("13800138000", code, "COMPANION1");
  EXPECT_EQ(accepted.status, 200);
  EXPECT_TRUE(accepted.body.at("success").get<bool>());
  EXPECT_EQ(accepted.body.at("invitation_used"), 0);
  EXPECT_GT(accepted.body.at("user_id").get<int>(), 0);

  // No invitation is passed, since the phone now has an account; the refusal comes from the spent
  // code.
  const Answer again = Login("13800138000", code);
  EXPECT_EQ(again.status, 200);
  EXPECT_FALSE(again.body.at("success").get<bool>());
}

TEST_F(AuthEndpointsTest, FiveWrongCodesSpendTheCode) {
  struct Case {
    std::string phone;
    int wrongTries;
    bool signsIn;
  };
  // The two sides of the limit: after four wrong tries the right code still works, after five it
  // no longer does.
  const Case cases[] = {{"13800138000", 4, true}, {"13900139000", 5, false}};
  for (const Case& c : cases) {
    SendCode(c.phone);
    const std::string code = CodeFor(c.phone);
    const std::string wrong = code == "000000" ? "111111" : "000000";
    for (int i = 0; i < c.wrongTries; ++i) {
      // The wrong tries leave COMPANION1 unused: the first phone can still sign in with it after
      // four of them.
      EXPECT_FALSE(Login(c.phone, wrong, "COMPANION1").body.at("success").get<bool>());
    }
    const Answer login = Login(c.phone, code, "COMPANION1");
    EXPECT_EQ(login.status, 200) << c.phone;
    EXPECT_EQ(login.body.at("success").get<bool>(), c.signsIn) << c.phone;
    EXPECT_FALSE(login.body.at("message").get<std::string>().empty()) << c.phone;
    EXPECT_EQ(login.body.value("access_token", "").empty(), !c.signsIn) << c.phone;
  }

  // A new code starts with a clean count.
  clock->Advance(1min);
  SendCode("13900139000");
  // COMPANION2, because the first phone has used COMPANION1.
  EXPECT_TRUE(Login("13900139000", CodeFor("13900139000"), "COMPANION2").body.at("success"));
}

TEST_F(AuthEndpointsTest, ACodeExpiresAfterFiveMinutesWithStatus400) {
  SendCode("13800138000");
  SendCode("13900139000");
  // Both codes were sent at the same instant. The first is used at 299,999 ms and still works; the
  // second is tried at exactly 300,000 ms and has expired.
  clock->Advance(5min - 1ms);
  EXPECT_TRUE(Login("13900139000", CodeFor("13900139000"), "COMPANION1").body.at("success"));

  clock->Advance(1ms);
  const Answer expired = Login("13800138000", CodeFor("13800138000"), "COMPANION2");
  // Unlike a wrong or spent code, which answers 200 with `success` false, an expired one answers
  // with an error status.
  EXPECT_EQ(expired.status, 400);
  EXPECT_FALSE(expired.body.at("message").get<std::string>().empty());
}

// As an app embedding the server passes it: the wall clock at start plus the time its frames
// have stepped.
TEST_F(AuthEndpointsTest, AFunctionClockDrivesTheResendIntervalAndTheCodeLifetime) {
  // Shared by value with the clock, because the server lives on until TearDown, after this
  // function's locals are gone. Atomic because the server may read it from its own threads while
  // the test writes it.
  auto stepped = std::make_shared<std::atomic<int64_t>>(0);
  configure = [stepped](DevServerOptions& options) {
    options.clock =
        std::make_shared<FunctionClock>([stepped] { return 1'700'000'000'000 + *stepped; });
  };
  // `configure` takes effect only when options are built, so the server has to be started anew.
  RestartServer();

  ASSERT_TRUE(SendCode("13800138000").body.at("success").get<bool>());
  *stepped = 59'999;
  EXPECT_FALSE(SendCode("13800138000").body.at("success").get<bool>());
  *stepped = 60'000;
  ASSERT_TRUE(SendCode("13800138000").body.at("success").get<bool>());
  *stepped = 60'000 + 5 * 60'000;
  // The newest code was sent at 60,000, so at 360,000 it is exactly five minutes old and expired.
  EXPECT_EQ(Login("13800138000", CodeFor("13800138000"), "COMPANION1").status, 400);
}

TEST_F(AuthEndpointsTest, LoginWithoutAnyCodeSentIsRefusedPlainly) {
  const Answer login = Login("13800138000", "123456", "COMPANION1");
  EXPECT_EQ(login.status, 200);
  EXPECT_FALSE(login.body.at("success").get<bool>());
}

TEST_F(AuthEndpointsTest, ANewPhoneNeedsAnUnusedInvitationCode) {
  struct Case {
    std::string invitation;
    int invitationUsed;
  };
  // Uses up COMPANION2, so the table has a code that exists but is taken.
  SignIn("13700137000", "COMPANION2");
  // 2 stands for a blank or unknown invitation, 1 for a used one, 0 for accepted. The last row
  // also shows that spaces and letter case are ignored. It has to come last, as it creates the
  // account and spends the SMS code.
  const Case cases[] = {{"", 2}, {"NOSUCHCODE", 2}, {"COMPANION2", 1}, {" companion3 ", 0}};

  SendCode("13800138000");
  // One code serves all four rows: a refused invitation does not spend it.
  const std::string code = CodeFor("13800138000");
  for (const Case& c : cases) {
    const Answer login = Login("13800138000", code, c.invitation);
    EXPECT_EQ(login.status, 200) << c.invitation;
    // The app tells refusals apart by `invitation_used` under `success` true.
    EXPECT_TRUE(login.body.at("success").get<bool>()) << c.invitation;
    EXPECT_EQ(login.body.at("invitation_used"), c.invitationUsed) << c.invitation;
    EXPECT_EQ(login.body.at("access_token").get<std::string>().empty(), c.invitationUsed != 0);
  }

  // COMPANION3 is now used.
  SendCode("13600136000");
  EXPECT_EQ(Login("13600136000", CodeFor("13600136000"), "COMPANION3").body.at("invitation_used"),
            1);
}

TEST_F(AuthEndpointsTest, AReturningPhoneNeedsNoInvitationAndGetsAFreshToken) {
  const SignedIn first = SignIn("13800138000");

  // Allowed at once because SignIn has moved the clock on by a minute.
  const Answer sent = SendCode("13800138000");
  EXPECT_FALSE(sent.body.at("need_invitation").get<bool>());
  const Answer login = Login("13800138000", CodeFor("13800138000"), "");
  EXPECT_TRUE(login.body.at("success").get<bool>());
  EXPECT_EQ(login.body.at("invitation_used"), 0);
  EXPECT_EQ(login.body.at("user_id"), first.userId);
  const std::string token = login.body.at("access_token");
  EXPECT_EQ(token.size(), 64u);
  EXPECT_NE(token, first.token);
  // Both sessions stay valid.
  for (const std::string& t : {token, first.token}) {
    EXPECT_EQ(
        Get("/api/auth/user/profile_by_token?user_id=" + std::to_string(first.userId), t).status,
        200);
  }
}

TEST_F(AuthEndpointsTest, MalformedBodiesAnswer400WithAMessageAndTheServerCarriesOn) {
  // The token goes with each request, so the expected 400 is about the body and not about a
  // missing sign-in.
  const SignedIn user = SignIn("13800138000");
  // Covers cut-off JSON, an empty body, plain text, and valid JSON that is not an object.
  const std::pair<std::string, std::string> cases[] = {
      {"/api/auth/send_code", "{\"phone_number\":"},
      {"/api/auth/login", ""},
      {"/api/auth/login", "[1,2]"},
      {"/api/auth/complete_register", "not json"},
      {"/api/user/feedback", "\"text\""},
  };
  for (const auto& [path, body] : cases) {
    const Answer answer = PostRaw(path, body, user.token);
    EXPECT_EQ(answer.status, 400) << path << " " << body;
    EXPECT_FALSE(answer.body.at("message").get<std::string>().empty());
  }
  EXPECT_TRUE(SendCode("13900139000").body.at("success").get<bool>());
}

TEST_F(AuthEndpointsTest, UnknownPathsAndMethodsAreRefusedWithJson) {
  EXPECT_EQ(Get("/api/nothing").status, 404);
  // The path exists but takes only POST, hence 405 and not 404.
  EXPECT_EQ(Get("/api/auth/login").status, 405);
  EXPECT_TRUE(Get("/api/auth/login").body.contains("message"));
}

}  // namespace
}  // namespace devserver::testing
