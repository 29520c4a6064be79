#pragma once

namespace platform {

class Element;

// The one focused element of a document, which is in the focus pseudo-state. Moving focus sends
// focus-out to the old element before focus-in to the new one; each names the other as its
// related target.
class FocusController {
 public:
  Element* Focused() const { return focused; }
  void SetFocus(Element* element);
  // Forgets the focused element without events (it left the document).
  void Drop(Element& element);

 private:
  void Assign(Element* element);

  Element* focused = nullptr;
  int changeSerial = 0;
};

}  // namespace platform
