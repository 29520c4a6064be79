#pragma once

#include <memory>

#include "platform/paint/FontContext.h"
#include "platform/uitree/TextMeasurer.h"

namespace platform {

// Measures text with the fonts that paint it, so layout makes room for exactly what is drawn.
class PangoTextMeasurer : public TextMeasurer {
 public:
  explicit PangoTextMeasurer(std::shared_ptr<const FontContext> fonts = FontContext::Shared());

  TextSize Measure(std::string_view text, const TextMetricsStyle& style,
                   float maxWidth) const override;

  // The look a text element is set in for a content width (infinity: free).
  static TextLook LookFor(const TextMetricsStyle& style, float maxWidth);

 private:
  std::shared_ptr<const FontContext> fonts;
};

}  // namespace platform
