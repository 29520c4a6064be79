#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/paint/FontContext.h"
#include "platform/uitree/TextMeasurer.h"

namespace platform {

// Measures text with the fonts that paint it, so layout makes room for exactly what is drawn.
// Shaped sizes are kept by text, font and width: a list built again from the same texts (a
// rebuild, a history shown again) shapes nothing new. Used from the main thread only.
class PangoTextMeasurer : public TextMeasurer {
 public:
  explicit PangoTextMeasurer(std::shared_ptr<const FontContext> fonts = FontContext::Shared());

  TextSize Measure(std::string_view text, const TextMetricsStyle& style,
                   float maxWidth) const override;

  // The look a text element is set in for a content width (infinity: free).
  static TextLook LookFor(const TextMetricsStyle& style, float maxWidth);

  size_t CachedSizes() const { return sizes.size(); }

 private:
  // About 200 bytes each with its key; a bound past a long history's on-screen share.
  static constexpr size_t kMaxSizes = 8192;

  std::shared_ptr<const FontContext> fonts;
  mutable std::unordered_map<std::string, TextSize> sizes;
};

}  // namespace platform
