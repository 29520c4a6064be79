#include <gtest/gtest.h>

#include <string>

#include "ConversationFixture.h"
#include "platform/audio/SyntheticAudio.h"
#include "platform/audio/WavFile.h"

namespace shell::testing {
namespace {

// Voice turns end to end: what is fed to the microphone, the local agent hearing it over the
// room, and what `metrics` counts.
class DriverVoice : public ConversationFixture {
 protected:
  // Signed in, past the onboarding conversation, on the main screen of a fresh launch.
  void OpenMainAfterOnboarding() {
    SignInRegisteredUser();
    Ok({{"cmd", "tap"}, {"name", "text_icon"}});
    Until({{"log", "收到Bot退出消息"}});
    Ok({{"cmd", "step"}, {"frames", 250}});  // the fade
    Until({{"visible", "text_icon"}});
    Boot();
    Ok({{"cmd", "step"}, {"frames", 185}});
    Until({{"scene", "Main"}});
    Until({{"idle", true}});
  }

  Json Turns() { return Ok({{"cmd", "metrics"}})["turns"]; }
};

TEST_F(DriverVoice, SpeechMakesOneTurn) {
  OpenMainAfterOnboarding();
  int64_t mark = LogMark();
  Ok({{"cmd", "tap"}, {"name", "mic_switch"}});
  UntilLogAfter(mark, "已启动音频采集");

  mark = LogMark();
  Ok({{"cmd", "mic"}, {"seconds", 1.5}});
  UntilLogAfter(mark, "智能体回复完成。");
  // The reply played and a while of silence after it make no turn of their own.
  Ok({{"cmd", "step"}, {"frames", 120}});
  const Json turns = Turns();
  ASSERT_EQ(turns.size(), 1u) << turns.dump();
  EXPECT_EQ(turns[0]["input"], "voice");
  EXPECT_TRUE(turns[0]["first_state_ms"].is_number());
  EXPECT_TRUE(turns[0]["first_audio_ms"].is_number());
}

TEST_F(DriverVoice, SteadyNoiseMakesNoTurn) {
  OpenMainAfterOnboarding();
  int64_t mark = LogMark();
  Ok({{"cmd", "tap"}, {"name", "mic_switch"}});
  UntilLogAfter(mark, "已启动音频采集");

  // Three seconds of pink noise as loud as a voice, then a second of silence.
  const auto noise = folder / "noise.wav";
  std::string error;
  ASSERT_TRUE(platform::WavFile::Write(
      noise, platform::SyntheticAudio::MakeNoise(platform::SyntheticAudio::Noise::Pink, 3, -20),
      48000, &error))
      << error;
  Ok({{"cmd", "mic"}, {"wav", noise.string()}});
  Ok({{"cmd", "step"}, {"frames", 240}});
  EXPECT_EQ(Ok({{"cmd", "mic"}, {"seconds", 0}})["pending_seconds"], 0) << "all of it captured";
  Ok({{"cmd", "step"}, {"frames", 120}});
  EXPECT_EQ(Turns(), Json::array());
}

TEST_F(DriverVoice, WithoutAMicrophoneVoiceSaysSoAndTypedChatStillAnswers) {
  bootSettings.noMicrophone = true;
  OpenMainAfterOnboarding();
  Ok({{"cmd", "tap"}, {"name", "mic_switch"}});
  Until({{"toast", "未检测到麦克风"}});
  Until({{"idle", true}});
  Until({{"visible", "voice_icon"}});
  const Json icon = Ok({{"cmd", "tree"}, {"name", "voice_icon"}})["tree"];
  EXPECT_EQ(icon["enabled"], false);
  EXPECT_NE(icon["classes"].dump().find("voice_icon--unavailable"), std::string::npos);
  EXPECT_EQ(Ok({{"cmd", "room"}, {"action", "state"}})["capturing"], false);
  EXPECT_EQ(Ok({{"cmd", "toasts"}})["toasts"], Json::array({"未检测到麦克风"}));

  // What is fed waits unheard; no turn comes of it.
  Ok({{"cmd", "mic"}, {"seconds", 1.5}});
  Ok({{"cmd", "step"}, {"frames", 150}});
  EXPECT_EQ(Ok({{"cmd", "mic"}, {"seconds", 0}})["pending_seconds"], 1.5);
  EXPECT_EQ(Turns(), Json::array());

  Ok({{"cmd", "tap"}, {"name", "text_icon"}});
  Until({{"visible", "input_wrapper"}});
  const int64_t mark = LogMark();
  EXPECT_FALSE(Ok({{"cmd", "say"}, {"text", "你好"}})["sent"].is_null());
  UntilLogAfter(mark, "智能体回复完成。");
  const Json turns = Turns();
  ASSERT_EQ(turns.size(), 1u) << turns.dump();
  EXPECT_EQ(turns[0]["input"], "text");
}

}  // namespace
}  // namespace shell::testing
