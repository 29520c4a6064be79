/*
 * Checks that the driver refuses bad input without side effects, and that good input reaches the
 * page and answers without leaking the token. One group feeds raw lines to a single session; the
 * other adds a small page of its own and sends commands that name its elements. Since each helper
 * call opens a new session on the same runtime, effects are looked for afterwards in the stored
 * preferences, the elements themselves and the frame clock.
 */
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "app/AppServices.h"
#include "platform/os/OsServices.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/KeyDownEvent.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"

namespace shell::testing {
namespace {

using Json = nlohmann::json;

// One raw input line and what its refusal must mention. The line is kept as text because many rows
// are not valid JSON and could not be built as a JSON value.
struct BadLine {
  std::string line;
  std::string error;  // a part of the answer's error
};

class DriverInput : public DriverFixture {};

TEST_F(DriverInput, MalformedAndUnknownCommandsAreRefusedAndChangeNothing) {
  Boot();
  // Each member an ordered object takes is compared with those before it: a line of very many
  // is refused as it is read.
  std::string manyMembers = R"({"cmd": "step")";
  // The names m0 to m119999 are all different, so none replaces another; comparing each with those
  // before it would take about 7.2 billion comparisons.
  for (int i = 0; i < 120'000; ++i) {
    manyMembers += ",\"m" + std::to_string(i) + "\":0";
  }
  manyMembers += "}";
  // Rows run from lines that do not parse, through valid JSON of the wrong shape, to single fields
  // of the wrong type or range. The numbers sit at the edges of integer types:
  // 18446744073709551615 is the largest unsigned 64-bit value, and 4294967296 is one more than 32
  // unsigned bits hold. The long run of brackets tests nesting depth, and the empty line must get
  // an answer like any other.
  const std::vector<BadLine> table{
      {manyMembers, "more than 1024 members"},
      {"", "malformed JSON"},
      {"step", "malformed JSON"},
      {R"({"cmd": "step")", "malformed JSON"},
      {"{\"cmd\": \"tree\", \"name\": \"\xff\xfe\"}", "malformed JSON"},
      {std::string(100000, '['), "malformed JSON"},
      {"[1, 2]", "must be a JSON object"},
      {"42", "must be a JSON object"},
      {R"("step")", "must be a JSON object"},
      {"{}", R"(missing field "cmd")"},
      {R"({"cmd": 5})", R"("cmd" must be a string)"},
      {R"({"cmd": "fly"})", R"(unknown command "fly")"},
      {R"({"cmd": "STEP"})", R"(unknown command "STEP")"},
      {R"({"cmd": "step", "frames": -1})", R"("frames" must be a whole number)"},
      {R"({"cmd": "step", "frames": 1.5})", R"("frames" must be a whole number)"},
      {R"({"cmd": "step", "frames": "3"})", R"("frames" must be a whole number)"},
      {R"({"cmd": "step", "frames": 1e300})", R"("frames" must be a whole number)"},
      {R"({"cmd": "step", "frames": 18446744073709551615})", R"("frames" must be a whole number)"},
      {R"({"cmd": "step", "frames": 100001})", R"("frames" must be a whole number)"},
      {R"({"cmd": "step", "dt": 0})", R"("dt" must be from)"},
      {R"({"cmd": "step", "dt": null})", R"("dt" must be a number)"},
      {R"({"cmd": "step", "frame": 2})", R"(unknown field "frame")"},
      {R"({"cmd": "until"})", "exactly one condition"},
      {R"({"cmd": "until", "scene": "Main", "toast": "hi"})", "exactly one condition"},
      {R"({"cmd": "until", "scene": "Main", "timeout": -1})", R"("timeout" must be from)"},
      {R"({"cmd": "until", "scene": "Main", "timeout": 1e9})", R"("timeout" must be from)"},
      {R"({"cmd": "until", "scene": ["Main"]})", R"("scene" must be a string)"},
      {R"({"cmd": "until", "text": "inputField"})", R"(missing field "equals")"},
      {R"({"cmd": "until", "idle": false})", R"("idle" must be true)"},
      {R"({"cmd": "until", "log": "x", "since": -1})", R"("since" must be a whole number)"},
      {R"({"cmd": "tap"})", R"(needs "name" or "text")"},
      {R"({"cmd": "tap", "name": "a", "text": "b"})", R"(needs "name" or "text")"},
      {R"({"cmd": "tap", "name": 7})", R"("name" must be a string)"},
      {R"({"cmd": "tap", "name": "nowhere"})", R"(no element named "nowhere")"},
      {R"({"cmd": "tap", "text": "无此文字"})", "no shown element has the text"},
      {R"({"cmd": "type", "name": "nowhere", "text": "x"})", R"(no element named "nowhere")"},
      {R"({"cmd": "focus"})", R"(missing field "name")"},
      {R"({"cmd": "key", "name": "nowhere", "key": "Return"})", "no element named"},
      {R"({"cmd": "toggle", "name": "nowhere", "value": true})", "no element named"},
      {R"({"cmd": "keyboard", "status": "maybe"})", R"("status" must be "done" or "canceled")"},
      {R"({"cmd": "keyboard", "status": "done"})", "the on-screen keyboard is not open"},
      {R"({"cmd": "tree", "name": "nowhere"})", R"(no element named "nowhere")"},
      {R"({"cmd": "logs", "since": -5})", R"("since" must be a whole number)"},
      {R"({"cmd": "prefs", "set": [1]})", R"("set" must be an object)"},
      {R"({"cmd": "prefs", "set": {"access_token": "abcdefghij"}})", R"(missing field "user_id")"},
      {R"({"cmd": "prefs", "set": {"user_id": 1}})", R"(missing field "access_token")"},
      {R"({"cmd": "prefs", "set": {"user_id": 4294967296, "access_token": "abcdefghij"}})",
       R"("user_id" must be a whole number)"},
      {R"({"cmd": "prefs", "set": {"user_id": 1, "access_token": 5}})",
       R"("access_token" must be a string)"},
      {R"({"cmd": "quit", "now": true})", R"(unknown field "now")"},
  };
  std::vector<std::string> lines;
  for (const BadLine& bad : table) {
    lines.push_back(bad.line);
  }
  // Starts at a value the session is not expected to return, so the check below proves that Drive
  // wrote it. Refused commands alone leave the exit code at 0.
  int exitCode = -1;
  const auto answers = Drive(lines, &exitCode);
  EXPECT_EQ(exitCode, 0);
  // Stops the test on a mismatch, because the loop pairs answer i with row i and would read past
  // the end if answers were fewer.
  ASSERT_EQ(answers.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    // Only the first 80 characters are printed, as some rows are 100,000 characters or longer.
    EXPECT_EQ(answers[i]["ok"], false) << table[i].line.substr(0, 80);
    EXPECT_NE(answers[i].value("error", "").find(table[i].error), std::string::npos)
        << table[i].line.substr(0, 80) << " -> " << answers[i].dump();
  }

  // No frame ran, nothing was stored, and the session still answers.
  EXPECT_EQ(Ok({{"cmd", "step"}, {"frames", 0}})["time"], 0);
  // Some rows gave a user id without a token or the reverse; neither half may have been stored.
  const Json prefs = Ok({{"cmd", "prefs"}});
  EXPECT_EQ(prefs["user_id"], 0);
  EXPECT_EQ(prefs["has_access_token"], false);
}

// A page of its own, on top of whatever the app shows: a shown field and toggle, and the
// same kinds of element hidden or disabled.
class DriverActionsPage : public DriverFixture {
 protected:
  // The base comes first because Boot needs its temporary folder, and the page is built only once
  // the app is running.
  void SetUp() override {
    DriverFixture::SetUp();
    Boot();
    document = std::make_unique<platform::Document>();
    auto& root = document->Root();
    shown = root.Add(std::make_shared<platform::TextField>());
    shown->SetName("shownField");
    shown->SetFocusable(true);
    // Records the codes in order of arrival, so a test can check both which keys came through and
    // that none did.
    shown->RegisterCallback<platform::KeyDownEvent>(
        [this](platform::KeyDownEvent& key) { keys.push_back(key.KeyCode()); });
    auto hiddenBox = root.Add(std::make_shared<platform::Element>("hiddenBox"));
    // Only the box is hidden. Its children carry no hidden style themselves, so refusing them
    // requires looking at their ancestors.
    hiddenBox->Style().SetDisplay(platform::DisplayStyle::None);
    hidden = hiddenBox->Add(std::make_shared<platform::TextField>("before"));
    hidden->SetName("hiddenField");
    // Focusable like the shown field, which leaves being hidden as the reason for a refusal.
    hidden->SetFocusable(true);
    hiddenToggle = hiddenBox->Add(std::make_shared<platform::Toggle>("hidden toggle"));
    hiddenToggle->SetName("hiddenToggle");
    off = root.Add(std::make_shared<platform::Button>("关闭"));
    off->SetName("offButton");
    off->SetEnabled(false);
    // The handler exists to prove that it does not run: the count must stay 0.
    off->OnClicked([this] { ++clicks; });
  }

