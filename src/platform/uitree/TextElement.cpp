/*
 * Stores an element's text and caches its measured size. Storing a different text recounts its
 * characters, empties both cache slots and marks layout dirty. MeasureText then answers from a
 * slot whose width and text metrics match, or asks the measurer and fills a slot.
 */
#include "platform/uitree/TextElement.h"

#include <cmath>

namespace platform {

void TextElement::SetText(std::string value) {
  StoreText(std::move(value));
}

void TextElement::StoreText(std::string value) {
  if (std::string_view(value) == std::string_view(text)) {
    return;
  }
  text.swap(value);
  codePoints = CountCodePoints(text);
  measured[0].valid = measured[1].valid = false;
  MarkLayoutDirty();
}

size_t TextElement::CountCodePoints(std::string_view value) {
  size_t n = 0;
  for (const char c : value) {
    // Counts bytes that don't continue a UTF-8 sequence: "✓" is E2 9C 93, so only E2 counts and
    // the result is 1.
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return n;
}

void TextElement::ForgetMeasures() {
  measured[0].valid = measured[1].valid = false;
  MarkLayoutDirty();
}

TextSize TextElement::MeasureText(const TextMeasurer& measurer, const ComputedStyle& style,
                                  float maxWidth) {
  TextMetricsStyle metrics{style.fontSize, style.fontStyle, style.LetterSpacingPixels(),
                           Wraps(style)};
  if (!metrics.wrap) {
    // Width can't change unwrapped text, so every requested width shares one cache entry.
    maxWidth = INFINITY;
  }
  for (const Measured& m : measured) {
    if (m.valid && m.maxWidth == maxWidth && m.style.fontSize == metrics.fontSize &&
        m.style.fontStyle == metrics.fontStyle && m.style.letterSpacing == metrics.letterSpacing &&
        m.style.wrap == metrics.wrap) {
      return m.size;
    }
  }
  // Text that fits unwrapped is laid out unwrapped.
  if (metrics.wrap) {
    // An unlimited measurement 80 wide also answers a request for 100.
    for (const Measured& m : measured) {
      if (m.valid && std::isinf(m.maxWidth) && m.size.width <= maxWidth &&
          m.style.fontSize == metrics.fontSize && m.style.fontStyle == metrics.fontStyle &&
          m.style.letterSpacing == metrics.letterSpacing && m.style.wrap) {
        return m.size;
      }
    }
  }
  // The slots are overwritten in turn, so alternating between two widths keeps hitting the cache.
  Measured& slot = measured[nextSlot];
  nextSlot = 1 - nextSlot;
  slot.maxWidth = maxWidth;
  slot.style = metrics;
  slot.size = measurer.Measure(text, metrics, maxWidth);
  slot.valid = true;
  return slot.size;
}

}  // namespace platform
