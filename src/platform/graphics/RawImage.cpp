/*
 * Keeps raw images in a shared live list from construction to destruction, so Live needs no scene
 * walk.
 */
#include "platform/graphics/RawImage.h"

#include "platform/engine/LiveList.h"

namespace platform {

RawImage::RawImage() {
  LiveList<RawImage>::Add(this);
}

RawImage::~RawImage() {
  LiveList<RawImage>::Remove(this);
}

const std::vector<RawImage*>& RawImage::Live() {
  return LiveList<RawImage>::Items();
}

}  // namespace platform
