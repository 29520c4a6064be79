/*
 * Routes each SDL event to the UI's input layer, the key state or the keyboard panel. Pointer
 * positions are turned into logical pixels and remembered, because the wheel picks its element at
 * the last one. Keys and text go by whichever field has the focus, and the field's value is then
 * mirrored into the panel so that an open keyboard holds the same text. FollowFocus works apart
 * from the events and keeps SDL's text input in step with the focus and the panel.
 */
#include "shell/window/WindowInput.h"

#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/os/Key.h"
#include "platform/os/KeyState.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UiInput.h"
#include "shell/window/KeyboardPanel.h"

namespace shell {

namespace {

// The key codes of the UI's key-down events (and of the key state) for a key of the window.
int KeyCodeOf(SDL_Keycode key) {
  // SDL numbers keys that have no character far above 127, so the ones needed here are mapped by
  // hand and the default lets only ASCII through. The A key gives 97 and Return 13, while F1 gives
  // 0, which Key ignores.
  switch (key) {
    case SDLK_KP_ENTER:
      return 271;
    case SDLK_UP:
      return 273;
    case SDLK_DOWN:
      return 274;
    case SDLK_RIGHT:
      return 275;
    case SDLK_LEFT:
      return 276;
    case SDLK_HOME:
      return platform::TextField::kHomeKey;
    case SDLK_END:
      return platform::TextField::kEndKey;
    default:
      return key >= 0 && key < 128 ? static_cast<int>(key) : 0;
  }
}

// A single-line field takes a pasted text as one line.
std::string OneLine(std::string text) {
  std::string line;
  for (const char c : text) {
    // A Windows line end becomes one space, not two: "a\r\nb" turns into "a b".
    if (c == '\n') {
      line += ' ';
    } else if (c != '\r') {
      line += c;
    }
  }
  return line;
}

constexpr float kWheelStep = 48;

}  // namespace

platform::Document* WindowInput::Target(float x, float y, platform::Document* top) const {
  // The bar lies over the top document, so it is asked first. Off the bar the result is null when
  // no document is shown.
  if (panel.Covers(x, y)) {
    return &panel.GetDocument();
  }
  return top;
}

void WindowInput::Handle(const SDL_Event& event, float scale, platform::Document* top) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      Pointer(event, scale, top);
      break;
    case SDL_MOUSEWHEEL:
      Wheel(event, top);
      break;
    case SDL_WINDOWEVENT:
      // No motion event follows once the pointer is outside, so the hover has to be ended here.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && top != nullptr) {
        platform::UiInput::PointerLeave(*top);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(event, top);
      break;
    case SDL_TEXTINPUT:
      Text(event.text.text);
      break;
    default:
      break;
  }
}

void WindowInput::Pointer(const SDL_Event& event, float scale, platform::Document* top) {
  if (event.type == SDL_MOUSEMOTION) {
    pointerX = static_cast<float>(event.motion.x) / scale;
    pointerY = static_cast<float>(event.motion.y) / scale;
  } else {
    // Other buttons do nothing and leave the remembered position as it was.
    if (event.button.button != SDL_BUTTON_LEFT) {
      return;
    }
    // With a scale of 2, a click at window x 300 lands on logical x 150.
    pointerX = static_cast<float>(event.button.x) / scale;
    pointerY = static_cast<float>(event.button.y) / scale;
  }
  // An overlay over the whole screen takes every touch, as on the phone.
  if (platform::Canvas::IsTouchBlocked()) {
    // The position is already stored by now, so the wheel picks at the right place once the
    // overlay has gone.
    return;
  }
  platform::Document* target = Target(pointerX, pointerY, top);
  if (target == nullptr) {
    return;
  }
  switch (event.type) {
    case SDL_MOUSEMOTION:
      platform::UiInput::PointerMove(*target, pointerX, pointerY);
      ShowCursorOver(target->Pick(pointerX, pointerY));
      break;
    case SDL_MOUSEBUTTONDOWN:
      platform::UiInput::PointerDown(*target, pointerX, pointerY);
      break;
    default:
      platform::UiInput::PointerUp(*target, pointerX, pointerY);
      break;
  }
}

void WindowInput::ShowCursorOver(platform::Element* element) {
  platform::Cursor shape = platform::Cursor::Default;
  if (element != nullptr) {
    shape = element->ResolvedStyle().cursor;
    if (shape == platform::Cursor::Auto) {
      // Left to the kind of element: text to edit, or something to press.
      const std::string_view type = element->TypeName();
      shape = type == "TextField"                    ? platform::Cursor::Text
              : type == "Button" || type == "Toggle" ? platform::Cursor::Pointer
                                                     : platform::Cursor::Default;
    }
  }
  // Motion events come in quick succession, and SDL is told only when the shape differs from the
  // last one.
  if (shape == shownCursor) {
    return;
  }
  shownCursor = shape;
  const SDL_SystemCursor system = shape == platform::Cursor::Text      ? SDL_SYSTEM_CURSOR_IBEAM
                                  : shape == platform::Cursor::Pointer ? SDL_SYSTEM_CURSOR_HAND
                                                                       : SDL_SYSTEM_CURSOR_ARROW;
  // A reference to the slot, so that a cursor made below is kept for the next time and freed by
  // the destructor. If SDL cannot make one, the slot stays null and the pointer keeps its present
  // look.
  SDL_Cursor*& cursor = cursors[static_cast<int>(system)];
  if (cursor == nullptr) {
    cursor = SDL_CreateSystemCursor(system);
  }
  if (cursor != nullptr) {
    SDL_SetCursor(cursor);
  }
}

