#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "character/CharacterAssembly.h"
#include "character/FaceActionController.h"
#include "conversation/HomeFixture.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/os/OsServices.h"

namespace {

using app::CharacterAssembly;

// The character's face on the main screen: its eyes blink from the start, its mouth moves while
// the agent's voice comes through the room.
class HomeFace : public HomeFixture {
 protected:
  app::FaceActionController& Face() { return *home->faceActionController; }
  float Weight(const char* shape) {
    auto* mesh = Face().GetSceneObject().GetComponent<platform::SkinnedMesh>();
    return mesh->GetBlendShapeWeight(mesh->GetBlendShapeIndex(shape));
  }
  float Mouth() { return Weight(CharacterAssembly::kMouthShape); }

  // A voice conversation with the agent in the room, saying nothing yet.
  void TalkWithAgent(bool onboarding = false) {
    AnswerJoined(R"({"code":200})", true);
    OpenMain(onboarding ? 0 : 1);
    StartVoice();
    ASSERT_TRUE(agentJoined);
    // The app's join may still be on its way to the service (the screen tells the backend as soon
    // as it asked to join): audio the agent sends before it arrives reaches no one.
    ASSERT_TRUE(StepUntil([&] { return rooms.PeerCount(home->currentRoomId) == 2; }));
  }
  // `seconds` of a tone from the agent, sent at once.
  void AgentSays(double seconds) {
    const auto count = static_cast<size_t>(seconds * platform::AudioFormat::kSampleRate);
    std::vector<int16_t> tone(count);
    for (size_t i = 0; i < count; ++i) {
      tone[i] =
          static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * 220 * static_cast<double>(i) /
                                               platform::AudioFormat::kSampleRate));
    }
    ASSERT_TRUE(agent->PublishAudio(tone));
  }
  // Frames with a little real time each, so that the room's audio keeps arriving; the largest
  // mouth weight seen.
  float MouthOver(int frames) {
    float largest = 0;
    for (int i = 0; i < frames; ++i) {
      ui->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      largest = std::max(largest, Mouth());
    }
    return largest;
  }
};

TEST_F(HomeFace, TheEyesBlinkFromTheStartAndTheMouthRestsWithoutAVoice) {
  OpenMain();
  ASSERT_NE(home->faceActionController, nullptr);
  EXPECT_TRUE(Face().IsBlinking());
  float eye = 0;
  for (int frame = 0; frame < 150 && eye <= 99; ++frame) {  // the first close is due at 1.7 s
    ui->Step();
    eye = std::max(eye, Weight(CharacterAssembly::kEyeShape));
  }
  EXPECT_GT(eye, 99) << "closed within 2.5 s";
  EXPECT_EQ(Mouth(), 0);
  EXPECT_FALSE(Face().mouthFlapping);
}

TEST_F(HomeFace, TheMouthMovesWhileTheAgentsVoicePlaysAndRestsOnceItEnds) {
  TalkWithAgent();
  Settle(30);
  EXPECT_FALSE(Face().mouthFlapping) << "a silent agent moves nothing";

  AgentSays(1.5);
  ASSERT_TRUE(StepUntil([&] { return Face().mouthFlapping; }));
  EXPECT_GT(MouthOver(40), 50);
  // 1.5 s of voice, its grace, and the mouth's close.
  ASSERT_TRUE(StepUntil([&] { return !Face().mouthFlapping; }));
  MouthOver(60);
  EXPECT_EQ(Mouth(), 0);

  // A second reply moves it again.
  AgentSays(1);
  ASSERT_TRUE(StepUntil([&] { return Face().mouthFlapping; }));
  EXPECT_GT(MouthOver(40), 50);
}

TEST_F(HomeFace, APausedVoiceLeavesTheMouthStillAndPausingStopsItAtOnce) {
  TalkWithAgent();
  ui->Tap("text_icon");  // text mode pauses the agent's voice
  ASSERT_TRUE(StepUntil([&] { return Active() && home->isTextMode; }));
  ASSERT_TRUE(home->rtcRoom->AudioPaused());
  AgentSays(1);
  EXPECT_EQ(MouthOver(90), 0);
  EXPECT_FALSE(Face().mouthFlapping);

  ui->Tap("voiceSwitch");  // heard again
  AgentSays(3);
  ASSERT_TRUE(StepUntil([&] { return Face().mouthFlapping; }));
  EXPECT_GT(MouthOver(40), 50);
  ui->Tap("voiceSwitch");
  ui->Step();
  EXPECT_FALSE(Face().mouthFlapping) << "paused while the voice still had a second to play";
  MouthOver(60);
  EXPECT_EQ(Mouth(), 0);

  // Leaving the room stops it too.
  ui->Tap("voiceSwitch");
  AgentSays(3);
  ASSERT_TRUE(StepUntil([&] { return Face().mouthFlapping; }));
  ui->Tap("exitTextChat");
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_FALSE(Face().mouthFlapping);
}

// The onboarding loop plays through the same speaker as the room; it is no voice of the agent's.
TEST_F(HomeFace, TheOnboardingLoopIsNotTakenForTheAgentsVoice) {
  TalkWithAgent(true);
  ASSERT_TRUE(home->audioSource->IsPlaying());
  const uint64_t before = ui->Services().Playback().SamplesPlayed();
  Settle(60);
  EXPECT_GT(ui->Services().Playback().SamplesPlayed(), before) << "the loop is heard";
  EXPECT_FALSE(Face().mouthFlapping);

  AgentSays(1);
  EXPECT_TRUE(StepUntil([&] { return Face().mouthFlapping; }));
}

// The face's developer keys still switch both actions; the screen acts only when the voice
// starts or stops, so a key's choice holds until then.
TEST_F(HomeFace, TheDeveloperKeysStillSwitchBothActions) {
  TalkWithAgent();
  platform::KeyState& keys = ui->Services().Os().Keys();
  const auto tapKey = [&](platform::Key key) {
    keys.Press(key);
    ui->Step();
    keys.Release(key);
    ui->Step();
  };
  tapKey(platform::Key::D);
  EXPECT_FALSE(Face().IsBlinking());
  ui->StepSeconds(3);
  EXPECT_FALSE(Face().IsBlinking());
  tapKey(platform::Key::C);
  EXPECT_TRUE(Face().IsBlinking());

  tapKey(platform::Key::A);
  EXPECT_TRUE(Face().mouthFlapping) << "on without a voice";
  tapKey(platform::Key::B);
  EXPECT_FALSE(Face().mouthFlapping);

  AgentSays(3);
  ASSERT_TRUE(StepUntil([&] { return Face().mouthFlapping; }));
  tapKey(platform::Key::B);
  MouthOver(60);
  EXPECT_FALSE(Face().mouthFlapping) << "off while the voice still plays";
  EXPECT_EQ(Mouth(), 0);
  tapKey(platform::Key::A);
  EXPECT_TRUE(Face().mouthFlapping);
}

}  // namespace
