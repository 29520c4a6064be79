#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/paint/Pictures.h"

namespace platform {
class Document;
class FramePainter;
}  // namespace platform

namespace platform::gpu {
class FrameCompositor;
}

namespace shell {

// What a person sees, and what a screenshot reads: the frame composed on the GPU (OpenGL ES 3:
// the window's context, or headless the process's EGL surfaceless one, made on first use), or,
// when there is no GL at all, the painter's own surface, as the software path paints it.
class ScreenOutput {
 public:
  explicit ScreenOutput(platform::FramePainter& painter);
  ~ScreenOutput();
  ScreenOutput(const ScreenOutput&) = delete;
  ScreenOutput& operator=(const ScreenOutput&) = delete;

  // True when the environment asks for the software path (COMPANION_RENDERER=software).
  static bool SoftwareAsked();

  // Draws with `compositor` from now on (a window's); none: the headless way again.
  void UseCompositor(std::unique_ptr<platform::gpu::FrameCompositor> compositor);
  // Draws on the software path from now on (a window without GL).
  void UseSoftware();
  // The compositor that draws, made headless on first use; none on the software path (after
  // one warning that says what failed).
  platform::gpu::FrameCompositor* Compositor();
  // "gles3" or "software".
  std::string RendererName();

  // Records `documents`, paints what changed and composes it; true when anything new was drawn.
  // `software` says where the pictures go when there is no GPU.
  bool Draw(const std::vector<platform::Document*>& documents,
            platform::Pictures software = platform::Pictures::Painted);
  // Draws the shown documents and writes the frame as PNG; false, with the reason, when it
  // cannot. Its size in pixels in `width` and `height`.
  bool Screenshot(const std::string& path, int* width, int* height, std::string* error);

 private:
  platform::FramePainter& painter;
  std::unique_ptr<platform::gpu::FrameCompositor> compositor;
  bool tried = false;
};

}  // namespace shell
