#pragma once

#include "platform/paint/DisplayItem.h"

typedef struct _cairo cairo_t;

namespace platform {

class ImageCache;
class TextLayoutCache;

// Paints display items on a Cairo context whose user space is the screen's logical pixels; a
// picture through the YUV shader's CPU reference.
class ItemPainter {
 public:
  ItemPainter(cairo_t* cr, TextLayoutCache& texts, ImageCache& images)
      : cr(cr), texts(texts), images(images) {}

  void Paint(const DisplayItem& item);

 private:
  void PaintBox(const DisplayItem& item);
  void PaintBorders(const DisplayItem& item);
  void PaintImage(const DisplayItem& item);
  void PaintPicture(const DisplayItem& item);
  void PaintText(const DisplayItem& item);
  void PaintFigure(const DisplayItem& item);
  void PaintGlow(const DisplayItem& item);
  void SetColor(const StyleColor& color, float opacity);

  cairo_t* cr;
  TextLayoutCache& texts;
  ImageCache& images;
};

}  // namespace platform
