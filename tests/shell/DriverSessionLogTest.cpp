#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ConversationFixture.h"

namespace shell::testing {
namespace {

using Json = nlohmann::json;

constexpr double kThinkMs = 250;
constexpr double kFrameMs = 1000.0 / 60;
// The local agent's default wait for the end of speech.
constexpr double kAgentPauseMs = 600;

// A typed conversation with the local agent, its traffic recorded: the agent's set think time in
// the measured turns, the recording free of credentials, and its replays.
class DriverSessionLog : public ConversationFixture {
 protected:
  void SetUp() override {
    ConversationFixture::SetUp();
    bootSettings.agentThinkTime = std::chrono::milliseconds(static_cast<int>(kThinkMs));
    bootSettings.recordPath = folder / "session.jsonl";
  }

  // The onboarding greeting heard to its end, so that the next boot holds a normal conversation.
  void PassOnboarding() {
    Ok({{"cmd", "tap"}, {"name", "text_icon"}});
    Until({{"log", "收到Bot退出消息"}});
    Ok({{"cmd", "step"}, {"frames", 250}});
    Until({{"visible", "text_icon"}});
    Boot();
    Ok({{"cmd", "step"}, {"frames", 185}});
    Until({{"scene", "Main"}});
    Until({{"idle", true}});
  }

  // A question, an answer interrupted by the next question, and a goodbye that ends the chat.
  void HoldTypedConversation() {
    Ok({{"cmd", "tap"}, {"name", "text_icon"}});
    Until({{"visible", "input_wrapper"}});
    Until({{"log", "获取聊天历史成功"}});
    int64_t mark = LogMark();
    Ok({{"cmd", "say"}, {"text", "你叫什么名字？"}});
    UntilLogAfter(mark, "智能体回复完成。");
    UntilLogAfter(mark, "回合延迟(毫秒) - 输入: 文字");
    mark = LogMark();
    Ok({{"cmd", "say"}, {"text", "你好"}});
    UntilLogAfter(mark, "收到字幕消息: bot");
    mark = LogMark();
    Ok({{"cmd", "say"}, {"text", "谢谢"}});
    UntilLogAfter(mark, "收到打断更新消息");
    UntilLogAfter(mark, "智能体回复完成。");
    mark = LogMark();
    Ok({{"cmd", "say"}, {"text", "再见"}});
    UntilLogAfter(mark, "收到Bot退出消息");
    Until({{"visible", "text_icon"}});
    Ok({{"cmd", "step"}, {"frames", 30}});
  }

  // A measure, or -1 where none came.
  static double Ms(const Json& value) { return value.is_number() ? value.get<double>() : -1; }

  static Json Contents(const Json& transcript) {
    Json kept = Json::array();
    for (const Json& entry : transcript) {
      kept.push_back({entry["message_content"], entry["isUser"]});
    }
    return kept;
  }

