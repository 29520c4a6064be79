#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/paint/DisplayItem.h"
#include "platform/paint/FontContext.h"
#include "platform/paint/ImageCache.h"
#include "platform/paint/Pictures.h"
#include "platform/paint/TextLayoutCache.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Document;

// The picture of the screen: records the frame (scene backdrop, the shown UI documents, the
// canvases' overlays) into a display list and paints, on an image surface of the screen's
// pixels, only where the list differs from the last one painted. A frame that records what was
// painted before paints nothing. The window shows this surface; screenshots write it.
class FramePainter {
 public:
  // `width` and `height` are logical pixels; `density` device pixels per logical pixel.
  FramePainter(float width, float height, float density,
               std::shared_ptr<const FontContext> fonts = FontContext::Shared());
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // A new surface; the next paint covers it all.
  void SetSize(float width, float height, float density);
  float Width() const { return width; }
  float Height() const { return height; }
  float Density() const { return density; }
  int PixelWidth() const { return pixelWidth; }
  int PixelHeight() const { return pixelHeight; }

  // The UI documents of the active scene objects, in the order they were made.
  static std::vector<Document*> ShownDocuments();
  // How the raw images' pictures reach the screen (see Pictures.h).
  using Pictures = platform::Pictures;
  // Sizes the documents to the screen and records them over the scene.
  DisplayList Record(const std::vector<Document*>& documents,
                     Pictures pictures = Pictures::Painted);
  // Records the frame from the running scene and paints what changed; true when it painted.
  bool PaintFrame();
  // Paints `list` where it differs from the list painted last; true when it painted.
  bool Paint(DisplayList list);
  // The next paint covers everything.
  void Invalidate() { invalid = true; }

  // What the last paint covered, in device pixels.
  struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  const PixelRect& LastDamage() const { return lastDamage; }
  // What the paints since the last `ClearPendingDamage` covered together (all of the surface
  // after a new size): what a copy of the surface elsewhere must take again.
  const PixelRect& PendingDamage() const { return pendingDamage; }
  void ClearPendingDamage() { pendingDamage = PixelRect{}; }
  uint64_t Paints() const { return paints; }
  const DisplayList& Painted() const { return painted; }
  cairo_surface_t* Surface() const { return surface; }
  // Writes the surface as PNG; false, with the reason, when it cannot.
  bool WritePng(const std::string& path, std::string* error) const;

 private:
  // The screen area (logical pixels) where `next` differs from what was painted; empty when
  // nothing differs.
  UiRect Damage(const DisplayList& next) const;

  float width;
  float height;
  float density;
  int pixelWidth = 0;
  int pixelHeight = 0;
  cairo_surface_t* surface = nullptr;
  TextLayoutCache texts;
  ImageCache images;
  DisplayList painted;
  bool invalid = true;
  PixelRect lastDamage;
  PixelRect pendingDamage;
  uint64_t paints = 0;
};

}  // namespace platform
