#pragma once

#include <map>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Background images read once: PNG files by path. A file that does not read is logged once and
// painted as nothing.
class ImageCache {
 public:
  ImageCache() = default;
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Null when the image cannot be had.
  cairo_surface_t* Get(const std::string& path);

 private:
  std::map<std::string, cairo_surface_t*, std::less<>> images;
};

}  // namespace platform
