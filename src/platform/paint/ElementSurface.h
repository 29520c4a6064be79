#pragma once

#include <cstdint>

namespace platform {

class Element;
class RawImage;

// A picture a component draws itself into an element's rectangle, over what the painter painted
// there: a video frame, uploaded as a texture of the window's renderer. The painter leaves the
// rectangle to it and repaints (and the window presents) whenever its version changes.
class ElementSurface {
 public:
  // Device pixels of the window.
  struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };

  virtual ~ElementSurface();

  // Changes whenever the picture does.
  virtual uint64_t Version() const = 0;
  // Draws with `renderer` (the window's SDL_Renderer) into `target`, cut to `clip`.
  virtual void Draw(void* renderer, const PixelRect& target, const PixelRect& clip) = 0;

  // Shows this surface in `element` (one surface per element) until it is detached or goes, or
  // the frame loop it was attached on goes; without a loop it is not shown.
  void AttachTo(Element& element);
  // Shows this surface in place of a raw image's picture (one surface per image), in the
  // rectangle the image covers: `target` is then the box that holds it turned.
  void AttachTo(const RawImage& image);
  void Detach();
  // The surface of an element or a raw image, if any.
  static ElementSurface* Of(const Element& element);
  static ElementSurface* Of(const RawImage& image);
  static bool Any();

 private:
  void AttachToOwner(const void* owner);

  const void* owner = nullptr;
};

}  // namespace platform
