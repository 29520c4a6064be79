#pragma once

#include <compare>
#include <string>

#include "platform/uitree/StyleEnums.h"

namespace platform {

enum class TextAlign : uint8_t { Left, Center, Right };

// How a text is set: font, spacing, line breaking and alignment within its width.
struct TextLook {
  float fontSize = 12;
  FontStyle fontStyle = FontStyle::Normal;
  float letterSpacing = 0;  // pixels after each character
  // Lines break to fit `width` when wrapping; a single line is cut with an ellipsis at `width`
  // when `ellipsis` is set. Otherwise the width is free.
  bool wrap = false;
  bool ellipsis = false;
  float width = -1;
  TextAlign align = TextAlign::Left;

  friend bool operator==(const TextLook&, const TextLook&) = default;
};

}  // namespace platform
