#pragma once

#include <functional>
#include <vector>

#include "platform/uitree/TextElement.h"

namespace platform {

// A text that answers clicks. Disabled, it receives no pointer events at all.
class Button : public TextElement {
 public:
  Button();
  explicit Button(std::string text);
  std::string_view TypeName() const override { return "Button"; }

  // Runs on every click of the button (or of an element inside it), before the bubbling
  // callbacks registered on the button itself.
  void OnClicked(std::function<void()> handler);

 private:
  void RegisterClick();

  std::vector<std::function<void()>> clickedHandlers;
};

}  // namespace platform
