#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Button;
class Document;
class KeyboardHandle;
class Label;
class OnScreenKeyboard;
struct UiRect;
}  // namespace platform

namespace shell {

// The phone's on-screen keyboard in the window: a bar at the bottom while the app's latest
// keyboard is open, showing what was typed into it and a done key ("完成"). The done key finishes
// the keyboard (which is what sends, as on the phone); Return does not; Escape cancels it.
class KeyboardPanel {
 public:
  static constexpr const char* kDoneName = "keyboard-panel__done";
  static constexpr float kHeight = 56;

  KeyboardPanel();
  ~KeyboardPanel();
  KeyboardPanel(const KeyboardPanel&) = delete;
  KeyboardPanel& operator=(const KeyboardPanel&) = delete;

  // Shows the panel while the keyboard's latest opening is active, with its text.
  void Follow(platform::OnScreenKeyboard& keyboard);
  bool Shown() const { return handle != nullptr; }
  platform::Document& GetDocument() { return *document; }
  // Whether a screen point (logical pixels) is on the bar.
  bool Covers(float x, float y) const;

  // Typing while the panel is shown goes into the keyboard; false when it is not shown.
  bool Type(std::string_view text);
  bool Backspace();
  // While a field is being edited the keyboard holds the field's text.
  void Mirror(const std::string& fieldText);
  bool Cancel();

 private:
  void Finish(bool done);
  void ShowText();

  std::unique_ptr<platform::Document> document;
  std::shared_ptr<platform::Label> text;
  std::shared_ptr<platform::Button> done;
  std::shared_ptr<platform::KeyboardHandle> handle;
};

}  // namespace shell
