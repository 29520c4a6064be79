#pragma once

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/uitree/UiRect.h"

namespace shell::testing {

// A PNG read back and probed at logical points; `density` device pixels per point (the headless
// screen is one).
class PngProbe {
 public:
  explicit PngProbe(const std::filesystem::path& file, float density = 1)
      : surface(cairo_image_surface_create_from_png(file.c_str())), density(density) {}
  ~PngProbe() { cairo_surface_destroy(surface); }
  PngProbe(const PngProbe&) = delete;
  PngProbe& operator=(const PngProbe&) = delete;

  bool Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface); }
  int Height() const { return cairo_image_surface_get_height(surface); }

  // Red, green, blue 0..255 of an opaque pixel.
  std::array<int, 3> At(float x, float y) const {
    const int px = std::clamp(static_cast<int>(x * density), 0, Width() - 1);
    const int py = std::clamp(static_cast<int>(y * density), 0, Height() - 1);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint32_t v =
        reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(py) * stride)[px];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
  }

  static bool Near(std::array<int, 3> a, std::array<int, 3> b, int slack) {
    return std::abs(a[0] - b[0]) <= slack && std::abs(a[1] - b[1]) <= slack &&
           std::abs(a[2] - b[2]) <= slack;
  }

  // Whether any point of the rectangle has the colour, within `slack` per channel.
  bool AnyNear(const platform::UiRect& r, std::array<int, 3> c, int slack) const {
    for (float y = r.y; y < r.y + r.height; ++y) {
      for (float x = r.x; x < r.x + r.width; ++x) {
        if (Near(At(x, y), c, slack)) {
          return true;
        }
      }
    }
    return false;
  }

  // Points of the rectangle, one per logical pixel, whose colour differs from the other image's
  // by more than `slack` in some channel.
  int Differing(const PngProbe& other, const platform::UiRect& r, int slack) const {
    int count = 0;
    for (float y = r.y; y < r.y + r.height; ++y) {
      for (float x = r.x; x < r.x + r.width; ++x) {
        count += Near(At(x, y), other.At(x, y), slack) ? 0 : 1;
      }
    }
    return count;
  }

 private:
  cairo_surface_t* surface;
  float density;
};

}  // namespace shell::testing
