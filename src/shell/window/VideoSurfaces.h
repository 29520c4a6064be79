#pragma once

#include <memory>
#include <vector>

namespace shell {

class YuvTextureSurface;

// The window's surfaces for video: one for every raw image with a YUV material, made when the
// image appears and freed when it goes. Followed before each frame is recorded; freed before the
// renderer.
class VideoSurfaces {
 public:
  VideoSurfaces();
  ~VideoSurfaces();
  VideoSurfaces(const VideoSurfaces&) = delete;
  VideoSurfaces& operator=(const VideoSurfaces&) = delete;

  void Follow();
  const std::vector<std::unique_ptr<YuvTextureSurface>>& Surfaces() const { return surfaces; }

 private:
  std::vector<std::unique_ptr<YuvTextureSurface>> surfaces;
};

}  // namespace shell
