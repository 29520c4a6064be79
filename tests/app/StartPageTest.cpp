/*
 * Runs the real start scene on the session fixture's frame loop and checks its opening: the
 * title's first drawn look, the order in which manager and page start, and the single boot
 * decision that leads to the login scene. LoadStart returns at the end of the page's first frame,
 * so the timing test counts its frames from there.
 */
#include <optional>

#include "app/SessionFixture.h"
#include "app/StartPage.h"
#include "app/StartScene.h"
#include "platform/engine/FramePhase.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/UiInput.h"

using namespace app;

namespace {

// The real start scene over the session fixture's empty other scenes; no credentials stored.
class StartScene : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    // Must follow the base SetUp, which creates the loop and gives "Start" an empty marker scene.
    loop->Scenes().Register("Start", BuildStartScene);
  }

  // Loads "Start" and steps to the end of the frame in which the page started.
  StartPage& LoadStart() {
    loop->Scenes().LoadSceneAsync("Start");
    for (int i = 0; i < 10 && page == nullptr; ++i) {
      Step();
      page = loop->Scenes().FindComponent<StartPage>();
    }
    EXPECT_NE(page, nullptr);
    return *page;
  }

  StartPage* page = nullptr;
};

TEST_F(StartScene, TheTitleIsHiddenAndShrunkWhenThePagesFirstFrameIsDrawn) {
  struct Look {
    float opacity;
    platform::StyleScale scale;
  };
  // Kept from the first frame that has the title, since the animation changes both values in later
  // ones.
  std::optional<Look> firstDrawn;
  // FrameEnd is where the shell paints.
  loop->AddHook(platform::FramePhase::FrameEnd, [&] {
    auto* title = platform::UiInput::Find<platform::Label>("vlnStartPageTitle");
    if (title != nullptr && !firstDrawn) {
      firstDrawn = Look{title->ResolvedStyle().opacity, title->ResolvedStyle().scale};
    }
  });
  // The hook has to be in place first, because the page's first frame runs inside LoadStart.
  LoadStart();
  ASSERT_TRUE(firstDrawn.has_value());
  EXPECT_EQ(firstDrawn->opacity, 0);
  EXPECT_EQ(firstDrawn->scale, (platform::StyleScale{0.8f, 0.8f, 0.8f}));
  EXPECT_EQ(platform::UiInput::Find<platform::Label>("vlnStartPageTitle")->Text(), "AI伴侣");
}

TEST_F(StartScene, TheManagerIsRegisteredBeforeThePageReadsIt) {
  StartPage& start = LoadStart();
  ASSERT_NE(ApplicationManager::Instance, nullptr);
  EXPECT_EQ(start.appManager, ApplicationManager::Instance);
  EXPECT_NE(start.root, nullptr);
  // Separate objects: the manager's survives the start scene, the page's goes with it.
  EXPECT_EQ(start.appManager->GetSceneObject().Name(), "ApplicationManager");
  EXPECT_NE(&start.appManager->GetSceneObject(), &start.GetSceneObject());
}

TEST_F(StartScene, TheBootDecisionRunsExactlyOnceThreeSecondsAfterThePageStarts) {
  LoadStart();
  auto* title = platform::UiInput::Find("vlnStartPageTitle");
  Step(60);
  EXPECT_EQ(title->Style().Opacity(), 1.0f);
  // 60 + 119 frames are 179, one short of 3 s; the single step further down makes 180.
  Step(119);
  EXPECT_EQ(capture->Count("加载页动画执行完成"), 0u);
  EXPECT_EQ(capture->Count("加载用户信息 UID:"), 0u);
  Step();
  EXPECT_EQ(title->Style().Opacity(), 0.0f);
  EXPECT_EQ(title->Style().Scale(), (platform::StyleScale{0.8f, 0.8f, 0.8f}));
  EXPECT_EQ(capture->Count("加载页动画执行完成"), 1u);
  EXPECT_EQ(capture->Count("加载用户信息 UID:0"), 1u);
  // With no credentials stored the UID is 0, which leads to Login.
  EXPECT_EQ(SettledScene(), "Login");
  // Another 4 s, longer than the 3 s delay, so a timer that repeated would raise the counts.
  Step(240);
  EXPECT_EQ(capture->Count("加载页动画执行完成"), 1u);
  EXPECT_EQ(capture->Count("加载用户信息 UID:"), 1u);
}

}  // namespace
