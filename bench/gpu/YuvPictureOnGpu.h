#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/gpu/YuvPictureDrawer.h"
#include "platform/rtc/VideoFrame.h"

namespace app {
class YUVPlayer;
}

namespace bench {

// A video image as a screen builds it (raw image, YUV material, player), its first frame shown,
// and the YUV drawer on the process's headless context drawing it one to one into a framebuffer
// of the frame's size. The steps of a frame are apart so that each can be timed alone.
class YuvPictureOnGpu {
 public:
  // `lineSize` is the luma plane's bytes per row (the chroma planes' are half of it).
  YuvPictureOnGpu(int width, int height, int lineSize);
  ~YuvPictureOnGpu();
  YuvPictureOnGpu(const YuvPictureOnGpu&) = delete;
  YuvPictureOnGpu& operator=(const YuvPictureOnGpu&) = delete;

  // Empty when the GPU path is there; what failed otherwise.
  const std::string& Error() const { return error; }

  // The next frame through the player, as the room hands it over: its planes loaded into the
  // player's three textures (two frames of moving bars, in turn).
  void Change();
  // The drawer's planes brought up to the material (the sub-image uploads of a changed frame).
  bool Upload();
  // The picture drawn over the framebuffer (queued; uploads first if it changed).
  bool Draw();
  // Hands the queued work to the driver / waits until it is all done.
  void Flush();
  void Finish();

  uint64_t TexturesMade() const;
  uint64_t Uploads() const;
  size_t PlaneBytes() const;

 private:
  std::array<platform::rtc::VideoFrame, 2> frames;
  size_t next = 0;
  platform::FrameLoop loop;
  platform::SceneObject& object;
  app::YUVPlayer* player = nullptr;
  std::unique_ptr<platform::gpu::YuvPictureDrawer> drawer;
  int width;
  int height;
  unsigned framebuffer = 0;
  unsigned colour = 0;
  unsigned vertexArray = 0;
  std::string error;
};

}  // namespace bench
