/*
 * Plays two scripted sessions against the running app and checks what a user would see and what
 * the room, character, audio and log report. Each step sends a JSON command, waits for a log line
 * or an element that marks the change as finished, and only then queries the state. The waits
 * matter because a command's effects can arrive over later frames. Both tests begin with a
 * signed-in user still in onboarding, and the second restarts the app on the same data folder to
 * get past it.
 */
#include <nlohmann/json.hpp>

#include "ConversationFixture.h"

namespace shell::testing {
namespace {

using Json = nlohmann::json;

// The main screen on the embedded default, driven as a person would: a voice conversation and
// a text conversation, each opened and closed.
class DriverConversation : public ConversationFixture {};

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
  // The last message sent must match character for character, so the order of its members counts
  // too.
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
  // A text conversation joins the same kind of room as a voice one, but the microphone stays off
  // and audio is paused.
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
  // Lines of other levels are reduced to an empty string and pass; an error line is compared by
  // its text, so a failure prints the error itself.
  const Json logs = Ok({{"cmd", "logs"}})["logs"];
  for (const Json& line : logs) {
    EXPECT_EQ(line["level"] == "error" ? line["text"].get<std::string>() : "", "");
  }
}

// The local agent on the embedded default: the onboarding greeting and its fade, then, on the next
// boot, a typed exchange, an interruption, a goodbye, and a voice turn spoken into the microphone.
TEST_F(DriverConversation, TheLocalAgentHoldsAConversationInTextAndVoice) {
  SignInRegisteredUser();
  EXPECT_EQ(Ok({{"cmd", "tree"}, {"name", "guideIcon"}})["tree"]["visible"], true);
  Ok({{"cmd", "tap"}, {"name", "text_icon"}});
  Until({{"log", "收到Bot退出消息"}});
  EXPECT_GE(Ok({{"cmd", "bubbles"}})["bubbles"].size(), 1u) << "the greeting was shown";
  EXPECT_EQ(Ok({{"cmd", "character"}})["object"], "Shine_figure");
  // With frames of 1/60 s, 125 of them are about 2.1 s: the figure is still the onboarding one
  // before this step and already swapped after it.
  Ok({{"cmd", "step"}, {"frames", 125}});  // past the fade's white midpoint
  EXPECT_EQ(Ok({{"cmd", "character"}})["object"], "mirra_ai_pro");
  Ok({{"cmd", "step"}, {"frames", 125}});
  Until({{"visible", "text_icon"}});

  Boot();  // out of onboarding now
  Ok({{"cmd", "step"}, {"frames", 185}});
  Until({{"scene", "Main"}});
  EXPECT_EQ(Ok({{"cmd", "tree"}, {"name", "guideIcon"}})["tree"]["visible"], false);
  EXPECT_EQ(Ok({{"cmd", "character"}})["object"], "mirra_ai_pro");
  Ok({{"cmd", "tap"}, {"name", "text_icon"}});
  Until({{"visible", "input_wrapper"}});
  Until({{"log", "获取聊天历史成功"}});

  // Taken before the question is sent, so that the greeting's own completion line cannot satisfy
  // the wait below.
  int64_t mark = LogMark();
  const Json said = Ok({{"cmd", "say"}, {"text", "你叫什么名字？"}});
  EXPECT_EQ(said["sent"], R"({"msg_type":"text_chat","content":"你叫什么名字？"})");
  EXPECT_GE(said["result"].get<int64_t>(), 0);
  UntilLogAfter(mark, "智能体回复完成。");
  const Json listed = Ok({{"cmd", "bubbles"}});
  EXPECT_EQ(listed["complete"], true);
  Json bubbles = listed["bubbles"];
  ASSERT_GE(bubbles.size(), 3u);
  // The assertion above keeps this unsigned subtraction from wrapping. With 5 bubbles it gives 2:
  // the question is third from the end and the agent's answer follows it.
  const size_t asked = bubbles.size() - 3;
  EXPECT_EQ(bubbles[asked]["text"], "你叫什么名字？");
  EXPECT_EQ(bubbles[asked]["classes"], Json::array({"chat_item", "chat_self"}));
  EXPECT_EQ(bubbles[asked + 1]["classes"], Json::array({"chat_item"}));
  Json transcript = Ok({{"cmd", "transcript"}})["transcript"];
  EXPECT_EQ(transcript.back()["isUser"], false);

  // A second question while the first answer is being said interrupts it.
  mark = LogMark();
  Ok({{"cmd", "say"}, {"text", "你好"}});
  UntilLogAfter(mark, "收到字幕消息: bot");
  // Marked again once the first answer has begun. The three waits below share this mark, so they
  // require each line to appear but not in a given order.
  mark = LogMark();
  Ok({{"cmd", "say"}, {"text", "谢谢"}});
  UntilLogAfter(mark, "智能体被打断");
  UntilLogAfter(mark, "收到打断更新消息 - 内容: 你好呀！");
  UntilLogAfter(mark, "不客气");
  transcript = Ok({{"cmd", "transcript"}})["transcript"];
  // The interrupted answer must stand in the transcript as exactly the shortened text that the
  // update message carried.
  bool rewritten = false;
  for (const Json& entry : transcript) {
    rewritten |= entry["message_content"] == "你好呀！";
  }
  EXPECT_TRUE(rewritten) << transcript.dump();

  // Here the agent ends the conversation: the screen returns and the engine goes without a tap on
  // the exit button.
  mark = LogMark();
  Ok({{"cmd", "say"}, {"text", "再见"}});
  UntilLogAfter(mark, "收到Bot退出消息");
  Until({{"visible", "text_icon"}});
  Ok({{"cmd", "step"}, {"frames", 30}});
  EXPECT_EQ(Ok({{"cmd", "room"}, {"action", "state"}})["engine"], false);

  // A voice turn: the agent hears speech, then a pause, and answers aloud.
  mark = LogMark();
  Ok({{"cmd", "tap"}, {"name", "mic_switch"}});
  UntilLogAfter(mark, "已启动音频采集");
  Ok({{"cmd", "mic"}, {"seconds", 1.5}});
  UntilLogAfter(mark, "智能体聆听中。");
  UntilLogAfter(mark, "智能体回复中。");
  UntilLogAfter(mark, "智能体回复完成。");
  EXPECT_GT(Ok({{"cmd", "audio"}})["heard"].get<double>(), 0.5);
  Ok({{"cmd", "tap"}, {"name", "voice_clear"}});
  Until({{"visible", "mic_switch"}});
}

}  // namespace
}  // namespace shell::testing
