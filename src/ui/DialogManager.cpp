/*
 * Builds modal dialogs as element trees and hangs them under the root element of the scene
 * object's UI document. Awake finds that root, and the Show methods refuse to work without it.
 * Each one builds an overlay, fills a box with content and a button row, attaches the finished
 * tree and then starts the routines for the opening animation and, for confirm and alert dialogs,
 * the timed close. Button clicks, overlay clicks and the timed close all end in Close, the one
 * place that takes an overlay off the root.
 */
#include "ui/DialogManager.h"

#include <utility>

#include "platform/engine/FrameTimer.h"
#include "platform/engine/NextFrame.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Seconds.h"
#include "platform/log/Log.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UIDocument.h"

namespace app {

using platform::Button;
using platform::Element;
using platform::Label;
using platform::Length;
using platform::Log;
using platform::StyleColor;
using platform::StyleScale;
using platform::TextAnchor;
using platform::TextField;

DialogManager* DialogManager::Instance = nullptr;

namespace {

// The opening animation grows the box from 0.8 of its size to its full size.
constexpr float kShownScale = 1;
constexpr float kStartScale = 0.8f;

void SetUniformScale(Element& element, float scale) {
  element.Style().SetScale(StyleScale{scale, scale, scale});
}

}  // namespace

// The first manager to wake keeps the role. A later one destroys its whole scene object, not only
// this component, and returns before it touches Instance or root.
void DialogManager::Awake() {
  if (Instance != nullptr && Instance != this) {
    GetSceneObject().Manager().Destroy(GetSceneObject());
    return;
  }
  Instance = this;
  // A document already on the object is reused, otherwise one is added, so root is set whenever
  // this point is passed.
  auto* host = GetSceneObject().GetComponent<platform::UIDocument>();
  if (host == nullptr) {
    host = &GetSceneObject().AddComponent<platform::UIDocument>();
  }
  root = &host->RootElement();
}

void DialogManager::OnDestroy() {
  // A duplicate destroyed by Awake comes through here too; without the test it would clear the
  // pointer to the manager that stays.
  if (Instance == this) {
    Instance = nullptr;
  }
  // With root null, CheckRoot refuses new dialogs and Close does nothing.
  root = nullptr;
}

// Called before anything is built, so a refused dialog leaves no elements behind and its callbacks
// are dropped without being called.
bool DialogManager::CheckRoot() const {
  if (root == nullptr) {
    Log::Warning("对话框无法显示：界面文档未设置或没有根元素");
    return false;
  }
  return true;
}

void DialogManager::Close(Element& overlay) {
  // A button, an overlay click and the timed close can all reach the same overlay. The first one
  // removes it, and the parent test turns the later ones into no-ops. Children added to root hang
  // under its content container, hence the comparison with that.
  if (root != nullptr && overlay.Parent() == &root->ContentContainer()) {
    root->Remove(overlay);
  }
}

void DialogManager::ShowConfirmDialog(const std::string& title, const std::string& message,
                                      Callback onConfirm, Callback onCancel) {
  Log::Info("显示确认对话框");
  ShowConfirmDialog(title, message, std::move(onConfirm), std::move(onCancel), defaultConfig);
}

// An empty title adds no label, so it leaves no gap at the top of the box; an empty message still
// gets its label.
void DialogManager::ShowConfirmDialog(const std::string& title, const std::string& message,
                                      Callback onConfirm, Callback onCancel,
                                      const DialogConfig& config) {
  if (!CheckRoot()) {
    return;
  }
  auto overlay = CreateOverlay(config);
  auto dialog = CreateDialog(config);
  if (!title.empty()) {
    dialog->Add(CreateTitleLabel(title, config));
  }
  dialog->Add(CreateMessageLabel(message, config));
  dialog->Add(CreateButtonContainer(config, overlay, std::move(onConfirm), std::move(onCancel)));
  overlay->Add(dialog);
  // Attached only once the tree is complete. The routines start afterwards, so they work on an
  // overlay that is already in place.
  root->Add(overlay);
  if (config.enableAnimation) {
    StartRoutine(ShowDialogAnimation(dialog, config));
  }
  // The delay runs beside the animation, not after it: with a delay of 3 and an animation of 0.3,
  // the dialog closes about 3 seconds after it was shown, not 3.3.
  if (config.autoClose) {
    StartRoutine(AutoCloseDialog(overlay, config.autoCloseDelay));
  }
}

void DialogManager::ShowAlertDialog(const std::string& title, const std::string& message,
                                    Callback onConfirm,
                                    const std::optional<DialogConfig>& customConfig) {
  // A copy: switching the cancel button off on the default would take it from every later
  // dialog that uses the default.
  DialogConfig config = customConfig.value_or(defaultConfig);
  config.showCancelButton = false;
  // The root check is left to this call. The cancel callback is empty because no cancel button
  // will exist to run it.
  ShowConfirmDialog(title, message, std::move(onConfirm), {}, config);
}

// Follows the same steps as a confirm dialog, with a text field in place of the message and no
// timed close, whatever autoClose says.
void DialogManager::ShowInputDialog(const std::string& title, const std::string& placeholder,
                                    TextCallback onConfirm, Callback onCancel,
                                    const std::optional<DialogConfig>& customConfig) {
  if (!CheckRoot()) {
    return;
  }
  const DialogConfig config = customConfig.value_or(defaultConfig);
  auto overlay = CreateOverlay(config);
  auto dialog = CreateDialog(config);
  if (!title.empty()) {
    dialog->Add(CreateTitleLabel(title, config));
  }
  // The placeholder is the field's text until the user edits it.
  auto field = std::make_shared<TextField>(placeholder);
  field->Style().SetMarginBottom(Length::Pixels(20));
  field->Style().SetHeight(Length::Pixels(30));
  field->Style().SetFontSize(static_cast<float>(config.messageFontSize));
  dialog->Add(field);
  dialog->Add(CreateInputButtonContainer(config, overlay, field, std::move(onConfirm),
                                         std::move(onCancel)));
  overlay->Add(dialog);
  root->Add(overlay);
  // Focused only after the field hangs under root, so the user can type at once.
  field->Focus();
  if (config.enableAnimation) {
    StartRoutine(ShowDialogAnimation(dialog, config));
  }
}

std::shared_ptr<Element> DialogManager::CreateOverlay(const DialogConfig& config) {
  auto overlay = std::make_shared<Element>();
  auto& style = overlay->Style();
  // Absolute with all four edges at 0, the overlay stretches over the whole of its parent.
  style.SetPosition(platform::PositionType::Absolute);
  style.SetTop(Length::Pixels(0));
  style.SetLeft(Length::Pixels(0));
  style.SetRight(Length::Pixels(0));
  style.SetBottom(Length::Pixels(0));
  style.SetBackgroundColor(config.overlayColor);
  if (config.closeOnOverlayClick) {
    // The overlay is taken from the event instead of being captured: a shared pointer to it inside
    // its own handler would keep it alive for good.
    overlay->RegisterCallback<platform::ClickEvent>([this](platform::ClickEvent& click) {
      // Only the dimmed area itself: clicks inside the box bubble up here too.
      if (click.Target() == click.CurrentTarget()) {
        Close(*click.CurrentTarget());
      }
    });
  }
  return overlay;
}

std::shared_ptr<Element> DialogManager::CreateDialog(const DialogConfig& config) {
  auto dialog = std::make_shared<Element>();
  auto& style = dialog->Style();
  style.SetPosition(platform::PositionType::Absolute);
  // Left and top put the box's corner at the centre of the overlay, and the translate pulls it
  // back by half its own size. In an overlay 400 wide, a box of 200 starts at 200, moves back 100
  // and covers 100 to 300.
  style.SetLeft(Length::Percent(50));
  style.SetTop(Length::Percent(50));
  style.SetTranslate(platform::StyleTranslate{Length::Percent(-50), Length::Percent(-50)});
  // The bounds win over the width: a widthPercent of 90 with the default maximum of 80 gives 80,
  // and one of 30 with the default minimum of 50 gives 50.
  style.SetWidth(Length::Percent(config.widthPercent));
  style.SetMaxWidth(Length::Percent(config.maxWidthPercent));
  style.SetMinWidth(Length::Percent(config.minWidthPercent));
  style.SetBackgroundColor(config.backgroundColor);
  style.SetBorderRadius(Length::Pixels(config.borderRadius));
  style.SetPadding(Length::Pixels(config.padding));
  return dialog;
}

std::shared_ptr<Label> DialogManager::CreateTitleLabel(const std::string& title,
                                                       const DialogConfig& config) {
  auto label = std::make_shared<Label>(title);
  auto& style = label->Style();
  style.SetFontSize(static_cast<float>(config.titleFontSize));
  style.SetColor(config.titleColor);
  style.SetFontStyle(config.titleFontStyle);
  style.SetMarginBottom(Length::Pixels(10));
  style.SetTextAlign(TextAnchor::MiddleCenter);
  return label;
}

std::shared_ptr<Label> DialogManager::CreateMessageLabel(const std::string& message,
                                                         const DialogConfig& config) {
  auto label = std::make_shared<Label>(message);
  auto& style = label->Style();
  style.SetFontSize(static_cast<float>(config.messageFontSize));
  style.SetColor(config.messageColor);
  // Lets a long message wrap inside the box instead of running on in one line.
  style.SetWhiteSpace(platform::WhiteSpace::Normal);
  style.SetMarginBottom(Length::Pixels(20));
  style.SetTextAlign(TextAnchor::MiddleCenter);
  return label;
}

namespace {

std::shared_ptr<Element> ButtonRow() {
  auto row = std::make_shared<Element>();
  row->Style().SetFlexDirection(platform::FlexDirection::Row);
  // Free space is shared around the buttons. Two buttons of 40 percent leave 20, which gives 5 at
  // each end and 10 between them; a single button ends up centred.
  row->Style().SetJustifyContent(platform::Justify::SpaceAround);
  return row;
}

}  // namespace

// The overlay is gone before the follow-up runs, so a follow-up that opens another dialog does not
// stack it on this one. An empty follow-up is accepted and the button then only closes.
DialogManager::Callback DialogManager::ClosingThen(const std::shared_ptr<Element>& overlay,
                                                   Callback then) {
  // Weak: the overlay holds the buttons, and through them these callbacks.
  return [this, weakOverlay = std::weak_ptr<Element>(overlay), then = std::move(then)] {
    if (auto o = weakOverlay.lock()) {
      Close(*o);
    }
    if (then) {
      then();
    }
  };
}

std::shared_ptr<Element> DialogManager::CreateButtonContainer(
    const DialogConfig& config, const std::shared_ptr<Element>& overlay, Callback onConfirm,
    Callback onCancel) {
  auto row = ButtonRow();
  // Cancel is added first and so stands before confirm. Without the button, onCancel is dropped
  // and never called.
  if (config.showCancelButton) {
    row->Add(CreateButton(config.cancelButtonText, config.cancelButtonColor, config,
                          ClosingThen(overlay, std::move(onCancel))));
  }
  row->Add(CreateButton(config.confirmButtonText, config.confirmButtonColor, config,
                        ClosingThen(overlay, std::move(onConfirm))));
  return row;
}

std::shared_ptr<Element> DialogManager::CreateInputButtonContainer(
    const DialogConfig& config, const std::shared_ptr<Element>& overlay,
    const std::shared_ptr<TextField>& inputField, TextCallback onConfirm, Callback onCancel) {
  auto row = ButtonRow();
  if (config.showCancelButton) {
    row->Add(CreateButton(config.cancelButtonText, config.cancelButtonColor, config,
                          ClosingThen(overlay, std::move(onCancel))));
  }
  // The follow-up given to ClosingThen is empty because onConfirm needs the text, so it is called
  // here, after the close.
  row->Add(CreateButton(config.confirmButtonText, config.confirmButtonColor, config,
                        [weakField = std::weak_ptr<TextField>(inputField),
                         onConfirm = std::move(onConfirm), close = ClosingThen(overlay, {})] {
                          // Read before closing: the field goes with the overlay.
                          auto field = weakField.lock();
                          // The text goes on unchecked: an untouched field yields its placeholder,
                          // a cleared one an empty string.
                          const std::string text = field ? field->Value() : std::string();
                          close();
                          if (onConfirm) {
                            onConfirm(text);
                          }
                        }));
  return row;
}

std::shared_ptr<Button> DialogManager::CreateButton(const std::string& text,
                                                    StyleColor backgroundColor,
                                                    const DialogConfig& config, Callback onClick) {
  auto button = std::make_shared<Button>(text);
  // An empty callback registers no handler; the button is then drawn but does nothing.
  if (onClick) {
    button->OnClicked(std::move(onClick));
  }
  auto& style = button->Style();
  style.SetWidth(Length::Percent(config.buttonWidthPercent));
  style.SetHeight(Length::Pixels(config.buttonHeight));
  style.SetBackgroundColor(backgroundColor);
  style.SetColor(config.buttonTextColor);
  // Corner radius, border and text size are the same for every button; the configuration decides
  // the size and colours.
  style.SetBorderRadius(Length::Pixels(4));
  style.SetBorderWidth(0);
  style.SetFontSize(8);
  style.SetTextAlign(TextAnchor::MiddleCenter);
  return button;
}

// Both parameters are taken by value because the routine runs on after the caller has returned.
// Holding the box also lets the animation finish on a detached element when the dialog is closed
// early.
platform::Routine DialogManager::ShowDialogAnimation(std::shared_ptr<Element> dialog,
                                                     DialogConfig config) {
  dialog->Style().SetOpacity(0);
  SetUniformScale(*dialog, kStartScale);
  platform::FrameTimer elapsed;
  while (!elapsed.Reached(config.animationDuration)) {
    // Time is added before progress is read, so the first step already moves away from the start
    // look.
    elapsed.AddFrame();
    // Clamped, so the last step never overshoots the shown look.
    const float p = elapsed.Progress(config.animationDuration);
    dialog->Style().SetOpacity(p);
    // Halfway, at 0.15 of 0.3 seconds, p is 0.5, which gives opacity 0.5 and scale 0.8 + 0.2 * 0.5
    // = 0.9.
    SetUniformScale(*dialog, kStartScale + (kShownScale - kStartScale) * p);
    co_await platform::NextFrame{};
  }
  // Sets the exact end look, also when the loop body never ran.
  dialog->Style().SetOpacity(1);
  SetUniformScale(*dialog, kShownScale);
}

// Holds the overlay for the whole delay, so the reference passed to Close is valid even if a
// button removed the overlay long before.
platform::Routine DialogManager::AutoCloseDialog(std::shared_ptr<Element> overlay, float delay) {
  co_await platform::Seconds{delay};
  Close(*overlay);
}

}  // namespace app
