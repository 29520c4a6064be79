#pragma once

#include <SDL.h>

#include <array>

#include "platform/uitree/StyleEnums.h"

namespace platform {
class Document;
class Element;
class KeyState;
class TextField;
}  // namespace platform

namespace shell {

class KeyboardPanel;

// Turns the window's mouse and keyboard into the app's input, through the same layer the
// automation driver uses: the pointer hovers, presses and taps the topmost document (or the
// keyboard panel, where it is shown), nothing while an overlay takes every touch (a scene
// transition); keys go to the focused element and to the key state (the developer keys), with
// a field's editing keys (arrows, Home, End, Ctrl+A/C/X/V, Tab between fields); typed text to
// the focused text field (which the open keyboard shows), or to the open keyboard alone. The
// pointer's shape follows the cursor style of what it is over.
class WindowInput {
 public:
  WindowInput(KeyboardPanel& panel, platform::KeyState& keys) : panel(panel), keys(keys) {}
  ~WindowInput();
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;

  // `scale`: window coordinates per logical pixel. `top`: the document the pointer acts on
  // (null: none is shown).
  void Handle(const SDL_Event& event, float scale, platform::Document* top);
  // Starts or stops the system's text input (and its input method) as a text field gains or
  // loses focus, and places the input method's window at the field.
  void FollowFocus(platform::Document* top, float scale);

 private:
  platform::Document* Target(float x, float y, platform::Document* top) const;
  void Pointer(const SDL_Event& event, float scale, platform::Document* top);
  void Key(const SDL_Event& event, platform::Document* top);
  void Text(const char* text);
  // Ctrl with a key in a field: select all, copy, cut, paste (the system clipboard). False for
  // other keys.
  bool Edit(SDL_Keycode sym, platform::TextField& field);
  void Wheel(const SDL_Event& event, platform::Document* top);
  // The pointer's shape from the element's cursor style (auto: by the kind of element).
  void ShowCursorOver(platform::Element* element);

  KeyboardPanel& panel;
  platform::KeyState& keys;
  float pointerX = 0;
  float pointerY = 0;
  bool textInput = false;
  SDL_Rect inputRect{0, 0, 0, 0};
  platform::Cursor shownCursor = platform::Cursor::Default;
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors{};
};

}  // namespace shell
