/*
 * Checks the dialogs that DialogManager builds: their element tree, button order and size, closing
 * rules, input handling, timed closing and show animation. Each test opens dialogs through the
 * manager and reads the result back from its root element, where an open dialog is one child and
 * the newest is the last. Taps go through UiInput when a button is meant, and through the document
 * at a point when the place matters. Time moves only when the harness steps, so delays and
 * animation are checked to the frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UiInput.h"
#include "support/UiHarness.h"
#include "ui/DialogManager.h"

using namespace app;
using platform::Button;
using platform::Element;
using platform::Label;
using platform::TextField;
using platform::UiInput;

namespace {

// A dialog manager on its own object, which brings its UI document along.
class Dialogs : public ::testing::Test {
 protected:
  // The harness is declared before the manager reference and so is built first; the manager lives
  // in its loop. The step gives the new object one frame before a test uses it.
  Dialogs()
      : dialogs(harness.Loop().Scenes().CreateObject("Dialogs").AddComponent<DialogManager>()) {
    harness.Step();
  }

  Element& Root() { return *dialogs.Root(); }
  size_t Open() { return Root().ChildCount(); }
  // The newest dialog's parts.
  Element* Overlay() { return Open() > 0 ? Root().ChildAt(Open() - 1) : nullptr; }
  // Needs an open dialog: Overlay() is null when there is none, and this doesn't check.
  Element* Box() { return Overlay()->ChildAt(0); }
  std::vector<Button*> Buttons() {
    // The button row is the last child of the box, after the optional title, the message and, in
    // input dialogs, the field.
    Element* row = Box()->ChildAt(Box()->ChildCount() - 1);
    return row->FindAll<Button>();
  }
  // Searches the newest dialog only, so a button of the same text in a dialog beneath is out of
  // reach until the upper one closes.
  Button* ButtonWithText(const std::string& text) {
    for (Button* b : Buttons()) {
      if (b->Text() == text) {
        return b;
      }
    }
    return nullptr;
  }
  // ASSERT needs a function returning void, and on failure it leaves this helper but not the test.
  void Tap(Element& element) { ASSERT_EQ(UiInput::Tap(element), platform::UiActionResult::Done); }

  support::UiHarness harness;
  DialogManager& dialogs;
  int confirmed = 0;
  int cancelled = 0;
  DialogManager::Callback onConfirm = [this] { ++confirmed; };
  DialogManager::Callback onCancel = [this] { ++cancelled; };
};

TEST_F(Dialogs, TheManagerRegistersItselfAndASecondOneRemovesItsObject) {
  EXPECT_EQ(DialogManager::Instance, &dialogs);
  platform::SceneObject& second = harness.Loop().Scenes().CreateObject("MoreDialogs");
  second.AddComponent<DialogManager>();
  harness.Step();
  EXPECT_EQ(DialogManager::Instance, &dialogs);
  // Looked up by name and not through `second`, because the object it refers to has left the scene
  // by now.
  EXPECT_EQ(harness.Loop().Scenes().Find("MoreDialogs"), nullptr);
}

TEST_F(Dialogs, AnEmptyTitleLeavesOutTheTitleButNeverTheMessage) {
  dialogs.ShowConfirmDialog("", "", onConfirm);
  ASSERT_EQ(Open(), 1u);
  // Two children are the message label, present though its text is empty, and the button row. With
  // a title, as below, there are three.
  ASSERT_EQ(Box()->ChildCount(), 2u);
  EXPECT_NE(dynamic_cast<Label*>(Box()->ChildAt(0)), nullptr);
  EXPECT_EQ(Box()->FindAll<Label>().size(), 1u);
  EXPECT_TRUE(harness.Logs().Contains("显示确认对话框"));

  dialogs.ShowConfirmDialog("退出登录", "确定要退出吗？", onConfirm);
  ASSERT_EQ(Open(), 2u);
  ASSERT_EQ(Box()->ChildCount(), 3u);
  EXPECT_EQ(static_cast<Label*>(Box()->ChildAt(0))->Text(), "退出登录");
  EXPECT_EQ(static_cast<Label*>(Box()->ChildAt(1))->Text(), "确定要退出吗？");
}

TEST_F(Dialogs, TheDefaultButtonsAreCancelThenConfirmFortyPercentWideAndTwentyHigh) {
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm, onCancel);
  // Half a second, which runs the layout and is longer than the 0.3 s show animation, so the
  // bounds are those of a box at full scale.
  harness.Step(30);
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->Text(), "取消");
  EXPECT_EQ(buttons[1]->Text(), "确认");
  const float rowWidth = buttons[0]->Parent()->LayoutRect().width;
  for (Button* b : buttons) {
    EXPECT_FLOAT_EQ(b->LayoutRect().width, rowWidth * 0.4f);
    EXPECT_FLOAT_EQ(b->LayoutRect().height, 20);
  }
  EXPECT_LT(buttons[0]->WorldBound().x, buttons[1]->WorldBound().x);
}

TEST_F(Dialogs, ButtonsCloseTheDialogBeforeTheirCallbackRuns) {
  // No real count here comes near 99, so a callback that never ran can't pass for one that saw no
  // dialogs.
  size_t openDuringCallback = 99;
  dialogs.ShowConfirmDialog(
      "标题", "消息", [&] { openDuringCallback = Open(); }, onCancel);
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm, onCancel);
  // Both dialogs have the same buttons; this tap hits the second, and the one after it the first.
  // That is why the fixture's onConfirm, given only to the second, stays at zero.
  Tap(*ButtonWithText("取消"));
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(Open(), 1u);
  Tap(*ButtonWithText("确认"));
  EXPECT_EQ(openDuringCallback, 0u);
  EXPECT_EQ(confirmed, 0);
}

TEST_F(Dialogs, ATapInsideTheBoxKeepsTheDialogAndATapOnTheDimmedAreaClosesItSilently) {
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm, onCancel);
  harness.Step(30);
  platform::Document& document = *Root().GetDocument();
  const platform::UiRect box = Box()->WorldBound();
  // Just inside the top edge at mid-width, on the box but away from the button row at its end.
  document.Tap(box.x + box.width / 2, box.y + 2);
  EXPECT_EQ(Open(), 1u);
  // Near the corner of the document, outside the box and so on the overlay.
  document.Tap(3, 3);
  EXPECT_EQ(Open(), 0u);
  // Both counters only go up, so a sum of zero means neither callback ran.
  EXPECT_EQ(confirmed + cancelled, 0);
}

TEST_F(Dialogs, WithoutOverlayClosingATapOnTheDimmedAreaDoesNothing) {
  DialogConfig config;
  config.closeOnOverlayClick = false;
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm, onCancel, config);
  Root().GetDocument()->Tap(3, 3);
  EXPECT_EQ(Open(), 1u);
}

// Leaving out the cancel button must be a matter of the one alert. If it were written to
// defaultConfig and left there, the confirm dialog opened afterwards would have one button instead
// of two.
TEST_F(Dialogs, AnAlertHasOnlyConfirmAndLeavesTheDefaultCancelButtonInPlace) {
  dialogs.ShowAlertDialog("提示", "已保存", onConfirm);
  EXPECT_EQ(Buttons().size(), 1u);
  EXPECT_TRUE(dialogs.defaultConfig.showCancelButton);
  Tap(*ButtonWithText("确认"));
  EXPECT_EQ(confirmed, 1);

  dialogs.ShowConfirmDialog("标题", "消息", onConfirm);
  EXPECT_EQ(Buttons().size(), 2u);
}

TEST_F(Dialogs, ConfirmingAnUneditedInputPassesThePlaceholderText) {
  // Optional, so that a callback that never ran differs from one given an empty text.
  std::optional<std::string> received;
  dialogs.ShowInputDialog("昵称", "请输入昵称", [&](const std::string& text) { received = text; });
  auto* field = Box()->Find<TextField>();
  ASSERT_NE(field, nullptr);
  // The prompt is the field's real value and not a hint drawn over an empty one, so an untouched
  // field hands it to the callback.
  EXPECT_EQ(field->Value(), "请输入昵称");
  EXPECT_TRUE(field->IsFocused());
  Tap(*ButtonWithText("确认"));
  EXPECT_EQ(received, "请输入昵称");
  EXPECT_EQ(Open(), 0u);
}

// Only the typed text arrives, so typing has to replace the prompt and not append to it.
TEST_F(Dialogs, ConfirmingAnEditedInputPassesWhatWasTyped) {
  std::optional<std::string> received;
  dialogs.ShowInputDialog("昵称", "请输入昵称", [&](const std::string& text) { received = text; });
  ASSERT_EQ(UiInput::Type(*Box()->Find<TextField>(), "小明"), platform::UiActionResult::Done);
  Tap(*ButtonWithText("确认"));
  EXPECT_EQ(received, "小明");
}

TEST_F(Dialogs, AnInputDialogIgnoresAutoClose) {
  DialogConfig config;
  config.autoClose = true;
  config.autoCloseDelay = 0.5f;
  dialogs.ShowInputDialog(
      "昵称", "", [](const std::string&) {}, {}, config);
  // Four times the configured delay, so a timer that did run would have closed the dialog.
  harness.StepSeconds(2);
  EXPECT_EQ(Open(), 1u);
}

TEST_F(Dialogs, AutoCloseRemovesAnUntouchedDialogAfterItsDelayAndNothingElse) {
  DialogConfig config;
  config.autoClose = true;
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm, onCancel, config);
  // The default delay is 3 s, or 180 frames: after 179 the dialog is still open, and the next
  // frame closes it.
  harness.Step(179);
  EXPECT_EQ(Open(), 1u);
  harness.Step(1);
  EXPECT_EQ(Open(), 0u);
  EXPECT_EQ(confirmed + cancelled, 0);

  // Closed by the user first: when the delay is over, a newer dialog stays.
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm, onCancel, config);
  Tap(*ButtonWithText("取消"));
  DialogConfig stays;
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm, onCancel, stays);
  // 240 frames, past the 180 of the closed dialog's timer. That timer must act on its own dialog
  // and not on whichever is newest, or this one would vanish.
  harness.StepSeconds(4);
  EXPECT_EQ(Open(), 1u);
  EXPECT_EQ(cancelled, 1);
}

TEST_F(Dialogs, TheShowAnimationGrowsTheBoxInItsDurationAndCanBeSwitchedOff) {
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm);
  Element* animated = Box();
  // The call already makes the first of 18 steps: opacity is 1/18, about 0.06, and scale 0.8 +
  // 0.2/18, about 0.81.
  EXPECT_LT(animated->Style().Opacity().value(), 0.1f);
  EXPECT_LT(animated->Style().Scale()->x, 0.85f);
  // Linear over 0.3 s, the frame of the call counted first: halfway eight frames later.
  harness.Step(8);
  EXPECT_FLOAT_EQ(animated->Style().Opacity().value(), 0.5f);
  EXPECT_FLOAT_EQ(animated->Style().Scale()->x, 0.9f);
  harness.Step(8);
  // Step 17 of 18, so opacity is about 0.94; the next one lands exactly on the end values.
  EXPECT_LT(animated->Style().Opacity().value(), 1);
  harness.Step(1);
  EXPECT_EQ(animated->Style().Opacity(), 1.0f);
  EXPECT_EQ(animated->Style().Scale(), (platform::StyleScale{1, 1, 1}));

  DialogConfig still;
  still.enableAnimation = false;
  dialogs.ShowConfirmDialog("标题", "消息", onConfirm, onCancel, still);
  // The resolved style gives the value in effect, so it doesn't matter whether the box carries an
  // inline 1 or nothing at all.
  EXPECT_EQ(Box()->ResolvedStyle().opacity, 1);
  EXPECT_EQ(Box()->ResolvedStyle().scale, (platform::StyleScale{1, 1, 1}));
}

}  // namespace
