/*
 * Shows short messages as elements that remove themselves from the root of a UI document. Awake
 * looks up that root; Show builds a toast, attaches it, records it in the alive list and starts
 * ToastLife, which fades it in, waits, fades it out and detaches it. Each toast has its own
 * routine, so several can be up at once. Without a root, Show logs the message and drops it.
 */
#include "ui/ToastUIToolkit.h"

#include <algorithm>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/FrameTimer.h"
#include "platform/engine/NextFrame.h"
#include "platform/engine/Seconds.h"
#include "platform/log/Log.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/UIDocument.h"

namespace app {

using platform::Length;

ToastUIToolkit* ToastUIToolkit::Instance = nullptr;

void ToastUIToolkit::Awake() {
  if (Instance != nullptr && Instance != this) {
    GetSceneObject().Manager().Destroy(GetSceneObject());
    return;
  }
  Instance = this;
  // A document set beforehand wins, then one on this object, then one found through the scene
  // manager. If none turns up, root stays null.
  if (uiDocument == nullptr) {
    uiDocument = GetSceneObject().GetComponent<platform::UIDocument>();
  }
  if (uiDocument == nullptr) {
    uiDocument = GetSceneObject().Manager().FindComponent<platform::UIDocument>();
  }
  if (uiDocument != nullptr) {
    root = uiDocument->RootElement().shared_from_this();
  }
}

void ToastUIToolkit::OnDestroy() {
  // A destroyed duplicate must not clear the pointer to the component that stays.
  if (Instance == this) {
    Instance = nullptr;
  }
}

void ToastUIToolkit::Show(const std::string& message, float duration, ToastPosition position) {
  if (!root) {
    platform::Log::Warning("ToastUIToolkit: 未设置UI文档或找不到根元素，无法显示提示: {0}",
                           message);
    return;
  }
  auto toast = std::make_shared<platform::Element>();
  auto& box = toast->Style();
  box.SetPosition(platform::PositionType::Absolute);
  box.SetLeft(Length::Percent(50));
  box.SetTranslate({Length::Percent(-50), Length::Pixels(0)});
  // The minimum is 30 percent of the maximum: with the default of 80, a toast is 24 to 80 percent
  // wide.
  box.SetMinWidth(Length::Percent(toastWidthPercent * 0.3f));
  box.SetMaxWidth(Length::Percent(toastWidthPercent));
  box.SetBackgroundColor({0.3f, 0.3f, 0.3f, 0.9f});
  box.SetPaddingTop(Length::Percent(0.8f));
  box.SetPaddingBottom(Length::Percent(0.8f));
  box.SetPaddingLeft(Length::Percent(4));
  box.SetPaddingRight(Length::Percent(4));
  box.SetBorderRadius(Length::Pixels(rpx * 0.75f));
  box.SetJustifyContent(platform::Justify::Center);
  box.SetAlignItems(platform::Align::Center);
  // Starts invisible; ToastLife raises the opacity.
  box.SetOpacity(0);

  auto label = std::make_shared<platform::Label>(message);
  auto& text = label->Style();
  text.SetTextAlign(platform::TextAnchor::MiddleCenter);
  text.SetColor(platform::StyleColor::White());
  text.SetFontSize(8);
  text.SetWhiteSpace(platform::WhiteSpace::Normal);
  text.SetFontStyle(platform::FontStyle::Normal);
  text.SetLetterSpacing(Length::Percent(0.1f));
  text.SetFlexGrow(1);

  toast->Add(label);
  SetToastPosition(*toast, position);
  root->Add(toast);
  // Entries of destroyed toasts are dropped on each Show, which keeps the list from growing with
  // every message.
  alive.erase(
      std::remove_if(alive.begin(), alive.end(), [](const Alive& a) { return a.box.expired(); }),
      alive.end());
  alive.push_back({toast, message});
  StartRoutine(ToastLife(toast, duration));
}

void ToastUIToolkit::SetToastPosition(platform::Element& toast, ToastPosition position) {
  auto& style = toast.Style();
  switch (position) {
    case ToastPosition::Center:
      style.SetTop(Length::Percent(50));
      // Replaces the translate set by Show, which centres only horizontally, so both axes are
      // given again.
      style.SetTranslate({Length::Percent(-50), Length::Percent(-50)});
      break;
    case ToastPosition::Top:
      // With the default margin of 12, the top distance is 12 * 0.67 = 8.04 percent.
      style.SetTop(Length::Percent(toastMarginBottomPercent * 0.67f));
      break;
    case ToastPosition::Bottom:
    default:
      style.SetBottom(Length::Percent(toastMarginBottomPercent));
      break;
  }
}

// The duration counts only the time at full opacity: 3 seconds with fades of 0.3 make about 3.6 in
// all.
platform::Routine ToastUIToolkit::ToastLife(std::shared_ptr<platform::Element> toast,
                                            float duration) {
  platform::FrameTimer fade;
  while (!fade.Reached(fadeDuration)) {
    fade.AddFrame();
    toast->Style().SetOpacity(fade.Progress(fadeDuration));
    co_await platform::NextFrame{};
  }
  toast->Style().SetOpacity(1);
  co_await platform::Seconds{duration};
  // The timer still stands at the end of the fade-in; without the reset the fade-out loop would
  // end at once.
  fade.Reset();
  while (!fade.Reached(fadeDuration)) {
    fade.AddFrame();
    toast->Style().SetOpacity(1 - fade.Progress(fadeDuration));
    co_await platform::NextFrame{};
  }
  toast->RemoveFromHierarchy();
}

std::vector<std::string> ToastUIToolkit::AliveTexts() const {
  std::vector<std::string> texts;
  for (const Alive& a : alive) {
    // A detached toast can still be held by someone, so a live pointer is not enough; it must also
    // have a parent.
    if (auto box = a.box.lock(); box && box->Parent() != nullptr) {
      texts.push_back(a.text);
    }
  }
  return texts;
}

}  // namespace app