WindowInput::~WindowInput() {
  for (SDL_Cursor* cursor : cursors) {
    if (cursor != nullptr) {
      SDL_FreeCursor(cursor);
    }
  }
}

void WindowInput::Wheel(const SDL_Event& event, platform::Document* top) {
  if (top == nullptr || platform::Canvas::IsTouchBlocked()) {
    return;
  }
  // Climbs from the element under the pointer to the nearest scroll view, which takes the whole
  // step. An outer scroll view does not move, even when the inner one is at its end.
  for (platform::Element* e = top->Pick(pointerX, pointerY); e != nullptr; e = e->Parent()) {
    if (auto* scroll = dynamic_cast<platform::ScrollView*>(e)) {
      platform::Scroller& scroller = scroll->VerticalScroller();
      // SDL counts a wheel turn away from the user as positive, which has to lower the value: with
      // y at 1, a value of 100 is set to 52.
      scroller.SetValue(scroller.Value() - static_cast<float>(event.wheel.y) * kWheelStep);
      return;
    }
  }
}

void WindowInput::Text(const char* text) {
  // Each event on its own and in order, into the field that has the focus in whichever
  // document holds it (the top one may be a toast or an overlay). The open keyboard shows the
  // field's text, as the phone's does: what it sends is the field's text.
  if (platform::TextField* field = platform::UiInput::FocusedField()) {
    field->Insert(text);
    panel.Mirror(field->Value());
  } else {
    // With no keyboard open either, Type returns false and the text is dropped.
    panel.Type(text);
  }
}

void WindowInput::Key(const SDL_Event& event, platform::Document* top) {
  const SDL_Keycode sym = event.key.keysym.sym;
  const int code = KeyCodeOf(sym);
  if (code == 0) {
    return;
  }
  const auto key = static_cast<platform::Key>(code);
  if (event.type == SDL_KEYUP) {
    keys.Release(key);
    return;
  }
  // A held key is pressed once in the key state, but its repeats still run on below, so holding an
  // arrow keeps acting on the field.
  if (event.key.repeat == 0) {
    keys.Press(key);
  }
  const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
  platform::TextField* field = platform::UiInput::FocusedField();
  // Edit returns false for Ctrl with a key it does not know, which then goes on below like a plain
  // key.
  if ((event.key.keysym.mod & KMOD_CTRL) != 0 && field != nullptr && Edit(sym, *field)) {
    panel.Mirror(field->Value());
    return;
  }
  // The field's own document comes before the top one, since the focus may be in another. If the
  // focus cannot move, Tab goes on as an ordinary key.
  if (sym == SDLK_TAB) {
    platform::Document* document = field != nullptr ? field->GetDocument() : top;
    if (document != nullptr && document->FocusNextField(shift)) {
      return;
    }
  }
  // Without a field Backspace can only mean the open keyboard, and it ends here even when none is
  // open.
  if (sym == SDLK_BACKSPACE && field == nullptr) {
    panel.Backspace();
    return;
  }
  // Cancel is true only if a keyboard was open; otherwise Escape reaches the UI.
  if (sym == SDLK_ESCAPE && panel.Cancel()) {
    return;
  }
  // Return and keypad Enter are key-down events like any other: they never send by themselves.
  platform::UiInput::PressKey(code, code == 13 || code == 271 ? U'\n' : 0, shift);
  if (field != nullptr) {
    panel.Mirror(field->Value());
  }
}

bool WindowInput::Edit(SDL_Keycode sym, platform::TextField& field) {
  switch (sym) {
    case SDLK_a:
      field.SelectAll();
      return true;
    case SDLK_c:
    case SDLK_x: {
      const std::string selected = field.SelectedText();
      if (!selected.empty()) {
        SDL_SetClipboardText(selected.c_str());
        if (sym == SDLK_x) {
          // Cutting relies on Insert putting its text in place of the selection: inserting nothing
          // removes it.
          field.Insert({});
        }
      }
      // True even with nothing selected, so the key is not passed on to the UI as a plain one.
      return true;
    }
    case SDLK_v: {
      if (char* pasted = SDL_GetClipboardText()) {
        // SDL hands over a buffer that the caller must release with SDL_free, so the text is
        // copied first.
        const std::string text = pasted;
        SDL_free(pasted);
        field.Insert(field.Multiline() ? text : OneLine(text));
      }
      return true;
    }
    default:
      return false;
  }
}

void WindowInput::FollowFocus(platform::Document* top, float scale) {
  (void)top;
  platform::TextField* field = platform::UiInput::FocusedField();
  if (field != nullptr) {
    panel.Mirror(field->Value());
  }
  // A keyboard opened without any focused field needs typed text too.
  const bool wanted = field != nullptr || panel.Shown();
  if (wanted && !textInput) {
    SDL_StartTextInput();
  } else if (!wanted && textInput) {
    SDL_StopTextInput();
  }
  textInput = wanted;
  if (field != nullptr) {
    const platform::UiRect r = field->WorldBound();
    // Back from logical pixels to window coordinates, the reverse of what Pointer does.
    SDL_Rect at{static_cast<int>(r.x * scale), static_cast<int>(r.y * scale),
                static_cast<int>(r.width * scale), static_cast<int>(r.height * scale)};
    // Told only when it moves: each telling is a round trip to the input method.
    if (at.x != inputRect.x || at.y != inputRect.y || at.w != inputRect.w || at.h != inputRect.h) {
      inputRect = at;
      SDL_SetTextInputRect(&at);
    }
  }
}

}  // namespace shell
