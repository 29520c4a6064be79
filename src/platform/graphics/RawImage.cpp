/*
 * Keeps a list of living raw images in creation order: the constructor adds, the destructor
 * removes. The list holds plain pointers and owns nothing.
 */
#include "platform/graphics/RawImage.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<RawImage*>& LiveRawImages() {
  static std::vector<RawImage*> images;
  return images;
}
}  // namespace

RawImage::RawImage() {
  LiveRawImages().push_back(this);
}

RawImage::~RawImage() {
  auto& images = LiveRawImages();
  images.erase(std::remove(images.begin(), images.end(), this), images.end());
}

const std::vector<RawImage*>& RawImage::Live() {
  return LiveRawImages();
}

}  // namespace platform
