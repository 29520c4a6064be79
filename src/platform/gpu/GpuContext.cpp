/*
 * Supplies the defaults of a context that has no window.
 */
#include "platform/gpu/GpuContext.h"

namespace platform::gpu {

GpuContext::~GpuContext() = default;

void GpuContext::DrawableSize(int* width, int* height) const {
  *width = 0;
  *height = 0;
}

}  // namespace platform::gpu
