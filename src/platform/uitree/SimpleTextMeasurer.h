#pragma once

#include "platform/uitree/TextMeasurer.h"

namespace platform {

// Deterministic metrics for headless runs: an ASCII or other narrow character advances half
// the font size, a wide (CJK, full-width, emoji) one the full font size; every line is 1.25
// times the font size high. Lines wrap at spaces, and between wide characters; a word longer
// than the line breaks between characters. Empty text is one line high.
class SimpleTextMeasurer : public TextMeasurer {
 public:
  static constexpr float kNarrowAdvance = 0.5f;
  static constexpr float kWideAdvance = 1.0f;
  static constexpr float kLineHeight = 1.25f;

  TextSize Measure(std::string_view text, const TextMetricsStyle& style,
                   float maxWidth) const override;

  static bool IsWide(char32_t c) {
    if (c < 0x1100) {
      return false;
    }
    if (c >= 0x4E00 && c <= 0x9FFF) {
      return true;  // the common CJK ideographs, checked first
    }
    return IsWideRare(c);
  }

 private:
  static bool IsWideRare(char32_t codePoint);
};

}  // namespace platform
