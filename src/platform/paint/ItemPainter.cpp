/*
 * Draws one display item at a time with Cairo. Paint wraps each item in a save and restore, sets
 * the clip in the caller's coordinates, applies the item's matrix and picks a routine by kind. The
 * routines therefore work in the item's own box with its corner at (0, 0), and may leave the clip,
 * scale, source or operator changed. Text layouts and background images come from caches handed in
 * by the caller, while pictures are converted anew on each paint.
 */
#include "platform/paint/ItemPainter.h"

#include <algorithm>
#include <cmath>

#include <pango/pangocairo.h>

#include "platform/graphics/ArgbImage.h"
#include "platform/graphics/YuvShader.h"
#include "platform/paint/ImageCache.h"
#include "platform/paint/TextLayoutCache.h"
#include "platform/uitree/ComputedStyle.h"

namespace platform {

namespace {

// A rounded rectangle inset from the item's box by a width per side; radii shrink with it.
void RoundedPath(cairo_t* cr, double x, double y, double w, double h,
                 const std::array<float, 4>& radius, const std::array<float, 4>& inset) {
  const double l = x + inset[kLeft];
  const double t = y + inset[kTop];
  const double r = x + w - inset[kRight];
  const double b = y + h - inset[kBottom];
  // Insets that use up the box add no path. A border ring then has only its outer outline and
  // fills solid, as in a box 10 wide with borders of 5 left and right.
  if (r <= l || b <= t) {
    return;
  }
  // The wider of the two adjoining insets is taken off the radius, down to a square corner at 0:
  // radius 8 between borders of 2 and 3 leaves 5.
  const auto corner = [&](int c, float horizontal, float vertical) {
    return std::max(0.0, radius[c] - static_cast<double>(std::max(horizontal, vertical)));
  };
  const double tl = corner(kTopLeft, inset[kLeft], inset[kTop]);
  const double tr = corner(kTopRight, inset[kRight], inset[kTop]);
  const double br = corner(kBottomRight, inset[kRight], inset[kBottom]);
  const double bl = corner(kBottomLeft, inset[kLeft], inset[kBottom]);
  // Starts apart from any path already there, so that no line joins the two outlines of a border
  // ring. Cairo itself draws the straight sides, as each arc is connected to the end of the one
  // before.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r - tr, t + tr, tr, -M_PI / 2, 0);
  cairo_arc(cr, r - br, b - br, br, 0, M_PI / 2);
  cairo_arc(cr, l + bl, b - bl, bl, M_PI / 2, M_PI);
  cairo_arc(cr, l + tl, t + tl, tl, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

constexpr std::array<float, 4> kNoInset{};

}  // namespace

// The colour's alpha is straight, not premultiplied, and the item's opacity scales it: 0.5 at
// opacity 0.5 paints at 0.25.
void ItemPainter::SetColor(const StyleColor& color, float opacity) {
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * opacity);
}

void ItemPainter::Paint(const DisplayItem& item) {
  cairo_save(cr);
  // The clip is a screen rectangle, so it has to be set before the item's matrix changes the
  // coordinates.
  if (item.clipped) {
    cairo_rectangle(cr, item.clip.x, item.clip.y, item.clip.width, item.clip.height);
    cairo_clip(cr);
  }
  cairo_matrix_t m{item.matrix.xx, item.matrix.yx, item.matrix.xy,
                   item.matrix.yy, item.matrix.x0, item.matrix.y0};
  // Multiplies onto the matrix already set, which keeps the caller's density scale in force.
  cairo_transform(cr, &m);
  switch (item.kind) {
    case DisplayItem::Kind::Clear:
      // Replaces the pixels, alpha included. Blending would let the previous frame show through a
      // translucent clear colour.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      SetColor(item.background, 1);
      cairo_paint(cr);
      break;
    case DisplayItem::Kind::Box:
      PaintBox(item);
      break;
    case DisplayItem::Kind::Text:
      PaintText(item);
      break;
    case DisplayItem::Kind::Caret:
      SetColor(item.color, item.opacity);
      cairo_rectangle(cr, 0, 0, item.width, item.height);
      cairo_fill(cr);
      break;
    case DisplayItem::Kind::Figure:
      PaintFigure(item);
      break;
    case DisplayItem::Kind::Glow:
      PaintGlow(item);
      break;
    case DisplayItem::Kind::Surface:
      // A component draws there itself, after the paint.
      break;
    case DisplayItem::Kind::Picture:
      PaintPicture(item);
      break;
    case DisplayItem::Kind::Backdrop:
      // The GPU clears with the colour; the painted frame lies over it.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      break;
    case DisplayItem::Kind::GpuPicture:
      // The GPU draws the picture under the painted frame: its box is left clear.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_rectangle(cr, 0, 0, item.width, item.height);
      cairo_fill(cr);
      break;
  }
  cairo_restore(cr);
}

// The background fills the box out to its outer edge, under the borders, so a translucent border
// shows it through. The image comes between the two.
void ItemPainter::PaintBox(const DisplayItem& item) {
  if (item.background.a > 0) {
    RoundedPath(cr, 0, 0, item.width, item.height, item.radius, kNoInset);
    SetColor(item.background, item.opacity);
    cairo_fill(cr);
  }
  if (!item.image.empty()) {
    PaintImage(item);
  }
  PaintBorders(item);
}

void ItemPainter::PaintBorders(const DisplayItem& item) {
  const auto& w = item.borderWidth;
  if (w[0] <= 0 && w[1] <= 0 && w[2] <= 0 && w[3] <= 0) {
    return;
  }
  // With the even-odd rule the area inside both outlines counts as outside, which leaves just the
  // band between them.
  const auto ring = [&] {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedPath(cr, 0, 0, item.width, item.height, item.radius, kNoInset);
    RoundedPath(cr, 0, 0, item.width, item.height, item.radius, w);
  };
  const auto& c = item.borderColor;
  if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3]) {
    ring();
    SetColor(c[0], item.opacity);
    cairo_fill(cr);
    return;
  }
  // Sides of different colours meet on the diagonals of the corners.
  const double x1 = item.width;
  const double y1 = item.height;
  const double il = w[kLeft];
  const double it = w[kTop];
  const double ir = x1 - w[kRight];
  const double ib = y1 - w[kBottom];
  const double sides[4][8] = {
      {0, 0, il, it, il, ib, 0, y1},    // left
      {0, 0, x1, 0, ir, it, il, it},    // top
      {x1, 0, x1, y1, ir, ib, ir, it},  // right
      {0, y1, il, ib, ir, ib, x1, y1},  // bottom
  };
  for (int side = 0; side < 4; ++side) {
    if (w[side] <= 0 || c[side].a <= 0) {
      continue;
    }
    // Clips only ever narrow within one saved state, so each side needs its own save and restore.
    cairo_save(cr);
    cairo_move_to(cr, sides[side][0], sides[side][1]);
    for (int p = 1; p < 4; ++p) {
      cairo_line_to(cr, sides[side][2 * p], sides[side][2 * p + 1]);
    }
    cairo_close_path(cr);
    cairo_clip(cr);
    ring();
    SetColor(c[side], item.opacity);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// Nothing is painted when there is no material, the conversion fails or the picture is empty. The
// clip and scale set here last until Paint restores the state.
void ItemPainter::PaintPicture(const DisplayItem& item) {
  ArgbImage picture;
  if (!item.material || !YuvShader::ConvertInto(*item.material, picture) || picture.Width() <= 0 ||
      picture.Height() <= 0) {
    return;
  }
  // The little-endian 0xAARRGGBB words are Cairo's ARGB32 (opaque, so premultiplied alike).
  cairo_surface_t* source =
      cairo_image_surface_create_for_data(picture.Row(0), CAIRO_FORMAT_ARGB32, picture.Width(),
                                          picture.Height(), static_cast<int>(picture.Stride()));
  cairo_rectangle(cr, 0, 0, item.width, item.height);
  cairo_clip(cr);
  cairo_scale(cr, item.width / picture.Width(), item.height / picture.Height());
  cairo_set_source_surface(cr, source, 0, 0);
  // Nearest texel, as the window's renderer scales.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint_with_alpha(cr, item.opacity);
  cairo_surface_destroy(source);
}

void ItemPainter::PaintImage(const DisplayItem& item) {
  cairo_surface_t* image = images.Get(item.image);
  if (image == nullptr) {
    return;
  }
  const double iw = cairo_image_surface_get_width(image);
  const double ih = cairo_image_surface_get_height(image);
  if (iw <= 0 || ih <= 0) {
    return;
  }
  // The image is fitted to the area inside the borders, not to the whole box.
  const double bw = item.width - item.borderWidth[kLeft] - item.borderWidth[kRight];
  const double bh = item.height - item.borderWidth[kTop] - item.borderWidth[kBottom];
  if (bw <= 0 || bh <= 0) {
    return;
  }
  // Separate scales stretch the image to fill the area; Contain takes the smaller for both and
  // Cover the larger. For a 200 by 100 image in a 100 by 100 area, sx is 0.5 and sy is 1: Contain
  // gives 100 by 50, set 25 down, and Cover 200 by 100, set 50 to the left with the overhang
  // clipped away.
  double sx = bw / iw;
  double sy = bh / ih;
  if (item.imageSize == BackgroundSize::Contain) {
    sx = sy = std::min(sx, sy);
  } else if (item.imageSize == BackgroundSize::Cover) {
    sx = sy = std::max(sx, sy);
  }
  cairo_save(cr);
  RoundedPath(cr, 0, 0, item.width, item.height, item.radius, item.borderWidth);
  cairo_clip(cr);
  cairo_translate(cr, item.borderWidth[kLeft] + (bw - iw * sx) / 2,
                  item.borderWidth[kTop] + (bh - ih * sy) / 2);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, item.opacity);
  cairo_restore(cr);
}

void ItemPainter::PaintText(const DisplayItem& item) {
  PangoLayout* layout = texts.Get(item.text, item.look);
  SetColor(item.color, item.opacity);
  // The current point is where Pango puts the layout's top left corner.
  cairo_move_to(cr, item.textX, item.textY);
  pango_cairo_show_layout(cr, layout);
}

// A circle as wide as the item; the height is not used. Alpha falls to 35% at 0.6 of the radius
// and to 0 at the rim, so no edge shows. At width 100 those points are 30 and 50 from the centre.
void ItemPainter::PaintGlow(const DisplayItem& item) {
  const double r = item.width / 2;
  cairo_pattern_t* glow = cairo_pattern_create_radial(r, r, 0, r, r, r);
  const StyleColor& c = item.color;
  cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, c.a * item.opacity);
  cairo_pattern_add_color_stop_rgba(glow, 0.6, c.r, c.g, c.b, 0.35 * c.a * item.opacity);
  cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, r, r, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
}

