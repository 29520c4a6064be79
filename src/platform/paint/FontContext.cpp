/*
 * Sets up one Pango font map and context whose text measures do not snap to whole pixels, and
 * builds layouts from them. MakeLayout applies text, font, spacing, width and alignment in turn to
 * a new layout. Shared hands out a single context for the whole program, created at first use.
 */
#include "platform/paint/FontContext.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

namespace platform {

namespace {

int PangoUnits(float pixels) {
  // Pango counts in 1/PANGO_SCALE of a pixel, so 1.5 pixels become 1536 units.
  return static_cast<int>(std::lround(pixels * PANGO_SCALE));
}

}  // namespace

FontContext::FontContext() {
  fontMap = pango_cairo_font_map_new();
  // One logical pixel is one point at 72 dpi, so font sizes are pixels.
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72.0);
  context = pango_font_map_create_context(fontMap);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting would fit glyphs and their advances to the pixel grid, so text widths would no longer
  // scale evenly with the font size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // Pango rounds glyph positions to whole units by default, which would undo the fractional
  // advances kept above.
  pango_context_set_round_glyph_positions(context, FALSE);
}

FontContext::~FontContext() {
  g_object_unref(context);
  g_object_unref(fontMap);
}

std::shared_ptr<FontContext> FontContext::Shared() {
  static const std::shared_ptr<FontContext> shared = std::make_shared<FontContext>();
  return shared;
}

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* FontContext::MakeLayout(std::string_view text, const TextLook& look) const {
  PangoLayout* layout = pango_layout_new(context);
  // The length is passed because a string_view need not end in a null byte.
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

  PangoFontDescription* font = pango_font_description_new();
  // The static variant keeps the pointer instead of copying the name, so kFamily must outlive the
  // description.
  pango_font_description_set_family_static(font, kFamily);
  pango_font_description_set_absolute_size(font, look.fontSize * PANGO_SCALE);
  const bool bold = look.fontStyle == FontStyle::Bold || look.fontStyle == FontStyle::BoldAndItalic;
  const bool italic =
      look.fontStyle == FontStyle::Italic || look.fontStyle == FontStyle::BoldAndItalic;
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, font);
  // The layout has made its own copy, so the description can go.
  pango_font_description_free(font);

  if (look.letterSpacing != 0) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes,
                           pango_attr_letter_spacing_new(PangoUnits(look.letterSpacing)));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }

  // With a negative width, or neither wrap nor ellipsis, no width is set and lines run as long as
  // their text.
  if (look.width >= 0 && (look.wrap || look.ellipsis)) {
    // Deciding where to break, Pango counts the spacing after a line's last character, which
    // the line's width leaves out: without it, a line exactly as wide as its text would break.
    const float spacing = look.wrap ? std::max(0.0f, look.letterSpacing) : 0.0f;
    // When wrapping at width 100 with spacing 2, the limit is 102 pixels, or 104448 units.
    // Negative spacing does not narrow it.
    pango_layout_set_width(layout, PangoUnits(look.width + spacing));
  }
  // Word-then-character breaking keeps closing punctuation ("，。？！") off the start of a line.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  // Wrapping wins when both are asked for. Single-paragraph mode keeps line breaks in the text
  // from starting further lines.
  if (look.ellipsis && !look.wrap) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
  }
  switch (look.align) {
    case TextAlign::Left:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      break;
    case TextAlign::Center:
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
      break;
    case TextAlign::Right:
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
      break;
  }
  return layout;
}

}  // namespace platform
