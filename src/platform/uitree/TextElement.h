#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/uitree/Element.h"
#include "platform/uitree/TextMeasurer.h"

namespace platform {

// An element that shows a text: its content size is the text's.
class TextElement : public Element {
 public:
  TextElement() = default;
  explicit TextElement(std::string text)
      : text(std::move(text)), codePoints(CountCodePoints(this->text)) {}

  std::string_view TypeName() const override { return "TextElement"; }
  TextElement* AsTextElement() override { return this; }

  const std::string& Text() const { return text; }
  // Kept with the text: a long list's estimates would otherwise read every text twice a pass.
  size_t CodePoints() const { return codePoints; }
  virtual void SetText(std::string value);

  // Whether the text breaks into lines to fit (white-space normal), given the resolved style.
  virtual bool Wraps(const ComputedStyle& style) const {
    return style.whiteSpace == WhiteSpace::Normal;
  }
  // The text's size for a content width, cached for the last two widths asked.
  TextSize MeasureText(const TextMeasurer& measurer, const ComputedStyle& style, float maxWidth);
  // Drops the cached sizes (the measurer changed) and asks for a new layout.
  void ForgetMeasures();

 protected:
  // Sets the shown text without the virtual hooks (controls keep their value here).
  void StoreText(std::string value);

 private:
  struct Measured {
    float maxWidth = -1;
    TextMetricsStyle style;
    TextSize size;
    bool valid = false;
  };
  static size_t CountCodePoints(std::string_view value);

  std::string text;
  size_t codePoints = 0;
  Measured measured[2];
  int nextSlot = 0;
};

}  // namespace platform
