/*
 * Measures a text by laying it out with Pango and reading back the logical size, keeping results
 * by text and look. LookFor turns a style and an offered width into that look, so different
 * wrapping widths get entries of their own.
 */
#include "platform/paint/PangoTextMeasurer.h"

#include <cmath>

#include <pango/pangocairo.h>

#include "platform/paint/TextLookKey.h"

namespace platform {

PangoTextMeasurer::PangoTextMeasurer(std::shared_ptr<const FontContext> fonts)
    : fonts(std::move(fonts)) {}

TextLook PangoTextMeasurer::LookFor(const TextMetricsStyle& style, float maxWidth) {
  TextLook look;
  look.fontSize = style.fontSize;
  look.fontStyle = style.fontStyle;
  look.letterSpacing = style.letterSpacing;
  // An infinite width turns wrapping off, and the width then becomes -1, so a text that does not
  // wrap has one entry whatever width is offered.
  look.wrap = style.wrap && std::isfinite(maxWidth);
  look.width = look.wrap ? std::max(0.0f, maxWidth) : -1;
  return look;
}

TextSize PangoTextMeasurer::Measure(std::string_view text, const TextMetricsStyle& style,
                                    float maxWidth) const {
  const TextLook look = LookFor(style, maxWidth);
  std::string key = TextLookKey(text, look);
  if (const auto it = sizes.find(key); it != sizes.end()) {
    return it->second;
  }
  PangoLayout* layout = fonts->MakeLayout(text, look);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  const TextSize size{static_cast<float>(logical.width) / PANGO_SCALE,
                      static_cast<float>(logical.height) / PANGO_SCALE};
  if (sizes.size() >= kMaxSizes) {
    sizes.clear();  // cheaper than tracking use; what is on screen comes back in a frame
  }
  sizes.emplace(std::move(key), size);
  return size;
}

}  // namespace platform
