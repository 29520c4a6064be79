/*
 * Builds a small UI document with a bar at the bottom and ties it to at most one active keyboard
 * handle. Follow picks the handle up or drops it, typing rewrites the handle's text, and Finish
 * closes it. Whether the bar counts as shown depends on the handle alone, and the label is a mere
 * copy of its text, so every change here to either ends in ShowText.
 */
#include "shell/window/KeyboardPanel.h"

#include <string>

#include "platform/os/KeyboardHandle.h"
#include "platform/os/OnScreenKeyboard.h"
#include "platform/text/Utf8.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/StyleSheet.h"

namespace shell {

namespace {

// The 56px height has to stay equal to kHeight, which Covers uses to tell whether a point is on
// the bar.
constexpr const char* kSheet = R"(
.keyboard-panel {
  position: absolute; left: 0; right: 0; bottom: 0; height: 56px;
  flex-direction: row; align-items: center;
  padding-left: 12px; padding-right: 8px;
  background-color: #F2F2F4; border-top-width: 1px; border-top-color: #D8D8DC;
}
.keyboard-panel__text {
  width: 0; flex-grow: 1; flex-shrink: 1; font-size: 15px; color: #1E1E22;
  white-space: nowrap; text-overflow: ellipsis; overflow: hidden;
}
.keyboard-panel__done {
  width: 72px; height: 40px; border-radius: 8px; margin-left: 8px; flex-shrink: 0;
  white-space: nowrap;
  background-color: #4A7BF7; color: #FFFFFF; font-size: 15px; text-align: middle-center;
}
.keyboard-panel__done:active { background-color: #3A63CC; }
)";

}  // namespace

KeyboardPanel::KeyboardPanel() : document(std::make_unique<platform::Document>()) {
  document->AddStyleSheet(platform::StyleSheet::Parse(kSheet, "keyboard panel"));
  auto bar = std::make_shared<platform::Element>("keyboard-panel");
  bar->AddClass("keyboard-panel");
  text = bar->Add(std::make_shared<platform::Label>());
  text->AddClass("keyboard-panel__text");
  done = bar->Add(std::make_shared<platform::Button>("完成"));
  done->SetName(kDoneName);
  done->AddClass("keyboard-panel__done");
  done->OnClicked([this] { Finish(true); });
  document->Root().Add(bar);
  // The root itself is never picked, so a point off the bar finds no element in this document.
  document->Root().SetPickingMode(platform::PickingMode::Ignore);
}

KeyboardPanel::~KeyboardPanel() = default;

void KeyboardPanel::Follow(platform::OnScreenKeyboard& keyboard) {
  auto current = keyboard.Current();
  // A keyboard that is still the latest but no longer active counts as none, which takes the bar
  // down.
  if (current == nullptr || !current->Active()) {
    current = nullptr;
  }
  if (current != handle) {
    handle = std::move(current);
    ShowText();
  }
}

bool KeyboardPanel::Covers(float x, float y) const {
  (void)x;
  // The bar spans the full width, so only y matters: in a document 780 high it starts at 724.
  return Shown() && y >= document->Height() - kHeight;
}

bool KeyboardPanel::Type(std::string_view typed) {
  if (!Shown()) {
    return false;
  }
  handle->SetText(handle->Text() + std::string(typed));
  ShowText();
  return true;
}

void KeyboardPanel::Mirror(const std::string& fieldText) {
  if (Shown() && handle->Text() != fieldText) {
    handle->SetText(fieldText);
    ShowText();
  }
}

bool KeyboardPanel::Backspace() {
  if (!Shown()) {
    return false;
  }
  handle->SetText(platform::Utf8::WithoutLast(handle->Text()));
  ShowText();
  return true;
}

bool KeyboardPanel::Cancel() {
  if (!Shown()) {
    return false;
  }
  Finish(false);
  return true;
}

void KeyboardPanel::Finish(bool isDone) {
  if (!Shown()) {
    return;
  }
  handle->Finish(isDone ? platform::KeyboardHandle::Status::Done
                        : platform::KeyboardHandle::Status::Canceled);
  // Dropped at once, so Shown is false before the next Follow and a second Finish does nothing.
  handle = nullptr;
  ShowText();
}

void KeyboardPanel::ShowText() {
  text->SetText(handle != nullptr ? handle->Text() : std::string());
}

}  // namespace shell
