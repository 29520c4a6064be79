#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/os/AppVersion.h"
#include "platform/os/OsServices.h"

using namespace platform;

TEST(KeyState, PressIsSeenForExactlyTheNextFrame) {
  FrameLoop loop;
  OsServices os(loop);
  KeyState& keys = os.Keys();
  keys.Press(Key::Space);
  EXPECT_FALSE(keys.WasPressedThisFrame(Key::Space));
  loop.Step(1.0 / 60);
  EXPECT_TRUE(keys.WasPressedThisFrame(Key::Space));
  EXPECT_TRUE(keys.IsDown(Key::Space));
  loop.Step(1.0 / 60);
  EXPECT_FALSE(keys.WasPressedThisFrame(Key::Space));
  keys.Release(Key::Space);
  loop.Step(1.0 / 60);
  EXPECT_TRUE(keys.WasReleasedThisFrame(Key::Space));
  EXPECT_FALSE(keys.IsDown(Key::Space));
}

TEST(OsServices, HeadlessServicesRecordWhatTheAppAsked) {
  FrameLoop loop;
  OsServices os(loop);

  os.GetBrowser().OpenUrl("https://example.org/privacy-policy.html");
  EXPECT_EQ(os.GetBrowser().Opened().back(), "https://example.org/privacy-policy.html");

  os.Display().SetSleepTimeout(SleepTimeout::Never);
  EXPECT_EQ(os.Display().GetSleepTimeout(), SleepTimeout::Never);

  bool answer = false;
  os.Microphone().SetUserAnswer(true);
  os.Microphone().Request([&](bool granted) { answer = granted; });
  EXPECT_FALSE(os.Microphone().IsGranted());  // the dialog answers later
  loop.Step(1.0 / 60);
  EXPECT_TRUE(answer);
  EXPECT_TRUE(os.Microphone().IsGranted());

  KeyboardOptions options;
  options.text = "hi";
  options.multiline = true;
  auto handle = os.Keyboard().Open(options);
  EXPECT_EQ(handle->GetStatus(), KeyboardHandle::Status::Visible);
  handle->SetText("hello");
  handle->Finish(KeyboardHandle::Status::Done);
  EXPECT_EQ(os.Keyboard().Current()->Text(), "hello");

  os.Clock().Fix(1700000000000);
  EXPECT_EQ(os.Clock().NowMilliseconds(), 1700000000000);

  EXPECT_FALSE(AppVersion::Version().empty());
}