// A standing figure in a square of its height: head on top, a rounded body, two arms from
// the shoulders. The pose leans the body, lifts the head and raises the arms.
void ItemPainter::PaintFigure(const DisplayItem& item) {
  const FigureLook& f = item.figure;
  const double s = item.width;  // the figure's height
  const double cx = s / 2;
  // All measures are shares of the height. At 100 the head has radius 13 and its centre at 20, and
  // the body runs from 36 to 98; a bounce of 1 lifts the head by one radius, to 7.
  const double headR = s * 0.13;
  const double headY = s * 0.2 - f.bounce * headR;
  const double bodyTop = s * 0.36;
  const double bodyBottom = s * 0.98;
  const double bodyHalf = s * 0.16;

  cairo_save(cr);
  // The lean turns about the middle of the hem, so the figure's foot stays in place.
  cairo_translate(cr, cx, bodyBottom);
  cairo_rotate(cr, f.tilt * M_PI / 180.0);
  cairo_translate(cr, -cx, -bodyBottom);

  // Arms behind the body.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.055);
  cairo_set_source_rgba(cr, 0.96, 0.80, 0.70, item.opacity);
  const double shoulderY = bodyTop + s * 0.06;
  const double armLength = s * 0.3;
  // The right angle is negated so that positive angles move both arms outwards. At 0 an arm hangs
  // straight down, at 90 it points sideways away from the body.
  const double angles[2] = {f.armLeft, -f.armRight};
  const double shoulders[2] = {cx - bodyHalf * 0.85, cx + bodyHalf * 0.85};
  for (int i = 0; i < 2; ++i) {
    const double a = angles[i] * M_PI / 180.0;
    cairo_move_to(cr, shoulders[i], shoulderY);
    cairo_line_to(cr, shoulders[i] - std::sin(a) * armLength, shoulderY + std::cos(a) * armLength);
    cairo_stroke(cr);
  }

  // Body: a dress widening to the hem.
  cairo_move_to(cr, cx - bodyHalf * 0.8, bodyTop);
  cairo_line_to(cr, cx + bodyHalf * 0.8, bodyTop);
  cairo_curve_to(cr, cx + bodyHalf * 1.2, bodyTop + s * 0.2, cx + bodyHalf * 1.6,
                 bodyBottom - s * 0.1, cx + bodyHalf * 1.5, bodyBottom);
  cairo_line_to(cr, cx - bodyHalf * 1.5, bodyBottom);
  cairo_curve_to(cr, cx - bodyHalf * 1.6, bodyBottom - s * 0.1, cx - bodyHalf * 1.2,
                 bodyTop + s * 0.2, cx - bodyHalf * 0.8, bodyTop);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.45, 0.62, 0.93, item.opacity);
  cairo_fill(cr);

  // Neck, hair behind the head, the head.
  cairo_set_source_rgba(cr, 0.96, 0.80, 0.70, item.opacity);
  // The height follows the head, so the neck ends 0.1 head radii below the top of the body at any
  // bounce and no gap opens.
  cairo_rectangle(cr, cx - headR * 0.3, headY + headR * 0.8, headR * 0.6,
                  bodyTop - headY - headR * 0.7);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.28, 0.20, 0.18, item.opacity);
  // Larger than the head and set higher: the hair shows 0.3 head radii above the crown and narrows
  // to nothing at the chin, where both circles end.
  cairo_arc(cr, cx, headY - headR * 0.05, headR * 1.15, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.98, 0.86, 0.77, item.opacity);
  cairo_arc(cr, cx, headY + headR * 0.1, headR, 0, 2 * M_PI);
  cairo_fill(cr);

  // Eyes: ellipses that flatten to a line as they close.
  const double eyeY = headY + headR * 0.05;
  // The floor of 0.08 leaves a thin line for a closed eye. A vertical scale of 0 would be an
  // invalid matrix, and Cairo stops drawing after such an error.
  const double eyeOpen = std::max(0.08, 1.0 - f.eyesClosed);
  cairo_set_source_rgba(cr, 0.15, 0.12, 0.2, item.opacity);
  for (double side : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * headR * 0.4, eyeY);
    cairo_scale(cr, headR * 0.13, headR * 0.2 * eyeOpen);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path keeps the shape it got under the scale, so the unit circle stays an ellipse when
    // filled after the restore.
    cairo_restore(cr);
    cairo_fill(cr);
  }

  // Mouth: a line that opens into an oval.
  const double mouthY = headY + headR * 0.55;
  cairo_set_source_rgba(cr, 0.75, 0.3, 0.35, item.opacity);
  cairo_save(cr);
  cairo_translate(cr, cx, mouthY);
  // The constant 0.04 keeps a closed mouth visible and the scale above 0. Fully open, the half
  // height is 0.24 head radii, slightly more than the half width of 0.22.
  cairo_scale(cr, headR * 0.22, headR * (0.04 + 0.2 * f.mouthOpen));
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);

  cairo_restore(cr);
}

}  // namespace platform