  // Undoes the setup in reverse: the page goes before the base releases the runtime.
  void TearDown() override {
    document.reset();
    DriverFixture::TearDown();
  }

  // The elements are held here so that tests can read their state directly instead of trusting the
  // driver's answers.
  std::unique_ptr<platform::Document> document;
  std::shared_ptr<platform::TextField> shown;
  std::shared_ptr<platform::TextField> hidden;
  std::shared_ptr<platform::Toggle> hiddenToggle;
  std::shared_ptr<platform::Button> off;
  std::vector<int> keys;
  int clicks = 0;
};

TEST_F(DriverActionsPage, ActionsOnHiddenOrDisabledElementsAreRefusedAndChangeNothing) {
  // Each row pairs a command with a part of its error. Typing into the disabled button reports the
  // wrong kind of element, not the disabled state, and finding that button by its text still
  // reports it as disabled.
  const std::vector<std::pair<Json, std::string>> table{
      {{{"cmd", "type"}, {"name", "hiddenField"}, {"text", "after"}}, "is hidden"},
      {{{"cmd", "focus"}, {"name", "hiddenField"}}, "is hidden"},
      {{{"cmd", "key"}, {"name", "hiddenField"}, {"key", "Return"}}, "is hidden"},
      {{{"cmd", "tap"}, {"name", "hiddenField"}}, "is hidden"},
      {{{"cmd", "toggle"}, {"name", "hiddenToggle"}, {"value", true}}, "is hidden"},
      {{{"cmd", "tap"}, {"name", "offButton"}}, "is disabled"},
      {{{"cmd", "tap"}, {"text", "关闭"}}, "is disabled"},
      {{{"cmd", "key"}, {"name", "offButton"}, {"key", 13}}, "is disabled"},
      {{{"cmd", "type"}, {"name", "offButton"}, {"text", "x"}}, "is not a text field"},
      {{{"cmd", "toggle"}, {"name", "shownField"}, {"value", true}}, "is not a toggle"},
      {{{"cmd", "key"}, {"name", "shownField"}, {"key", "Space"}}, R"("key" must be)"},
      {{{"cmd", "key"}, {"name", "shownField"}, {"key", -1}}, R"("key" must be)"},
  };
  for (const auto& [command, error] : table) {
    EXPECT_NE(Refused(command).find(error), std::string::npos) << command.dump();
  }
  // Checked once after all rows, so an effect left by any of them shows up here.
  EXPECT_EQ(hidden->Value(), "before");
  EXPECT_FALSE(hidden->IsFocused());
  EXPECT_FALSE(hiddenToggle->Value());
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(keys.empty());
}

TEST_F(DriverActionsPage, KeysReachTheFieldWithFocusAndTheKeyboardHandleGetsItsStatus) {
  // No focus command comes first: sending a key to the field also gives it focus, as the check
  // below confirms.
  Ok({{"cmd", "key"}, {"name", "shownField"}, {"key", "Return"}});
  Ok({{"cmd", "key"}, {"name", "shownField"}, {"key", "KeypadEnter"}});
  EXPECT_EQ(keys, (std::vector<int>{13, 271}));
  EXPECT_TRUE(shown->IsFocused());
  Ok({{"cmd", "blur"}, {"name", "shownField"}});
  EXPECT_FALSE(shown->IsFocused());

  // The keyboard is opened through the app's services, and the handle kept here shows what the
  // command delivered.
  const auto handle = app::AppServices::Current().Os().Keyboard().Open({});
  Ok({{"cmd", "keyboard"}, {"status", "done"}, {"text", "你好"}});
  EXPECT_EQ(handle->GetStatus(), platform::KeyboardHandle::Status::Done);
  EXPECT_EQ(handle->Text(), "你好");
  // Finishing the input closed the keyboard, so a second status has nothing to act on.
  EXPECT_NE(Refused({{"cmd", "keyboard"}, {"status", "canceled"}}).find("not open"),
            std::string::npos);
}

TEST_F(DriverActionsPage, NoAnswerCarriesTheStoredAccessToken) {
  const std::string token = "tok-1234567890-secret";
  // The whole object is compared, so an extra member would fail; the token is acknowledged only by
  // a flag.
  const Json stored = Ok({{"cmd", "prefs"}, {"set", {{"user_id", 42}, {"access_token", token}}}});
  EXPECT_EQ(stored, Json::parse(R"({"ok": true, "user_id": 42, "has_access_token": true})"));
  // Even where the UI shows it, the answer does not.
  Ok({{"cmd", "type"}, {"name", "shownField"}, {"text", token}});
  EXPECT_EQ(Ok({{"cmd", "tree"}, {"name", "shownField"}})["tree"]["text"], "***");
  // Searches the raw lines of every answer in this test, including the one to the type command.
  // The token is plain ASCII without quotes or backslashes, so JSON would write it unchanged and a
  // leak would be found.
  for (const std::string& line : written) {
    EXPECT_EQ(line.find(token), std::string::npos) << line;
  }
}

TEST_F(DriverActionsPage, AWaitThatNeverHoldsAnswersFalseAfterItsTimeoutWithTheFramesAdvanced) {
  // A condition that already holds is answered at once, with no frame run.
  const Json held = Ok({{"cmd", "until"}, {"text", "shownField"}, {"equals", ""}});
  EXPECT_EQ(held["waited"], 0);
  // Sent without the success check, because a timeout answers with a false "ok".
  const Json timedOut = Send({{"cmd", "until"}, {"visible", "hiddenField"}, {"timeout", 0.25}});
  EXPECT_EQ(timedOut["ok"], false);
  // A wait advances in whole frames, so it may miss the limit by up to one: 0.25 s is 15 frames of
  // 1/60 s.
  EXPECT_NEAR(timedOut["waited"].get<double>(), 0.25, 1.0 / 60);
  // Stepping 0 frames reads the clock without moving it. The total equals the one timed-out wait,
  // so the first wait added nothing.
  EXPECT_NEAR(Ok({{"cmd", "step"}, {"frames", 0}})["time"].get<double>(), 0.25, 1.0 / 60);
}

}  // namespace
}  // namespace shell::testing