  std::string Recording() {
    std::ifstream in(folder / "session.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(DriverSessionLog, MeasuresRecordsAndReplaysAConversation) {
  SignInRegisteredUser();
  PassOnboarding();
  HoldTypedConversation();
  const Json live = Contents(Ok({{"cmd", "transcript"}})["transcript"]);

  // Each turn's reply state comes after the think time, within the frames that carry it.
  const Json metrics = Ok({{"cmd", "metrics"}});
  ASSERT_EQ(metrics["turns"].size(), 4u) << metrics.dump();
  for (const Json& turn : metrics["turns"]) {
    EXPECT_EQ(turn["input"], "text");
    const double state = Ms(turn["first_state_ms"]);
    EXPECT_GE(state, kThinkMs) << turn.dump();
    EXPECT_LE(state, kThinkMs + 3 * kFrameMs) << turn.dump();
    EXPECT_GE(Ms(turn["first_subtitle_ms"]), state) << turn.dump();
    EXPECT_TRUE(turn["first_audio_ms"].is_null()) << "text mode pauses the agent's audio";
  }
  EXPECT_GE(Ms(metrics["first_state_ms"]["median_ms"]), kThinkMs);
  EXPECT_GE(Ms(metrics["first_state_ms"]["p95_ms"]), Ms(metrics["first_state_ms"]["median_ms"]));
  EXPECT_TRUE(metrics["first_audio_ms"]["median_ms"].is_null());

  // The recording holds the conversation but no credential.
  const std::string recording = Recording();
  EXPECT_NE(recording.find("你叫什么名字"), std::string::npos);
  EXPECT_NE(recording.find(R"(\"rtc_token\":\"***\")"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("Bearer "), std::string::npos);
  ASSERT_FALSE(accessToken.empty());
  EXPECT_EQ(recording.find(accessToken), std::string::npos);

  // Two replays of it give the same client, with the live session's transcript, interruption
  // rewritten; the character went through the reply's states.
  const std::string path = (folder / "session.jsonl").string();
  std::filesystem::copy_file(path, folder / "replayed.jsonl");
  Ok({{"cmd", "step"}, {"frames", 600}});
  const Json first = Ok({{"cmd", "replay"}, {"path", (folder / "replayed.jsonl").string()}});
  Ok({{"cmd", "step"}, {"frames", 600}});
  const Json second = Ok({{"cmd", "replay"}, {"path", (folder / "replayed.jsonl").string()}});
  EXPECT_EQ(first["complete"], true);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Contents(first["transcript"]), live);
  const Json states = first["states"];
  EXPECT_NE(std::find(states.begin(), states.end(), "Speaking"), states.end()) << states.dump();
  EXPECT_GE(first["bubbles"].size(), 4u);

  // The recording checked in with the tests, made the same way, replays to the same transcript.
  const char* source = std::getenv("COMPANION_SOURCE_DIR");
  const std::filesystem::path fixture = std::filesystem::path(source != nullptr ? source : ".") /
                                        "tests/shell/fixtures/typed-session.jsonl";
  Ok({{"cmd", "step"}, {"frames", 600}});
  const Json checkedIn = Ok({{"cmd", "replay"}, {"path", fixture.string()}});
  EXPECT_EQ(checkedIn["complete"], true);
  EXPECT_EQ(Contents(checkedIn["transcript"]), live);
  EXPECT_EQ(checkedIn["states"], first["states"]);

  // A spoken turn ends where the local capture's speech ended: the agent's own wait for the end
  // of speech and its think time later its reply begins, and its voice is heard.
  const int64_t mark = LogMark();
  Ok({{"cmd", "tap"}, {"name", "mic_switch"}});
  UntilLogAfter(mark, "已启动音频采集");
  Ok({{"cmd", "mic"}, {"seconds", 1.5}});
  UntilLogAfter(mark, "回合延迟(毫秒) - 输入: 语音");
  const Json spoken = Ok({{"cmd", "metrics"}})["turns"].back();
  EXPECT_EQ(spoken["input"], "voice");
  EXPECT_GE(Ms(spoken["first_state_ms"]), kThinkMs + kAgentPauseMs - 2 * kFrameMs) << spoken.dump();
  EXPECT_LE(Ms(spoken["first_state_ms"]), kThinkMs + kAgentPauseMs + 6 * kFrameMs) << spoken.dump();
  EXPECT_GE(Ms(spoken["first_audio_ms"]), Ms(spoken["first_state_ms"]) - kFrameMs) << spoken.dump();
  Ok({{"cmd", "tap"}, {"name", "voice_clear"}});
  Until({{"visible", "mic_switch"}});
}

TEST_F(DriverSessionLog, ReplayRefusesWhatItCannotPlay) {
  SignInRegisteredUser();
  EXPECT_NE(Refused({{"cmd", "replay"}, {"path", (folder / "none.jsonl").string()}}), "");
  std::ofstream(folder / "broken.jsonl") << "{\"t_ms\":0,\"kind\":\"start\"}\nnot json\n";
  EXPECT_EQ(Refused({{"cmd", "replay"}, {"path", (folder / "broken.jsonl").string()}}),
            "line 2 of the recording is no entry");
}

}  // namespace
}  // namespace shell::testing
