#pragma once

#include "platform/uitree/Element.h"

namespace app::element_look {

// What the main screen's sources do to an element that may be missing from the document.

inline void Show(platform::Element* element) {
  if (element != nullptr) {
    element->Style().SetDisplay(platform::DisplayStyle::Flex);
  }
}

inline void Hide(platform::Element* element) {
  if (element != nullptr) {
    element->Style().SetDisplay(platform::DisplayStyle::None);
  }
}

inline void SetSidePadding(platform::Element* element, float pixels) {
  if (element != nullptr) {
    element->Style().SetPaddingLeft(platform::Length::Pixels(pixels));
    element->Style().SetPaddingRight(platform::Length::Pixels(pixels));
  }
}

}  // namespace app::element_look
