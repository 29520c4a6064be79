#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/uitree/UiRect.h"

namespace platform {

class Document;
class Element;
class TextField;

enum class UiActionResult { Done, NotFound, NotInDocument, Hidden, Disabled, WrongType };

// One row of a described tree.
struct ElementInfo {
  int depth = 0;
  std::string type;
  std::string name;
  std::vector<std::string> classes;
  std::optional<std::string> text;  // label, button and toggle text, text field value
  std::optional<bool> value;        // toggles
  bool visible = true;
  bool enabled = true;
  bool focused = false;
  std::vector<std::string> pseudo;  // pseudo-class names of the states it is in
  UiRect bound;
  std::vector<std::pair<std::string, std::string>> inlineStyle;  // CSS names and values
};

// Acting on elements as a user would, by element (what tests and the automation driver do) or
// at positions (a window's pointer). Actions by element refuse elements that are hidden
// (display none here or above, or visibility hidden) or disabled.
class UiInput {
 public:
  static std::string_view ResultText(UiActionResult result);

  // The first element of that name in the live documents, newest document first.
  static Element* Find(std::string_view name);
  template <class T>
  static T* Find(std::string_view name) {
    return dynamic_cast<T*>(Find(name));
  }

  // The first displayed element showing exactly `text` (buttons built in code have no names),
  // newest document first.
  static Element* FindByText(std::string_view text);

  // Pointer down and up on the element, as a finger: active while down, no hover after.
  static UiActionResult Tap(Element& element);
  // The pointer over the element: it and its ancestors are hovered, what was before is not.
  static UiActionResult Hover(Element& element);
  static UiActionResult Focus(Element& element);
  // A text field: focus in, the value set to `text` as the user typed it, focus out.
  static UiActionResult Type(Element& element, std::string_view text);
  // A key press to the focused element of the document that has focus (or the newest
  // document's root).
  static void PressKey(int keyCode, char32_t character = 0, bool shift = false);
  // The text field that has focus in the newest document holding a focus; null when none.
  static TextField* FocusedField();
  // A window's pointer at a position of the document it shows: moving sets what is hovered,
  // down makes what it lands on active (and focuses, and is half of a click), up ends it.
  static void PointerMove(Document& document, float x, float y);
  static void PointerDown(Document& document, float x, float y);
  static void PointerUp(Document& document, float x, float y);
  static void PointerLeave(Document& document);
  // What the element shows: a text element's text or value; null for other elements.
  static std::optional<std::string> Text(const Element& element);
  // `root` and everything below it, depth first.
  static std::vector<ElementInfo> Describe(Element& root);
  // Whether a person could act on the element now: in a document, shown and enabled.
  static UiActionResult CheckActionable(Element& element);
};

}  // namespace platform
