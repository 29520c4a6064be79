/*
 * Checks how long toasts live, how they stack, where they are placed and what happens when there
 * is no document to show them in. The fixture runs its own frame loop instead of the UI harness,
 * with the toast component on the same object as the UIDocument it draws into. Tests show a toast
 * and step the loop by 1/60 s, counting frames until AliveTexts() shrinks, so lifetimes are
 * compared as exact frame counts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/UIDocument.h"
#include "ui/ToastUIToolkit.h"

using namespace app;

namespace {

constexpr double kFrame = 1.0 / 60;

// The sink is added in SetUp and must be taken out again in TearDown, since the logger is shared
// by the whole process and would otherwise carry it into later tests.
class ToastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Logger::Instance().AddSink(capture);
    platform::SceneObject& screen = loop.Scenes().CreateObject("screen");
    document = &screen.AddComponent<platform::UIDocument>();
    toasts = &screen.AddComponent<ToastUIToolkit>();
    loop.Step(kFrame);
  }
  void TearDown() override { platform::Logger::Instance().RemoveSink(capture); }

  // Frames until the toast shown now is gone.
  int FramesAlive() {
    int frames = 0;
    // The limit turns a toast that never leaves into a wrong count of 1000 instead of an endless
    // loop. With several toasts this waits for the last of them.
    while (!toasts->AliveTexts().empty() && frames < 1000) {
      loop.Step(kFrame);
      ++frames;
    }
    return frames;
  }

  std::shared_ptr<platform::CaptureLogSink> capture = std::make_shared<platform::CaptureLogSink>();
  platform::FrameLoop loop;
  platform::UIDocument* document = nullptr;
  ToastUIToolkit* toasts = nullptr;
};

}  // namespace

TEST_F(ToastTest, LivesAboutThreePointSixSecondsWithTheDefaults) {
  toasts->Show("登录成功");
  platform::Element& root = document->RootElement();
  ASSERT_EQ(root.ChildCount(), 1u);
  platform::Element* box = root.ChildAt(root.ChildCount() - 1);
  EXPECT_LT(*box->Style().Opacity(), 0.1f);  // fading in from nothing
  EXPECT_EQ(box->Find<platform::Label>()->Text(), "登录成功");
  const int frames = FramesAlive();
  // 0.3 s in, 3 s, 0.3 s out: 216 frames.
  EXPECT_EQ(frames, 216);
  EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(ToastTest, DurationZeroFadesInAndStraightOutAgain) {
  // 18 frames in, one for the empty wait and 18 out make 37.
  toasts->Show("x", 0.0f);
  // The wait of no time still lets a frame pass.
  EXPECT_EQ(FramesAlive(), 37);
}

TEST_F(ToastTest, TwoToastsOneSecondApartStackNewerOnTop) {
  toasts->Show("first");
  // One second of the first toast's 216 frames, which leaves it 156 while the second starts
  // afresh.
  for (int i = 0; i < 60; ++i) {
    loop.Step(kFrame);
  }
  toasts->Show("second");
  platform::Element& root = document->RootElement();
  ASSERT_EQ(root.ChildCount(), 2u);
  // The newer toast is the later child, and AliveTexts() lists them in the same order, oldest
  // first.
  EXPECT_EQ(root.ChildAt(1)->Find<platform::Label>()->Text(), "second");
  EXPECT_EQ(toasts->AliveTexts(), (std::vector<std::string>{"first", "second"}));
  int frames = 0;
  // Ends when either toast goes; the text left over then shows that it was the older one.
  while (toasts->AliveTexts().size() == 2 && frames < 1000) {
    loop.Step(kFrame);
    ++frames;
  }
  EXPECT_EQ(frames, 216 - 60);
  EXPECT_EQ(toasts->AliveTexts(), (std::vector<std::string>{"second"}));
}

TEST_F(ToastTest, PlacementFollowsThePosition) {
  // Pairs a position with the one style property that must carry it and its value in percent; for
  // Top that is 12 * 0.67 = 8.04.
  struct Case {
    ToastPosition position;
    platform::StyleProperty set;
    float percent;
  };
  const Case cases[] = {
      {ToastPosition::Bottom, platform::StyleProperty::Bottom, 12},
      {ToastPosition::Top, platform::StyleProperty::Top, 12 * 0.67f},
      {ToastPosition::Center, platform::StyleProperty::Top, 50},
  };
  for (const Case& c : cases) {
    toasts->Show("p", 3.0f, c.position);
    platform::Element* box =
        document->RootElement().ChildAt(document->RootElement().ChildCount() - 1);
    const platform::StyleValue* value = box->Style().Get(c.set);
    // Checked first because the next line dereferences it; std::get would also throw if the
    // property held something other than a length.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::get<platform::Length>(*value), platform::Length::Percent(c.percent));
  }
}

// Stands outside the fixture, which always adds a UIDocument.
TEST(ToastWithoutDocument, WarnsAndShowsNothing) {
  auto capture = std::make_shared<platform::CaptureLogSink>();
  platform::Logger::Instance().AddSink(capture);
  {
    platform::FrameLoop loop;
    auto& toasts = loop.Scenes().CreateObject("bare").AddComponent<ToastUIToolkit>();
    loop.Step(kFrame);
    toasts.Show("lost");
    EXPECT_TRUE(toasts.AliveTexts().empty());
  }
  platform::Logger::Instance().RemoveSink(capture);
  EXPECT_TRUE(capture->Contains("lost"));
}
