#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "app/AppServices.h"
#include "conversation/HomeFixture.h"
#include "conversation/MicPulse.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/audio/SyntheticAudio.h"
#include "platform/os/OsServices.h"
#include "platform/uitree/Element.h"

namespace {

// What the voice icon shows of the microphone: its pulse with the user's voice, and whether it
// can be used at all when a device is missing.
class HomeVoice : public HomeFixture {
 protected:
  platform::HeadlessCapture& Microphone() { return app::AppServices::Current().Capture(); }

  // The icon's inline scale; none at rest.
  std::optional<float> Scale() {
    const auto scale = home->voiceIcon->Style().Scale();
    return scale ? std::optional<float>(scale->x) : std::nullopt;
  }

  // Steps the frames while fed audio remains (or `frames`, when given), and answers every scale
  // the icon took meanwhile.
  std::set<float> ScalesWhileFed(int frames = 0) {
    std::set<float> seen;
    for (int i = 0; frames > 0 ? i < frames : Microphone().Pending() > 0; ++i) {
      ui->Step();
      if (const auto scale = Scale()) {
        seen.insert(*scale);
      }
    }
    return seen;
  }
};

TEST_F(HomeVoice, TheVoiceIconSwellsWithSpeechOnlyAndRestsInSilenceNoiseAndPause) {
  OpenMain();
  StartVoice();
  ASSERT_TRUE(home->rtcEngine->Capturing());

  Microphone().FeedSpeechLike(2.0);
  const std::set<float> speaking = ScalesWhileFed();
  ASSERT_FALSE(speaking.empty()) << "no pulse while speech was heard";
  EXPECT_GT(speaking.size(), 10u) << "it follows the level, not a fixed size";
  EXPECT_GT(*speaking.rbegin(), 1.03f);
  EXPECT_LE(*speaking.rbegin(), 1 + app::MicPulse::kMaxGrowth + 1e-4f);
  EXPECT_GT(*speaking.begin(), 1.0f);

  // Silence after the speech: it settles back and the inline scale goes.
  ui->StepSeconds(1.5);
  EXPECT_EQ(Scale(), std::nullopt);

  // Steady noise as loud as the speech never pulses, a held tone neither.
  Microphone().Feed(
      platform::SyntheticAudio::MakeNoise(platform::SyntheticAudio::Noise::Pink, 2.0, -20));
  EXPECT_TRUE(ScalesWhileFed().empty()) << "noise";
  Microphone().Feed(platform::SyntheticAudio::Tones({220, 440}, 2.0, -20));
  EXPECT_TRUE(ScalesWhileFed().empty()) << "tone";

  // Paused mid-sentence: at rest at once, and no pulse while paused.
  Microphone().FeedSpeechLike(3.0);
  ASSERT_FALSE(ScalesWhileFed(60).empty());
  ui->Tap("voice_icon");
  EXPECT_EQ(Scale(), std::nullopt);
  EXPECT_TRUE(ScalesWhileFed(60).empty());

  // Text mode: none either, and switching back to voice starts from rest.
  ui->Tap("voice_icon");
  ui->Tap("text_icon");
  ASSERT_TRUE(StepUntil([&] { return Active(); }));
  Microphone().FeedSpeechLike(1.0);
  EXPECT_TRUE(ScalesWhileFed(90).empty());
  EXPECT_EQ(Scale(), std::nullopt);
}

TEST_F(HomeVoice, AMissingDeviceIsToldWhenVoiceOpensAndTypedChatStillWorks) {
  AnswerJoined(R"({"code":200,"message":"ok"})", true);
  OpenMain();
  auto& devices = app::AppServices::Current().Os().Audio();
  struct Case {
    bool microphone;
    bool speaker;
  };
  // The last case has both again: the icon is live once more.
  for (const Case c :
       {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string("microphone ") + (c.microphone ? "yes" : "no") + ", speaker " +
                 (c.speaker ? "yes" : "no"));
    devices.SetMicrophone(c.microphone);
    devices.SetSpeaker(c.speaker);
    const bool available = c.microphone && c.speaker;

    StartVoice();
    EXPECT_EQ(Toasted(app::Home::kNoMicrophoneToast), !c.microphone);
    EXPECT_EQ(Toasted(app::Home::kNoSpeakerToast), !c.speaker);
    EXPECT_TRUE(Shown("voice_icon"));
    EXPECT_EQ(ui->Find("voice_icon")->HasClass("voice_icon--unavailable"), !available);
    EXPECT_EQ(ui->Find("voice_icon")->EnabledInHierarchy(), available);
    EXPECT_EQ(home->rtcEngine->Capturing(), available);
    Microphone().FeedSpeechLike(1.5);
    EXPECT_EQ(ScalesWhileFed(90).empty(), !available);

    ui->Tap("text_icon");
    ASSERT_TRUE(StepUntil([&] { return Active() && home->isTextMode; }));
    ASSERT_TRUE(agentJoined);
    ui->Type("inputField", "打字照样能聊");
    ui->Tap("input_clear");
    ASSERT_TRUE(StepUntil([&] {
      const auto heard = AgentHeard();
      return std::find(heard.begin(), heard.end(),
                       R"({"msg_type":"text_chat","content":"打字照样能聊"})") != heard.end();
    }));

    ui->Tap("exitTextChat");
    ASSERT_TRUE(StepUntil([&] { return Idle() && Shown("mic_switch"); }));
    ui->StepSeconds(3.5);  // the toasts go
  }
}

}  // namespace
