/*
 * Loads each PNG on first request and keeps the result, failures included, until the cache is
 * destroyed.
 */
#include "platform/paint/ImageCache.h"

#include <cairo.h>

#include "platform/log/Log.h"

namespace platform {

ImageCache::~ImageCache() {
  for (auto& [path, image] : images) {
    if (image != nullptr) {
      cairo_surface_destroy(image);
    }
  }
}

cairo_surface_t* ImageCache::Get(const std::string& path) {
  if (auto it = images.find(path); it != images.end()) {
    return it->second;
  }
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports failure through an error surface, not a null pointer, and that surface has to be
  // released as well.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    Log::Warning("background image {0} could not be read", path);
    cairo_surface_destroy(image);
    image = nullptr;
  }
  images.emplace(path, image);
  return image;
}

}  // namespace platform
