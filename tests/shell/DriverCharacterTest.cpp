#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ConversationFixture.h"
#include "character/BehaviourController.h"
#include "character/CharacterAssembly.h"
#include "character/IdleBehaviorController.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneManager.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/SkinnedModel.h"
#include "shell/ScreenOutput.h"

namespace shell::testing {
namespace {

using Json = nlohmann::json;
using CharacterState = app::BehaviourController::CharacterState;

// A model of one joint whose clips are named as the states, each as long as its state; the
// thinking state is left without one.
std::shared_ptr<platform::SkinnedModel> ClipsOnly(const platform::AnimatorController& controller) {
  auto model = std::make_shared<platform::SkinnedModel>();
  platform::Skeleton::Joint root;
  root.name = "Root";
  model->skeleton = platform::Skeleton({root});
  for (const auto& state : controller.Layers()[0].states) {
    if (state.name == "Thinking") {
      continue;
    }
    platform::AnimationClip::Channel still{0,
                                           platform::AnimationClip::Path::Translation,
                                           false,
                                           {0, state.length},
                                           {glm::vec4(0), glm::vec4(0)}};
    model->clips.push_back(
        std::make_shared<platform::AnimationClip>(state.name, state.length, std::vector{still}));
  }
  return model;
}

// The `character` answer on the main screen of the local app, once onboarding is over.
class DriverCharacter : public ConversationFixture {
 protected:
  void PassOnboarding() {
    SignInRegisteredUser();
    Ok({{"cmd", "tap"}, {"name", "text_icon"}});
    Until({{"log", "收到Bot退出消息"}});
    Ok({{"cmd", "step"}, {"frames", 260}});
    Until({{"visible", "text_icon"}});
    ASSERT_EQ(Character()["object"], "mirra_ai_pro");
  }
  Json Character() { return Ok({{"cmd", "character"}}); }
  platform::SceneObject& Figure() {
    return *runtime->Loop().Scenes().Find(app::CharacterAssembly::kCharacterName);
  }
  // The largest weight of a face shape over frames of 1/60 s.
  double LargestOver(const char* shape, int frames) {
    double largest = 0;
    for (int i = 0; i < frames; ++i) {
      Ok({{"cmd", "step"}});
      largest = std::max(largest, Character()[shape].get<double>());
    }
    return largest;
  }
};

TEST_F(DriverCharacter, TheFaceLivesOnTheMainScreenAndTheAnswerSaysWhichClipPlays) {
  PassOnboarding();

  // The eyes blink by themselves; the mouth waits for the agent's voice.
  EXPECT_GT(LargestOver("blink", 150), 99);
  EXPECT_EQ(Character()["mouth"], 0.0);

  // A spoken reply moves the mouth while it is heard, and it rests once the reply is over.
  Ok({{"cmd", "tap"}, {"name", "mic_switch"}});
  Until({{"log", "已启动音频采集"}});
  int64_t mark = LogMark();
  Ok({{"cmd", "mic"}, {"seconds", 1.5}});
  UntilLogAfter(mark, "智能体回复中。");
  double mouth = 0;
  for (int i = 0; i < 300; ++i) {
    // A short wait at the pace of real time, so that the voice arrives as it is said.
    const Json done =
        Send({{"cmd", "until"}, {"log", "智能体回复完成。"}, {"since", mark}, {"timeout", 0.1}});
    mouth = std::max(mouth, Character()["mouth"].get<double>());
    if (done.value("ok", false)) {
      break;
    }
  }
  EXPECT_GT(mouth, 50);
  Ok({{"cmd", "step"}, {"frames", 120}});
  EXPECT_EQ(Character()["mouth"], 0.0);
  Ok({{"cmd", "tap"}, {"name", "voice_clear"}});
  Until({{"visible", "mic_switch"}});

  // The 3D model draws on the GPU path; without its model the flat figure stands in.
  auto* mesh = Figure().GetComponent<platform::SkinnedMesh>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(Character()["rendered"], runtime->Screen().RendererName() == "gles3");
  const auto model = mesh->Model();
  mesh->SetModel(nullptr);
  EXPECT_EQ(Character()["rendered"], false);
  mesh->SetModel(model);

  // The clip: none without a model's clips.
  auto* animator = Figure().GetComponent<platform::Animator>();
  ASSERT_NE(animator, nullptr);
  animator->SetClips(nullptr);
  EXPECT_TRUE(Character()["clip"].is_null());

  // With clips named as the states, at rest in "Idle": its clip and the share played.
  Figure().GetComponentInChildren<app::IdleBehaviorController>()->SetChatting(true);
  animator->SetClips(ClipsOnly(*animator->Controller()));
  Ok({{"cmd", "step"}, {"frames", 400}});  // the pre-idle period is over
  Json answer = Character();
  ASSERT_EQ(answer["animator_state"], "Idle") << answer.dump();
  Json clip = answer["clip"];
  EXPECT_EQ(clip["name"], "Idle");
  EXPECT_FALSE(clip.contains("next")) << clip.dump();
  const double before = clip["time"].get<double>();
  Ok({{"cmd", "step"}, {"frames", 60}});
  const double after = Character()["clip"]["time"].get<double>();
  EXPECT_GE(after, 0.0);
  EXPECT_LT(after, 1.0);
  // A second of the state over its length (the clip loops).
  const platform::AnimatorController::Layer& layer = animator->Controller()->Layers()[0];
  const auto& idle = layer.states[layer.FindState("Idle")];
  const int listening = layer.FindState("Listening");
  EXPECT_NEAR(std::fmod(after - before + 1.0, 1.0), 1.0 / idle.length, 1e-4);

  // Through a transition: the next state's clip, its share and the blend's weight.
  auto* behaviour = Figure().GetComponent<app::BehaviourController>();
  behaviour->SetCharacterState(CharacterState::Listening);
  const auto toListening = std::find_if(idle.transitions.begin(), idle.transitions.end(),
                                        [&](const auto& t) { return t.to == listening; });
  ASSERT_NE(toListening, idle.transitions.end());
  // Asked for between frames, the transition runs from the next one.
  Ok({{"cmd", "step"}, {"frames", 7}});
  const double into = 7.0 / 60;
  clip = Character()["clip"];
  EXPECT_EQ(clip["name"], "Idle");
  EXPECT_EQ(clip["next"], "Listening");
  EXPECT_NEAR(clip["weight"].get<double>(), into / toListening->duration, 1e-4) << clip.dump();
  EXPECT_NEAR(clip["next_time"].get<double>(), into / layer.states[listening].length, 1e-4)
      << clip.dump();
  Ok({{"cmd", "step"}, {"frames", 30}});
  clip = Character()["clip"];
  EXPECT_EQ(clip["name"], "Listening");
  EXPECT_FALSE(clip.contains("weight")) << clip.dump();

  // A state the model has no clip for plays none.
  behaviour->SetCharacterState(CharacterState::Thinking);
  Ok({{"cmd", "step"}, {"frames", 60}});
  clip = Character()["clip"];
  EXPECT_EQ(Character()["animator_state"], "Thinking");
  EXPECT_EQ(clip["name"], "");
}

}  // namespace
}  // namespace shell::testing
