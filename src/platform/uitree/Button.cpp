/*
 * Runs a button's added handlers in order on each click, through one callback that both
 * constructors register.
 */
#include "platform/uitree/Button.h"

#include "platform/uitree/ClickEvent.h"

namespace platform {

Button::Button() {
  RegisterClick();
}

Button::Button(std::string text) : TextElement(std::move(text)) {
  RegisterClick();
}

void Button::RegisterClick() {
  SetFocusable(true);
  // Registered once here, so handlers added later need no callback of their own.
  RegisterCallback<ClickEvent>([this](ClickEvent&) {
    // Handlers may add handlers.
    const auto handlers = clickedHandlers;
    for (const auto& handler : handlers) {
      handler();
    }
  });
}

void Button::OnClicked(std::function<void()> handler) {
  clickedHandlers.push_back(std::move(handler));
}

}  // namespace platform
