#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gpu/GlProgram.h"
#include "platform/paint/FramePainter.h"

namespace platform::gpu {

// The painted frame as a texture of the GPU, laid over what the GPU drew under it (premultiplied
// alpha, one texel per device pixel). Only the rectangles the painter damaged are uploaded
// again; a new size uploads it all.
class UiLayer {
 public:
  static std::unique_ptr<UiLayer> Create(std::string* error);
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  // Takes what the painter painted since the last call; true when anything was uploaded.
  bool Follow(FramePainter& painter);
  // Draws the texture over the whole target (as large as the painter's surface).
  void Draw() const;

  // What the last `Follow` that uploaded took, in device pixels (rows from the top).
  const FramePainter::PixelRect& LastUpload() const { return lastUpload; }
  // Pixels uploaded in all, and the uploads that carried them.
  uint64_t PixelsUploaded() const { return pixelsUploaded; }
  uint64_t Uploads() const { return uploads; }

 private:
  explicit UiLayer(std::unique_ptr<GlProgram> program);

  std::unique_ptr<GlProgram> program;
  unsigned texture = 0;
  int width = 0;
  int height = 0;
  FramePainter::PixelRect lastUpload;
  uint64_t pixelsUploaded = 0;
  uint64_t uploads = 0;
};

}  // namespace platform::gpu
