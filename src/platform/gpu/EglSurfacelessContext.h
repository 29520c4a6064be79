#pragma once

#include <memory>
#include <string>

#include "platform/gpu/GpuContext.h"

namespace platform::gpu {

// The headless context: EGL on Mesa's surfaceless platform, with no window and no surface; it
// draws into framebuffer objects (on a machine without a GPU, Mesa's llvmpipe draws). One per
// process, made on first use and kept: a second display would load the driver again.
class EglSurfacelessContext : public GpuContext {
 public:
  // The process's context; none, with what failed in `error`, when EGL, the platform or the
  // context is missing (the answer is remembered: a failed start is not tried again).
  static std::shared_ptr<EglSurfacelessContext> Shared(std::string* error);

  ~EglSurfacelessContext() override;
  bool MakeCurrent() override;
  std::string Renderer() const override { return renderer; }

 private:
  EglSurfacelessContext() = default;
  // False, with what failed, when the context cannot be made.
  bool Start(std::string* error);

  void* display = nullptr;
  void* context = nullptr;
  std::string renderer;
};

}  // namespace platform::gpu
