#pragma once

#include <string>

namespace platform::gpu {

// An OpenGL ES 3.0 context that the compositor draws with: headless (EGL surfaceless, into
// framebuffer objects only) or a window's, which also has a framebuffer of its own to present.
class GpuContext {
 public:
  virtual ~GpuContext();

  // Makes the context current on the calling thread; false when it cannot be.
  virtual bool MakeCurrent() = 0;
  // What it runs on, for the log ("llvmpipe (LLVM 15.0.6, 256 bits)", ...).
  virtual std::string Renderer() const = 0;
  // True when the context draws into a window (`Present` shows the frame there).
  virtual bool HasWindow() const { return false; }
  // The window's framebuffer in device pixels; 0 × 0 headless.
  virtual void DrawableSize(int* width, int* height) const;
  // Shows the window's framebuffer; nothing headless.
  virtual void Present() {}
};

}  // namespace platform::gpu
