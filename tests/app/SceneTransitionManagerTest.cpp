/*
 * Drives scene switches frame by frame and checks the overlay that covers them: it fades to white,
 * the scene loads under it, and it fades back. Requests go in through the ApplicationManager, and
 * progress is read from the shared SceneTransitionManager instance. Further tests cover dropped
 * requests, blocked touches, a scene that does not exist and a second manager.
 */
#include "app/SessionFixture.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasGroup.h"

using namespace app;

TEST_F(SessionFixture, FadeRunsQuarterSecondToWhiteLoadsThenQuarterSecondBack) {
  ApplicationManager& manager = StartManager();
  manager.SwitchToMainScene();
  SceneTransitionManager* transition = SceneTransitionManager::_instance;
  ASSERT_NE(transition, nullptr);
  EXPECT_TRUE(transition->isTransitioning);
  EXPECT_EQ(transition->GetSceneObject().Name(), "SceneTransitionManager");

  int framesToWhite = 0;
  // The cap of 100 frames turns a fade that never finishes into a failed check below instead of a
  // hang.
  while (transition->canvasGroup->Alpha() < 1 && framesToWhite < 100) {
    Step();
    ++framesToWhite;
  }
  // 15 frames of 1/60 s make 0.25 s; the tween may start a frame after the request.
  EXPECT_GE(framesToWhite, 15);
  EXPECT_LE(framesToWhite, 16);
  // The old scene must stay until the overlay is fully white, or the change would be seen.
  EXPECT_NE(ActiveScene(), "Main");
  int framesToLoad = 0;
  while (ActiveScene() != "Main" && framesToLoad < 10) {
    Step();
    ++framesToLoad;
  }
  EXPECT_LE(framesToLoad, 2);
  int framesBack = 0;
  while (transition->isTransitioning && framesBack < 100) {
    Step();
    ++framesBack;
  }
  EXPECT_GE(framesBack, 16);
  EXPECT_LE(framesBack, 18);
  EXPECT_EQ(transition->canvasGroup->Alpha(), 0);
  EXPECT_FALSE(transition->canvasGroup->BlocksRaycasts());
}

TEST_F(SessionFixture, SecondSwitchInTheSameFrameAndSwitchDuringFadeBackAreIgnored) {
  ApplicationManager& manager = StartManager();
  manager.SwitchToMainScene();
  // No frame has run yet, but the first call has already set isTransitioning, so this one is
  // dropped.
  manager.SwitchToLoginScene();
  StepUntil([&] { return ActiveScene() == "Main"; });
  Step(3);  // fading back
  ASSERT_TRUE(Transitioning());
  manager.SwitchToSettingScene();
  StepUntil([&] { return !Transitioning(); });
  // 60 frames are 1 s, longer than a whole switch with its two 0.25 s fades, so a queued Setting
  // switch would have shown by now.
  Step(60);
  EXPECT_EQ(ActiveScene(), "Main");
}

TEST_F(SessionFixture, OverlayBlocksTouchesDuringEveryTransitionOnly) {
  ApplicationManager& manager = StartManager();
  for (const char* scene : {"Main", "Setting"}) {
    manager.SwitchScene(scene);
    Step();
    EXPECT_TRUE(platform::Canvas::IsTouchBlocked()) << scene;
    StepUntil([&] { return !Transitioning(); });
    EXPECT_FALSE(platform::Canvas::IsTouchBlocked()) << scene;
  }
}

TEST_F(SessionFixture, UnknownSceneFadesBackInsteadOfStayingWhite) {
  ApplicationManager& manager = StartManager();
  manager.SwitchScene("Nowhere");
  ASSERT_TRUE(StepUntil([&] { return !Transitioning(); }));
  EXPECT_EQ(SceneTransitionManager::_instance->canvasGroup->Alpha(), 0);
  EXPECT_TRUE(capture->Contains("Nowhere"));
  // A failed load must also leave the manager ready for the next request.
  manager.SwitchToLoginScene();
  EXPECT_EQ(SettledScene(), "Login");
}

TEST_F(SessionFixture, OnlyOneTransitionManagerEverLives) {
  StartManager().SwitchToMainScene();
  platform::SceneObject& intruder = loop->Scenes().CreateObject("Intruder");
  intruder.AddComponent<SceneTransitionManager>();
  Step();
  EXPECT_EQ(loop->Scenes().Find("Intruder"), nullptr);
  int managers = 0;
  for (platform::SceneObject* root : {loop->Scenes().Find("SceneTransitionManager")}) {
    managers += root != nullptr ? 1 : 0;
  }
  EXPECT_EQ(managers, 1);
}
