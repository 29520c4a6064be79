#pragma once

#include <memory>
#include <string>

#include "platform/gpu/GpuContext.h"

struct SDL_Window;

namespace platform::gpu {

// A desktop window's context: OpenGL ES 3.0 (SDL's ES profile, through EGL), double-buffered,
// presented by swapping the window's buffers.
class SdlGlContext : public GpuContext {
 public:
  // Asks SDL for what this context needs; before the window is made (with SDL_WINDOW_OPENGL).
  // Leaves the calling thread with no context current.
  static void RequestAttributes();
  // None, with what failed, when the window cannot have an OpenGL ES 3.0 context.
  static std::unique_ptr<SdlGlContext> Create(SDL_Window* window, std::string* error);

  ~SdlGlContext() override;
  bool MakeCurrent() override;
  std::string Renderer() const override { return renderer; }
  bool HasWindow() const override { return true; }
  void DrawableSize(int* width, int* height) const override;
  void Present() override;

 private:
  SdlGlContext(SDL_Window* window, void* context) : window(window), context(context) {}

  SDL_Window* window;
  void* context;
  std::string renderer;
};

}  // namespace platform::gpu
