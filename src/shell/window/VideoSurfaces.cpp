/*
 * Brings the list of surfaces in step with the live raw images. Follow first drops surfaces whose
 * image is gone or no longer shows video, then makes one for each video image that has none.
 */
#include "shell/window/VideoSurfaces.h"

#include <algorithm>

#include "platform/graphics/Material.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/YuvShader.h"
#include "shell/window/YuvTextureSurface.h"

namespace shell {

namespace {

bool ShowsVideo(const platform::RawImage& image) {
  const auto& material = image.GetMaterial();
  return material && material->ShaderName() == platform::YuvShader::kName;
}

}  // namespace

VideoSurfaces::VideoSurfaces() = default;
VideoSurfaces::~VideoSurfaces() = default;

void VideoSurfaces::Follow() {
  const auto& live = platform::RawImage::Live();
  // Only addresses are compared: an image gone is never read.
  std::erase_if(surfaces, [&](const std::unique_ptr<YuvTextureSurface>& surface) {
    const auto* image = &surface->Image();
    // The order of the two tests matters: ShowsVideo reads the image, so it may run only once the
    // search has found it alive.
    return std::find(live.begin(), live.end(), image) == live.end() || !ShowsVideo(*image);
  });
  for (const platform::RawImage* image : live) {
    if (ShowsVideo(*image) && platform::ElementSurface::Of(*image) == nullptr) {
      surfaces.push_back(std::make_unique<YuvTextureSurface>(*image));
    }
  }
}

}  // namespace shell
