/*
 * Feeds agent messages, history answers and typed text into the home screen and checks what they
 * leave behind: bubbles in the list, entries in the ChatHistoryManager singleton, log lines and
 * the character's state. Agent messages go straight into HandleAgentReply, history arrives as
 * answers set on `backend`, and typed text goes through the input field. Bubbles and transcript
 * are read separately because they may rightly differ: a punctuation-only message in a loaded
 * history has an entry but no bubble. Scrolling, fading and history loading advance as the test
 * steps the loop, so the steps between an action and its check are part of the scenario. The
 * screen tests call OpenMain before they send anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/AppServices.h"
#include "app/SessionEvents.h"
#include "character/CharacterStateController.h"
#include "character/ChatModeOnboardSwitcher.h"
#include "conversation/ChatHistoryManager.h"
#include "conversation/HomeFixture.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/graphics/Transform.h"
#include "platform/log/Logger.h"
#include "platform/os/KeyboardHandle.h"
#include "platform/os/OsServices.h"
#include "platform/uitree/KeyDownEvent.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/Scroller.h"
#include "platform/uitree/TextElement.h"
#include "platform/uitree/TextField.h"

namespace {

using Json = nlohmann::json;
using app::ChatHistoryManager;
using app::ChatMessage;

// A bubble as the user sees it: the text on show and whether it sits on the user's own side. The
// defaulted equality lets a whole list be compared in one check, order included.
struct Bubble {
  std::string text;
  bool self;
  bool operator==(const Bubble&) const = default;
};
// A transcript message cut down to time, side and text. Ids are left out, so a test that cares
// about them reads GetAllMessages itself.
struct Entry {
  int64_t at;
  bool isUser;
  std::string content;
  bool operator==(const Entry&) const = default;
};

// `data` is an array holding one object, not the object itself. The timestamp given here becomes
// the `created_at` of the transcript entry.
std::string Subtitle(const std::string& text, const std::string& user, int64_t at) {
  return Json{{"msg_type", "subv"},
              {"type", "subtitle"},
              {"data", {{{"text", text}, {"userId", user}, {"timestamp", at}, {"definite", true}}}}}
      .dump();
}
// Only the code varies. Round 3 and description "d" are fixed so that a test can match the full
// log line built from them.
std::string Conv(int code) {
  return Json{
      {"msg_type", "conv"}, {"RoundID", 3}, {"Stage", {{"Code", code}, {"Description", "d"}}}}
      .dump();
}

class HomeChat : public HomeFixture {
 protected:
  // Calls the handler directly, with no room needed. The sender is "bot" even for the user's own
  // subtitles: the side of a bubble follows the `userId` inside the message.
  void Receive(const std::string& text) { home->HandleAgentReply("room-7", "bot", text); }

  // Reads the list from top to bottom. Each child has to be a text element, since the result of
  // AsTextElement is used unchecked.
  std::vector<Bubble> Bubbles() {
    std::vector<Bubble> shown;
    for (const auto& child : home->chatScrollView->Children()) {
      // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile in
      // a function that returns a vector.
      EXPECT_TRUE(child->HasClass("chat_item"));
      shown.push_back({child->AsTextElement()->Text(), child->HasClass("chat_self")});
    }
    return shown;
  }
  // A message without content reads as an empty text here, so the two cannot be told apart through
  // this helper.
  static std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    for (const ChatMessage& m : ChatHistoryManager::Instance().GetAllMessages()) {
      entries.push_back({m.created_at, m.isUser, m.message_content.value_or("")});
    }
    return entries;
  }
  // Has to be called before the request it is meant for, which the screen sends by itself after a
  // join.
  void AnswerHistory(const std::string& body, int status = 200) {
    backend.Answer("/api/user/recent_messages", status, body);
  }
  // Takes the entries newest first, the order in which the screen expects the service to list
  // them; the tests then check that the screen turns them round.
  static std::string History(const std::vector<Entry>& newestFirst) {
    Json messages = Json::array();
    int n = 0;
    for (const Entry& e : newestFirst) {
      // Ids count from the newest: three entries become m0, m1 and m2, with m2 the oldest. User id
      // 7 is the signed-in user, as in the `uid=7` of the request.
      messages.push_back({{"id", "m" + std::to_string(n++)},
                          {"user_id", e.isUser ? 7 : 0},
                          {"message_content", e.content},
                          {"isUser", e.isUser},
                          {"created_at", e.at},
                          {"avatar", nullptr}});
    }
    return Json{{"success", true}, {"data", {{"messages", messages}}}}.dump();
  }
  // Looks the character up by name on each call instead of keeping a pointer. Both lookups are
  // used unchecked, so the main screen must be open.
  app::CharacterStateController::CharacterState CharacterNow() {
    return ui->Loop()
        .Scenes()
        .Find("mirra_ai_pro")
        ->GetComponent<app::CharacterStateController>()
        ->currentState;
  }
};

// The cases share one screen and build on each other, so their order matters: moving a case that
// adds a bubble changes the expected list of those after it.
TEST_F(HomeChat, EachKindOfAgentMessageIsHandledAsItsKind) {
  using State = app::CharacterStateController::CharacterState;
  OpenMain();
  struct Case {
    const char* what;
    std::string text;
    // Empty means "same as after the previous case", not "no bubbles".
    std::vector<Bubble> bubbles;  // after this message, all of them
    std::vector<const char*> logged;
    std::vector<const char*> notLogged;
  };
  // In the agent's words each mark turns into one blank, so "你好，我在。" shows as "你好 我在 "; a text of
  // marks alone leaves only blanks and gets neither bubble nor entry. Ids are compared as text,
  // which makes "07" a different speaker from "7". Input that fails to parse, such as the stray
  // byte 0xff, is logged as not being JSON, while well-formed JSON of another kind is handled as
  // plain text without that line.
  const std::vector<Case> cases = {
      {"punctuation only",
       Subtitle("。，、", "bot", 100),
       {},
       {" cleanedMessage:    "},
       {"收到字幕消息"}},
      {"the agent",
       Subtitle("你好，我在。", "bot", 200),
       {{"你好 我在 ", false}},
       {"收到字幕消息: bot，7"},
       {}},
      {"the user itself",
       Subtitle("今天天气怎么样？", "7", 300),
       {{"你好 我在 ", false}, {"今天天气怎么样？", true}},
       {},
       {}},
      {"leading zeros are someone else",
       Subtitle("嗯", "07", 400),
       {{"你好 我在 ", false}, {"今天天气怎么样？", true}, {"嗯", false}},
       {},
       {}},
      {"state 2",
       Conv(2),
       {},
       {"收到对话状态消息 - 轮次: 3, 状态码: 2, 描述: d", "智能体思考中。"},
       {}},
      {"state 4", Conv(4), {}, {"智能体被打断"}, {}},
      {"state 7", Conv(7), {}, {"未知状态码: 7"}, {}},
      {"not JSON",
       "hello there",
       {},
       {"消息不是JSON格式，作为普通文本消息处理: ", "普通文本消息 - 用户: bot, 内容: hello there"},
       {}},
      {"another kind",
       R"({"msg_type":"ping"})",
       {},
       {"普通文本消息 - 用户: bot, 内容: "},
       {"消息不是JSON格式"}},
      {"a subtitle without data",
       R"({"msg_type":"subv","data":[]})",
       {},
       {"消息不是JSON格式，作为普通文本消息处理: "},
       {}},
      {"not UTF-8",
       std::string("{\"msg_type\":\"subv\",\"x\":\"\xff\"}"),
       {},
       {"消息不是JSON格式，作为普通文本消息处理: "},
       {}},
  };
  // Carried from case to case, so a message that should show nothing is also checked not to
  // disturb the bubbles already there.
  std::vector<Bubble> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this a line logged by an earlier case could satisfy this one, or fail its
    // `notLogged` check.
    ui->Logs().Clear();
    Receive(c.text);
    if (!c.bubbles.empty()) {
      expected = c.bubbles;
    }
    EXPECT_EQ(Bubbles(), expected);
    for (const char* line : c.logged) {
      EXPECT_TRUE(ui->Logs().Contains(line)) << line;
    }
    for (const char* line : c.notLogged) {
      EXPECT_FALSE(ui->Logs().Contains(line)) << line;
    }
  }
  // The transcript keeps the texts as said, the bubbles show them cleaned.
  EXPECT_EQ(Entries(), (std::vector<Entry>{{200, false, "你好，我在。"},
                                           {300, true, "今天天气怎么样？"},
                                           {400, false, "嗯"}}));
  // Gives the character some frames to act on the states before it is read.
  ui->Step(3);
  EXPECT_EQ(CharacterNow(), State::Thinking) << "state 2 moved the character; 4 and 7 left it";
}

// Each conversation state the agent reports moves the character to its own state, each time from
// another one; the end of a conversation brings it to pre-idle as state 6 does.
TEST_F(HomeChat, ConversationStatesMoveTheCharacterAndALeaveEndsInPreIdle) {
  using State = app::CharacterStateController::CharacterState;
  OpenMain();
  struct Case {
    int code;
    State state;
    const char* logged;
  };
  // Codes 5 and 6 both lead to PreIdle, so a Listening row stands between them; side by side, the
  // second would change nothing and stop at the assertion below.
  const Case cases[] = {
      {3, State::Speaking, "智能体回复中。"},  {1, State::Listening, "智能体聆听中。"},
      {2, State::Thinking, "智能体思考中。"},  {6, State::PreIdle, "智能体结束聊天"},
      {1, State::Listening, "智能体聆听中。"}, {5, State::PreIdle, "智能体回复完成。"},
      {3, State::Speaking, "智能体回复中。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // If the character were already in the expected state, a code that did nothing would pass.
    ASSERT_NE(CharacterNow(), c.state) << "the case must change the state";
    Receive(Conv(c.code));
    ui->Step();
    EXPECT_EQ(CharacterNow(), c.state);
    EXPECT_TRUE(ui->Logs().Contains(c.logged));
  }
  // The two modes are left by different buttons, so both ways out are tried.
  for (const bool voice : {true, false}) {
    SCOPED_TRACE(voice ? "voice" : "text");
    voice ? StartVoice() : StartText();
    // Moves the character away from PreIdle first, so that finding it there afterwards shows that
    // leaving the room did it.
    Receive(Conv(1));
    ASSERT_EQ(CharacterNow(), State::Listening);
    ui->Tap(voice ? "voice_clear" : "exitTextChat");
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    EXPECT_EQ(CharacterNow(), State::PreIdle);
  }
}

TEST_F(HomeChat, AnInterruptionRewritesTheReplyAndDropsTheAgentsLaterOnes) {
  OpenMain();
  // Two replies after one question, then a further question: enough to tell "later" from "later
  // and the agent's".
  ChatHistoryManager::Instance().SetMessages(
      {ChatMessage("问题", true, 100), ChatMessage("回答的第一句", false, 200),
       ChatMessage("回答的第二句", false, 300), ChatMessage("又一个问题", true, 350)});
  // The entry is found by its time. The one at 200 takes the shortened text, the agent's later one
  // at 300 goes, and the user's at 350 stays although it is later too.
  Receive(R"({"msg_type":"text_update","content":"回答的第","timestamp":200})");
  EXPECT_TRUE(ui->Logs().Contains("收到打断更新消息 - 内容: 回答的第, 时间戳: 200"));
  EXPECT_EQ(Entries(),
            (std::vector<Entry>{
                {100, true, "问题"}, {200, false, "回答的第"}, {350, true, "又一个问题"}}));
  EXPECT_EQ(Bubbles(),
            (std::vector<Bubble>{{"问题", true}, {"回答的第", false}, {"又一个问题", true}}));

  // Two entries of one time: the older is rewritten, both stay.
  ChatHistoryManager::Instance().SetMessages(
      {ChatMessage("甲", false, 500), ChatMessage("乙", false, 500)});
  // The first entry with the time is the one rewritten. The second is not later than 500, so it is
  // not dropped as a later reply.
  Receive(R"({"msg_type":"text_update","content":"丙","timestamp":500})");
  EXPECT_EQ(Entries(), (std::vector<Entry>{{500, false, "丙"}, {500, false, "乙"}}));

  // No entry has this time, so the message is logged and the transcript stays as it was.
  Receive(R"({"msg_type":"text_update","content":"x","timestamp":999})");
  EXPECT_TRUE(ui->Logs().Contains("未找到时间戳为 999 的消息"));
  EXPECT_EQ(Entries(), (std::vector<Entry>{{500, false, "丙"}, {500, false, "乙"}}));
}

TEST_F(HomeChat, TheAgentsExitLeavesTheRoomAndEndsOnboardingWithTheFade) {
  OpenMain();
  StartVoice();
  // First without onboarding: the room is left, but the overlay must stay hidden.
  Receive(R"({"msg_type":"bot_exit"})");
  EXPECT_TRUE(ui->Logs().Contains("收到Bot退出消息 "));
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_FALSE(home->fadeOverlay->VisibleInHierarchy()) << "no fade outside onboarding";

  ui->Relaunch();  // a new launch, in onboarding
  OpenMain(0);
  StartText();
  ASSERT_TRUE(home->audioSource->IsPlaying());
  // Time for the figure to reach its place in the text layout, which the next checks rely on.
  ui->StepSeconds(0.3);
  const app::ChatModeOnboardSwitcher& figure = *home->onboardingChatModeSwitcher;
  const platform::Transform& shape = platform::Transform::Of(figure.GetSceneObject());
  // The figure must really have shrunk to half size, or the later check that it regained its
  // original scale would prove nothing.
  ASSERT_EQ(shape.LocalScale(), figure.originalScale * 0.5f) << "the figure in the text layout";
  ASSERT_EQ(manager->GetUserData()->onboarding, 0);
  Receive(R"({"msg_type":"bot_exit"})");
  // No frame is stepped between the message and these checks: the flag, the music and the stored
  // user data change while the message is handled.
  EXPECT_FALSE(home->isOnBoarding);
  EXPECT_FALSE(home->audioSource->IsPlaying());
  EXPECT_EQ(manager->GetUserData()->onboarding, 1);
  EXPECT_TRUE(home->fadeOverlay->VisibleInHierarchy()) << "the fade starts with the message";
  // Together with the 0.2 s step below this brackets the moment of full white: at 1.9 s the
  // onboarding look must still be there, at 2.1 s it must be gone.
  ui->StepSeconds(1.9);
  EXPECT_NE(ui->Loop().Scenes().Find("Shine_ellow"), nullptr);
  // Still on show under the fade, the figure has gone back with the text layout.
  EXPECT_FALSE(figure.isTextMode);
  EXPECT_EQ(shape.LocalScale(), figure.originalScale);
  EXPECT_EQ(shape.Position(), figure.originalPosition);
  ui->StepSeconds(0.2);
  EXPECT_EQ(ui->Loop().Scenes().Find("Shine_ellow"), nullptr) << "the normal look at full white";
  ui->StepSeconds(2);
  EXPECT_FALSE(home->fadeOverlay->VisibleInHierarchy());
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
}

TEST_F(HomeChat, TheHistoryLoadedAfterAJoinReplacesListAndTranscriptOldestFirst) {
  // Set before the room is joined, since the join triggers the load. The middle message is
  // punctuation only, to show that it stays in the transcript without a bubble.
  AnswerHistory(History({{300, false, "C"}, {200, true, "。，"}, {100, true, "A"}}));
  OpenMain();
  for (const bool voice : {false, true}) {
    SCOPED_TRACE(voice ? "voice" : "text");
    ui->Logs().Clear();
    // Time 50 is not in the loaded history, so its absence afterwards shows that the load replaces
    // the transcript and does not merge into it.
    Receive(Subtitle("在加载前", "bot", 50));
    ASSERT_EQ(Entries().back(), (Entry{50, false, "在加载前"}));
    voice ? StartVoice() : StartText();
    ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("获取聊天历史成功"); }));
    ui->Step();
    EXPECT_EQ(Bubbles(), (std::vector<Bubble>{{"A", true}, {"C", false}}))
        << "a punctuation-only message gets no bubble";
    EXPECT_EQ(Entries(),
              (std::vector<Entry>{{100, true, "A"}, {200, true, "。，"}, {300, false, "C"}}));
    ui->Tap(voice ? "voice_clear" : "exitTextChat");
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  }
  const auto requests = backend.Requests();
  bool asked = false;
  // Either order of the query parameters is accepted, but the values must match exactly.
  for (const auto& seen : requests) {
    asked |= seen.path == "/api/user/recent_messages?direction=latest&limit=2000&uid=7" ||
             seen.path == "/api/user/recent_messages?uid=7&limit=2000&direction=latest";
  }
  EXPECT_TRUE(asked);
}

// A subtitle lengthens the list, which then scrolls to its new end over 0.2 s, eased.
TEST_F(HomeChat, ASubtitleScrollsTheListSmoothlyToItsEnd) {
  std::vector<Entry> newestFirst;
  // Counts down so that the newest, with time 400, comes first. Forty full rows make the list
  // longer than its view, without which there would be nothing to scroll.
  for (int i = 40; i > 0; --i) {
    newestFirst.push_back({i * 10, i % 2 == 0, "第" + std::to_string(i) + "句话，长到能占满一行"});
  }
  AnswerHistory(History(newestFirst));
  OpenMain();
  StartText();
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("获取聊天历史成功"); }));
  platform::Scroller& scroller = home->chatScrollView->VerticalScroller();
  // The first condition matters: before layout both values can be 0, and equality alone would
  // already hold.
  ASSERT_TRUE(StepUntil(
      [&] { return scroller.HighValue() > 0 && scroller.Value() == scroller.HighValue(); }));
  // Lets a scroll still under way finish, so that `start` is a resting position.
  ui->StepSeconds(0.5);
  const float start = scroller.Value();
  ASSERT_EQ(start, scroller.HighValue()) << "at rest at the end before the subtitle";

  Receive(Subtitle("新来的一句", "bot", 1000));
  ui->Step(6);  // the scheduler's pass starts the scroll; about 0.1 s of it
  const float end = scroller.HighValue();
  ASSERT_GT(end, start) << "the new bubble lengthens the list";
  // Wide bounds prove that the list is on its way without tying the test to the easing curve. With
  // a start of 1000 and an end of 1030, anything between 1003 and 1027 passes.
  EXPECT_GT(scroller.Value(), start + 0.1f * (end - start));
  EXPECT_LT(scroller.Value(), start + 0.9f * (end - start));
  // Fourteen frames in all, about 0.23 s at 60 a second, which is past the scroll's 0.2 s.
  ui->Step(8);
  EXPECT_EQ(scroller.Value(), scroller.HighValue());
  EXPECT_EQ(scroller.HighValue(), end);
}

TEST_F(HomeChat, AHistoryAnswerWithoutAListChangesNothingAndAnEmptyListEmptiesBoth) {
  // The flag tells whether the answer may empty the screen. The first body does carry an empty
  // list, but its `success` is false, so it has to be ignored like the bodies without a list.
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"({"success":false,"data":{"messages":[]}})", false},
      {R"({"success":true})", false},
      {R"({"success":true,"data":{}})", false},
      {R"({"success":true,"data":{"messages":[]}})", true},
  };
  OpenMain();
  for (const auto& [body, empties] : cases) {
    SCOPED_TRACE(body);
    // Each round starts with one old message in both places; the list is cleared first so that no
    // bubble of the round before is left in it.
    ChatHistoryManager::Instance().SetMessages({ChatMessage("旧的", false, 1)});
    home->chatScrollView->Clear();
    home->CreateMessageElement(ChatHistoryManager::Instance().GetAllMessages()[0]);
    AnswerHistory(body);
    // Earlier loads have already been counted, so the wait below is for one request more than now,
    // not for any request.
    const size_t asked = Count("/api/user/recent_messages");
    home->LoadChatHistory();
    ASSERT_TRUE(StepUntil([&] { return Count("/api/user/recent_messages") > asked; }));
    // An ignored answer leaves no sign to wait for, so a fixed number of frames gives it the
    // chance to do damage.
    Settle(10);
    EXPECT_EQ(Entries().empty(), empties);
    EXPECT_EQ(Bubbles().empty(), empties) << "list and transcript agree";
  }
}

TEST_F(HomeChat, TypedTextIsEchoedAsTypedRecordedAndSent) {
  AnswerJoined(R"({"code":200})", true);
  OpenMain();
  // A fixed clock makes `created_at` predictable and puts the two later sends in the same
  // millisecond.
  ui->Services().Os().Clock().Fix(1700000000123);

  // No room (the text row shows only in text mode, so the screen is called as its button would):
  // the echo and the entry stay, nothing is sent.
  home->inputField->SetValue("你好，在吗？");
  home->OnClickSend();
  EXPECT_TRUE(ui->Logs().Contains("Click Send!"));
  EXPECT_TRUE(ui->Logs().Contains("RTC房间未创建，无法发送消息"));
  EXPECT_EQ(Bubbles(), (std::vector<Bubble>{{"你好，在吗？", true}}));
  EXPECT_EQ(Entries(), (std::vector<Entry>{{1700000000123, true, "你好，在吗？"}}));
  EXPECT_EQ(ui->Text("inputField"), "");

  // Blank: a toast and nothing else; the field is emptied all the same.
  home->inputField->SetValue("   ");
  home->OnClickSend();
  EXPECT_TRUE(Toasted("输入内容不能为空!"));
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(ui->Text("inputField"), "");

  // Two in one millisecond: one time, two ids.
  StartText();
  ASSERT_TRUE(agentJoined);
  // The load replaces the transcript, so it has to be over before the next messages are typed, or
  // it would wipe them.
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("获取聊天历史成功"); }));
  ui->Step();
  EXPECT_TRUE(ChatHistoryManager::Instance().GetAllMessages().empty()) << "an empty history";
  // The outer blanks of the second text must survive: blanks count only when deciding whether the
  // input is empty.
  for (const char* text : {"第一句", " 第二句 "}) {
    ui->Type("inputField", text);
    ui->Tap("input_clear");
  }
  const auto& entries = ChatHistoryManager::Instance().GetAllMessages();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].created_at, entries[1].created_at);
  EXPECT_NE(entries[0].id, entries[1].id);
  EXPECT_EQ(entries[1].message_content, " 第二句 ") << "untrimmed";
  EXPECT_TRUE(ui->Logs().Contains("房间消息发送成功，消息ID: "));
  // The agent has heard one message before these two, hence the wait for three and the indexes 1
  // and 2.
  ASSERT_TRUE(StepUntil([&] { return AgentHeard().size() >= 3; }));
  EXPECT_EQ(AgentHeard()[1], R"({"msg_type":"text_chat","content":"第一句"})");
  EXPECT_EQ(AgentHeard()[2], R"({"msg_type":"text_chat","content":" 第二句 "})");

  // A send the room refuses is logged with its code; the echo and the entry stay.
  home->rtcRoom->Destroy();
  ui->Type("inputField", "还在吗");
  ui->Tap("input_clear");
  EXPECT_TRUE(ui->Logs().Contains("房间消息发送失败，错误码: -3"));
  EXPECT_EQ(Bubbles().back(), (Bubble{"还在吗", true}));
  EXPECT_EQ(ChatHistoryManager::Instance().GetAllMessages().size(), 3u);
}

TEST_F(HomeChat, EnterNeverSendsTheKeyboardsDoneKeyDoes) {
  OpenMain();
  StartText();
  platform::OnScreenKeyboard& keys = ui->Services().Os().Keyboard();
  ui->Focus("inputField");
  EXPECT_TRUE(ui->Logs().Contains("文字输入框获取焦点"));
  ASSERT_NE(home->keyboard, nullptr);
  EXPECT_FALSE(keys.LastOptions().autocorrection);
  EXPECT_FALSE(keys.LastOptions().multiline);
  EXPECT_FALSE(keys.LastOptions().secure);

  // Each of Return and keypad Enter on its own is taken as Enter: logged with the text and kept
  // from the elements above; any other key goes on up.
  ui->Find<platform::TextField>("inputField")->SetValue("回车不发送");
  // Collects the keys that reach the field's parent, which is how the test sees whether an event
  // was stopped at the field.
  std::vector<int> passedUp;
  home->inputField->Parent()->RegisterCallback<platform::KeyDownEvent>(
      [&passedUp](platform::KeyDownEvent& key) { passedUp.push_back(key.KeyCode()); });
  for (const int key : {13, 271, 97}) {
    SCOPED_TRACE(key);
    const bool enter = key != 97;
    ui->Logs().Clear();
    passedUp.clear();
    ui->PressKey(key);
    EXPECT_TRUE(ui->Logs().Contains("用户按下了键: " + std::to_string(key)));
    EXPECT_EQ(ui->Logs().Contains("用户按下回车: 回车不发送"), enter);
    EXPECT_EQ(passedUp, enter ? std::vector<int>{} : std::vector<int>{key});
    // Sending through the keyboard happens on a later frame, so a few frames must pass before
    // "nothing was sent" means anything.
    ui->Step(3);
    EXPECT_TRUE(ChatHistoryManager::Instance().GetAllMessages().empty()) << "Enter never sends";
  }

  // Done with blank text keeps the handle; done with text sends once and lets it go.
  ui->Find<platform::TextField>("inputField")->SetValue("  ");
  // Done is reported once, yet its status stays on the handle. Filling in the text afterwards is
  // therefore enough to send it within the next frames, with no second key press.
  home->keyboard->Finish(platform::KeyboardHandle::Status::Done);
  ui->Step(3);
  EXPECT_NE(home->keyboard, nullptr);
  EXPECT_TRUE(ChatHistoryManager::Instance().GetAllMessages().empty());
  ui->Find<platform::TextField>("inputField")->SetValue("完成键发送");
  ui->Step(3);
  EXPECT_TRUE(ui->Logs().Contains("用户点击了回车: 完成键发送"));
  EXPECT_EQ(home->keyboard, nullptr);
  // The clock is not fixed here, so the expected time is taken from the entry; comparing the whole
  // list also shows that the text was sent just once.
  EXPECT_EQ(Entries(), (std::vector<Entry>{{Entries()[0].at, true, "完成键发送"}}));
  EXPECT_EQ(ui->Text("inputField"), "");
}

// Needs no screen, only the services. The transcript is a process-wide singleton, so one user's
// words would otherwise outlive the session.
TEST(TranscriptAtSignOut, IsEmptied) {
  app::AppServices services;
  ChatHistoryManager::Instance().SetMessages({ChatMessage("上一个用户的话", true, 1)});
  app::SessionEvents::SignedOut();
  EXPECT_TRUE(ChatHistoryManager::Instance().GetAllMessages().empty());
}

}  // namespace

// What the screen shows follows the driver's rule: no piece of a secret in force reaches a
// bubble, whether the agent says it, the history holds it or it is typed. The token's dashes
// would become the cleaner's blanks, leaving pieces too short to be recognised afterwards.
TEST_F(HomeChat, NoBubbleShowsASecretInForce) {
  const std::string token = "a1b2c3-d4e5f6-g7h8i9-j0k1l2";
  // Registered before any text arrives, because it has to be in force when the bubbles are made.
  platform::Logger::Instance().AddSecret(token);
  OpenMain();
  Receive(Subtitle("令牌是" + token + "记好", "bot", 100));
  home->CreateMessageElement(ChatMessage("旧的" + token, false, 50));
  home->inputField->SetValue("我的" + token);
  home->OnClickSend();
  const std::vector<Bubble> bubbles = Bubbles();
  // The bubbles are copied first and the secret is removed before the first ASSERT, which could
  // end the test early and leave the secret registered in the shared logger for later tests.
  platform::Logger::Instance().RemoveSecret(token);
  ASSERT_EQ(bubbles.size(), 3u);
  // Searching backwards from position 0 makes this a "starts with" check.
  EXPECT_EQ(bubbles[0].text.rfind("令牌是", 0), 0u) << "the rest is shown as said";
  for (const Bubble& bubble : bubbles) {
    // Each piece is looked for by itself, since a search for the whole token would miss one whose
    // dashes had become blanks.
    for (const char* piece : {"a1b2c3", "d4e5f6", "g7h8i9", "j0k1l2"}) {
      EXPECT_EQ(bubble.text.find(piece), std::string::npos) << bubble.text;
    }
  }
}

// Longer than a frame's share of bubbles: the newest show first, the rest are made over the next
// frames, and the list ends as one built in one go, at its end.
TEST_F(HomeChat, ALongHistoryEndsAsAWholeBuildScrolledToItsEnd) {
  // More than two full passes, so one frame cannot build the list and the unfinished state can be
  // seen.
  constexpr int kCount = static_cast<int>(platform::ScrollView::kRowsPerPass) * 2 + 300;
  std::vector<Entry> newestFirst;
  std::vector<Bubble> whole;
  for (int i = kCount - 1; i >= 0; --i) {
    // Messages 4, 13, 22 and so on hold only a mark and get no bubble, so the shares have to come
    // out right even where messages and bubbles do not match one to one.
    newestFirst.push_back({1000 + i, i % 2 == 0, i % 9 == 4 ? "。" : "第" + std::to_string(i)});
  }
  // The expected end state, oldest first, without the punctuation-only messages.
  for (int i = 0; i < kCount; ++i) {
    if (i % 9 != 4) {
      whole.push_back({"第" + std::to_string(i), i % 2 == 0});
    }
  }
  AnswerHistory(History(newestFirst));
  OpenMain();
  StartText();
  ASSERT_TRUE(StepUntil([&] { return ui->Logs().Contains("获取聊天历史成功"); }));
  EXPECT_EQ(Entries().size(), static_cast<size_t>(kCount)) << "the transcript is whole at once";
  const std::vector<Bubble> first = Bubbles();
  // The list must still be incomplete here, or the check that the newest come first would say
  // nothing.
  ASSERT_LT(first.size(), whole.size());
  // Compares with the tail of the full list: the newest bubbles are there, already in their final
  // order, and older ones are later added above them.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.end() - first.size()))
      << "the newest first";
  ui->Step(30);  // the remaining shares and the smooth scroll
  EXPECT_EQ(Bubbles(), whole);
  platform::Scroller& scroller = home->chatScrollView->VerticalScroller();
  // Rules out a list with no room to scroll, where the next check would hold as 0 equal to 0.
  EXPECT_GT(scroller.HighValue(), 0);
  EXPECT_EQ(scroller.Value(), scroller.HighValue());
}
