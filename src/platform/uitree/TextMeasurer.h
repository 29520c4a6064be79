#pragma once

#include <string_view>

#include "platform/uitree/StyleEnums.h"

namespace platform {

struct TextMetricsStyle {
  float fontSize = 12;
  FontStyle fontStyle = FontStyle::Normal;
  float letterSpacing = 0;  // pixels added after each character
  bool wrap = true;         // break lines to fit the width
};

struct TextSize {
  float width = 0;
  float height = 0;
};

// Measures text for layout. Headless runs use a deterministic measurer; a window plugs in
// its font.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The size of `text` laid out in lines no wider than `maxWidth` (infinity: no limit) when it
  // wraps; line breaks in the text always break.
  virtual TextSize Measure(std::string_view text, const TextMetricsStyle& style,
                           float maxWidth) const = 0;
};

}  // namespace platform
