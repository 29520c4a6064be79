/*
 * Tests how the figure shrinks and moves aside for text chat and returns for voice, how an object
 * is held at a fixed point of the view, and how the character's scene is put together. The move
 * tests build a Stage, whose constructor runs the first frame; a test then calls the switcher,
 * steps frames by hand and compares the figure's transform with the layouts the switcher holds.
 * Each step counts as 1/60 s, so frame counts stand for durations. The onboarding and assembly
 * tests run on the whole CharacterScene instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "CharacterScene.h"
#include "character/BehaviourController.h"
#include "character/ChangeOnboarding.h"
#include "character/CharacterControllerAsset.h"
#include "character/ChatModeOnboardSwitcher.h"
#include "character/ChatModeSwitcher.h"
#include "character/ScreenAnchor.h"
#include "platform/graphics/Transform.h"

using namespace app;
using namespace app::testing;
using platform::Transform;

namespace {

// A figure twice the unit size away from the origin, seen by a turned main camera.
struct Stage {
  // The camera is posed and made main, and targetPointPos is set, before the first frame runs, so
  // the switcher finds them in place when it starts. Setting them later would leave its target to
  // chance.
  explicit Stage(int targetPointPos = 0) {
    platform::SceneObject& cameraObject = loop.Scenes().CreateObject("Main Camera");
    camera = &cameraObject.AddComponent<platform::Camera>();
    camera->SetMain(true);
    Transform::Of(cameraObject).SetLocalPosition({0.5f, 1, -6});
    Transform::Of(cameraObject).SetLocalEulerAngles({10, 5, 0});

    platform::SceneObject& object = loop.Scenes().CreateObject("mirra_ai_pro");
    figure = &Transform::Of(object);
    figure->SetLocalScale(glm::vec3(2));
    figure->SetLocalPosition({1, 0.5f, 0.25f});
    switcher = &object.AddComponent<ChatModeSwitcher>();
    switcher->targetPointPos = targetPointPos;
    loop.Step(kFrame);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      loop.Step(kFrame);
    }
  }

  // The pointers below refer to objects created in this loop's scene, so they must not be used
  // once the Stage is gone.
  platform::FrameLoop loop;
  platform::Camera* camera = nullptr;
  Transform* figure = nullptr;
  ChatModeSwitcher* switcher = nullptr;
};

}  // namespace

TEST(ChatModeSwitcher, TextTwiceStartsOneTransitionAndEndsOnExactValues) {
  Stage stage;
  auto& s = *stage.switcher;
  const glm::vec3 target = s.targetLeftPointPos;

  s.SwitchChatMode(true);
  EXPECT_TRUE(s.isTransitioning);
  EXPECT_TRUE(s.isTextMode);
  // Half of the move is done five frames after the call, so a restart or a jump caused by the
  // second request would show in the position compared below.
  stage.Frames(5);
  const glm::vec3 midway = stage.figure->Position();
  s.SwitchChatMode(true);
  EXPECT_EQ(stage.figure->Position(), midway);

  // The move ends in the twelfth frame after its call, and 5 + 10 frames outlast that. Had the
  // second request restarted it at frame 5, it would still be under way here.
  stage.Frames(10);
  EXPECT_FALSE(s.isTransitioning);
  EXPECT_EQ(stage.figure->LocalScale(), glm::vec3(1));
  EXPECT_EQ(stage.figure->Position(), target);

  s.SwitchChatMode(true);
  EXPECT_FALSE(s.isTransitioning);

  s.SwitchChatMode(false);
  stage.Frames(15);
  EXPECT_FALSE(s.isTextMode);
  EXPECT_EQ(stage.figure->LocalScale(), glm::vec3(2));
  EXPECT_EQ(stage.figure->Position(), glm::vec3(1, 0.5f, 0.25f));
}

// A request for the other mode during a move turns the object back from where it is; whatever
// the requests and their timing, it ends exactly in the layout of the last one.
TEST(ChatModeSwitcher, ARequestDuringAMoveTurnsItBackAndTheLastRequestWins) {
  struct Request {
    bool text;
    int framesAfter;
  };
  struct Case {
    const char* what;
    std::vector<Request> requests;
  };
  // Zero frames put the next request, or the final wait, right after the call. After 11 frames the
  // end values are shown but the move is not over, so voice still turns it back; after 12 it is
  // over, so voice starts a new move, which the last request then interrupts.
  const std::vector<Case> cases = {
      {"voice 3 frames into the text move", {{true, 3}, {false, 0}}},
      {"voice in the same frame", {{true, 0}, {false, 0}}},
      {"voice in the move's last frame", {{true, 11}, {false, 0}}},
      {"text, voice, text", {{true, 3}, {false, 2}, {true, 0}}},
      {"text again during the move back", {{true, 12}, {false, 4}, {true, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage stage;
    auto& s = *stage.switcher;
    for (const Request& request : c.requests) {
      s.SwitchChatMode(request.text);
      stage.Frames(request.framesAfter);
    }
    // A move turned back takes its full time again, however short the way, so 12 frames after the
    // last request are needed and 13 leave one to spare.
    stage.Frames(13);
    const bool text = c.requests.back().text;
    EXPECT_FALSE(s.isTransitioning);
    EXPECT_EQ(s.isTextMode, text);
    // Compared without a tolerance: repeated turns must not let rounding errors pile up in the
    // resting layout. Here the scale is 1 for text and 2 for voice.
    EXPECT_EQ(stage.figure->LocalScale(), text ? s.originalScale * 0.5f : s.originalScale);
    EXPECT_EQ(stage.figure->Position(), text ? s.targetLeftPointPos : s.originalPosition);
  }
}

TEST(ChatModeSwitcher, TurningBackStartsFromWhereTheObjectIs) {
  Stage stage;
  auto& s = *stage.switcher;
  s.SwitchToTextMode();
  stage.Frames(5);  // half way: scale 1.5
  const float midway = stage.figure->LocalScale().x;
  ASSERT_NEAR(midway, 1.5f, 1e-5f);
  s.SwitchChatMode(false);
  EXPECT_TRUE(s.isTransitioning);
  // The first step of the move back runs at once: a twelfth of the way from 1.5 to 2.
  EXPECT_NEAR(stage.figure->LocalScale().x, midway + (2 - midway) / 12, 1e-5f);
  // The call made the first of twelve steps and these frames make the other eleven. The last step
  // must set the stored values themselves, since both checks are exact.
  stage.Frames(11);
  EXPECT_EQ(stage.figure->LocalScale(), glm::vec3(2));
  EXPECT_EQ(stage.figure->Position(), s.originalPosition);
}

TEST(ChatModeSwitcher, TheMoveIsLinearAndEndsTheFrameAfterItsTimeIsUp) {
  Stage stage;
  auto& s = *stage.switcher;
  const glm::vec3 from = stage.figure->Position();
  const glm::vec3 to = s.targetLeftPointPos;
  const auto expectNear = [](glm::vec3 actual, glm::vec3 expected) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "axis " << i;
    }
  };

  s.SwitchToTextMode();
  struct Case {
    int frame;  // after the call, whose own frame is the first step
    // Share of the move done, (frame + 1) / 12: frame 2 is the third step, so 3 / 12 = 0.25.
    float t;
  };
  // At 0.2 s (frame 11) the end values are shown, but the transition is still under way.
  const Case cases[] = {{2, 0.25f}, {5, 0.5f}, {11, 1}};
  int frame = 0;
  for (const Case& c : cases) {
    // Case frames count from the call, so only the difference is stepped: 2, then 3, then 6
    // frames. The cases must therefore stay in rising order.
    stage.Frames(c.frame - frame);
    frame = c.frame;
    SCOPED_TRACE(c.frame);
    expectNear(stage.figure->LocalScale(), glm::vec3(2 - c.t));
    expectNear(stage.figure->Position(), from + (to - from) * c.t);
  }
  EXPECT_TRUE(s.isTransitioning);
  stage.Frames(1);
  EXPECT_FALSE(s.isTransitioning);
  EXPECT_EQ(stage.figure->Position(), to);
}

// No frame is stepped after the call, so the final scale has to be set inside the call itself,
// without dividing by the zero duration.
TEST(ChatModeSwitcher, AZeroDurationJumpsAtOnce) {
  Stage stage;
  stage.switcher->transitionDuration = 0;
  stage.switcher->SwitchToTextMode();
  EXPECT_FALSE(stage.switcher->isTransitioning);
  EXPECT_EQ(stage.figure->LocalScale(), glm::vec3(1));
}

TEST(ChatModeSwitcher, TheTargetPointIsTheCamerasViewportPointAtFiveUnits) {
  struct Case {
    int targetPointPos;
    glm::vec3 viewport;  // z unused: no target from the camera
    bool fromCamera;
  };
  // Positions 0 and 1 differ only in viewport height, 0.45 against 0.55, at depth 5. Position 2
  // takes no point from the camera, so its target stays at the world origin and text mode moves
  // the figure there.
  const Case cases[] = {{0, {0.25f, 0.45f, 5}, true}, {1, {0.25f, 0.55f, 5}, true}, {2, {}, false}};
  for (const Case& c : cases) {
    Stage stage(c.targetPointPos);
    const glm::vec3 expected =
        c.fromCamera ? stage.camera->ViewportToWorldPoint(c.viewport) : glm::vec3(0);
    EXPECT_EQ(stage.switcher->targetLeftPointPos, expected) << c.targetPointPos;
    stage.switcher->SwitchChatMode(true);
    stage.Frames(15);
    EXPECT_EQ(stage.figure->Position(), expected) << c.targetPointPos;
  }
}

TEST(ScreenAnchor, FollowsTheMainCameraEveryFrame) {
  Stage stage;
  platform::SceneObject& pinned = stage.loop.Scenes().CreateObject("pinned");
  pinned.AddComponent<ScreenAnchor>();
  stage.Frames(1);
  EXPECT_EQ(Transform::Of(pinned).Position(),
            stage.camera->ViewportToWorldPoint({0.25f, 0.55f, 5}));

  // The expected point is worked out again from the camera's new pose, so an anchor that read the
  // camera only once, at its start, would fail here.
  Transform::Of(stage.camera->GetSceneObject()).SetLocalPosition({0, 0, 0});
  stage.Frames(1);
  EXPECT_EQ(Transform::Of(pinned).Position(),
            stage.camera->ViewportToWorldPoint({0.25f, 0.55f, 5}));
}

// A bare loop is used because a Stage brings its own main camera. The anchor must leave the object
// at (1, 2, 3) rather than pull it to the origin.
TEST(ScreenAnchor, WithoutACameraNothingMovesAndTheTextTargetStaysAtTheOrigin) {
  platform::FrameLoop loop;
  platform::SceneObject& object = loop.Scenes().CreateObject("figure");
  Transform::Of(object).SetLocalPosition({1, 2, 3});
  object.AddComponent<ScreenAnchor>();
  auto& switcher = object.AddComponent<ChatModeSwitcher>();
  loop.Step(kFrame);
  EXPECT_EQ(Transform::Of(object).Position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(switcher.targetLeftPointPos, glm::vec3(0));
}

TEST(ChangeOnboarding, SwitchesTheLooksAndTheBackgroundBothWays) {
  CharacterScene scene;
  auto& o = scene.objects;
  // These colours hold bytes from 0 to 255, while the camera's background takes floats from 0 to
  // 1, so each channel is divided by 255. Alpha is converted too: 128 becomes about 0.502.
  o.changeOnboarding->normalColor = {240, 248, 232, 255};
  o.changeOnboarding->boardColor = {10, 20, 30, 128};

  o.changeOnboarding->changeOnboarding(true);
  EXPECT_TRUE(o.onboarding->ActiveSelf());
  EXPECT_FALSE(o.character->ActiveSelf());
  EXPECT_EQ(o.mainCamera->BackgroundColor(),
            glm::vec4(10.0f / 255, 20.0f / 255, 30.0f / 255, 128.0f / 255));

  o.changeOnboarding->changeOnboarding(false);
  EXPECT_FALSE(o.onboarding->ActiveSelf());
  EXPECT_TRUE(o.character->ActiveSelf());
  EXPECT_EQ(o.mainCamera->BackgroundColor(),
            glm::vec4(240.0f / 255, 248.0f / 255, 232.0f / 255, 1.0f));
}

TEST(CharacterAssembly, GivesTheConversationScreenItsObjectsByName) {
  CharacterScene scene;
  auto& scenes = scene.loop.Scenes();
  ASSERT_NE(scenes.Find("mirra_ai_pro"), nullptr);
  EXPECT_NE(scenes.Find("mirra_ai_pro")->GetComponent<BehaviourController>(), nullptr);
  EXPECT_NE(scenes.Find("mirra_ai_pro")->GetComponent<ChatModeSwitcher>(), nullptr);
  ASSERT_NE(scenes.Find("Menu"), nullptr);
  EXPECT_NE(scenes.Find("Menu")->GetComponent<ChangeOnboarding>(), nullptr);
  EXPECT_EQ(platform::Camera::Main(), scene.objects.mainCamera);
  EXPECT_EQ(scenes.Find("Shine_ellow"), nullptr);  // the normal look hides the onboarding scenery

  // Find passes over inactive objects, so the same name that gave null above is found once the
  // onboarding look is switched on.
  scene.objects.changeOnboarding->changeOnboarding(true);
  ASSERT_NE(scenes.Find("Shine_ellow"), nullptr);
  auto* onboard = scenes.Find("Shine_ellow")->GetComponentInChildren<ChatModeOnboardSwitcher>();
  ASSERT_EQ(onboard, scene.objects.onboardSwitcher);
  // The onboarding objects have only just become active; this frame lets their components run
  // before the switch is asked for.
  scene.Frames(1);
  onboard->SwitchChatMode(true);
  scene.Frames(15);
  EXPECT_EQ(Transform::Of(onboard->GetSceneObject()).LocalScale(), glm::vec3(0.5f));
}

// Needs COMPANION_SOURCE_DIR to point at the source tree, and fails rather than skips without it.
// After an edit to the asset on disk, the built-in text must be brought up to date, as the two are
// compared byte for byte; binary mode keeps line ends as they are.
TEST(CharacterAssembly, BuildsInTheControllerAssetAsItIsOnDisk) {
  const char* root = std::getenv("COMPANION_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::filesystem::path path =
      std::filesystem::path(root) / CharacterControllerAsset::kSourcePath;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), CharacterControllerAsset::Text());
  EXPECT_NE(platform::AnimatorController::LoadFile(path), nullptr);
}
