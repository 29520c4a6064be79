#include "shell/ScreenOutput.h"

#include <cstdlib>
#include <cstring>

#include "platform/gpu/EglSurfacelessContext.h"
#include "platform/gpu/FrameCompositor.h"
#include "platform/gpu/GpuContext.h"
#include "platform/log/Log.h"
#include "platform/paint/FramePainter.h"

namespace shell {

ScreenOutput::ScreenOutput(platform::FramePainter& painter) : painter(painter) {}

ScreenOutput::~ScreenOutput() = default;

bool ScreenOutput::SoftwareAsked() {
  const char* asked = std::getenv("COMPANION_RENDERER");
  return asked != nullptr && std::strcmp(asked, "software") == 0;
}

void ScreenOutput::UseSoftware() {
  compositor.reset();
  tried = true;
  painter.Invalidate();
}

void ScreenOutput::UseCompositor(std::unique_ptr<platform::gpu::FrameCompositor> value) {
  compositor = std::move(value);
  tried = compositor != nullptr;
  painter.Invalidate();
}

platform::gpu::FrameCompositor* ScreenOutput::Compositor() {
  if (!tried) {
    tried = true;
    if (SoftwareAsked()) {
      platform::Log::Info("gpu: frames are drawn in software (COMPANION_RENDERER=software)");
      return nullptr;
    }
    std::string error;
    auto context = platform::gpu::EglSurfacelessContext::Shared(&error);
    if (context) {
      compositor = platform::gpu::FrameCompositor::Create(context, &error);
    }
    if (compositor) {
      platform::Log::Info("gpu: headless frames drawn with OpenGL ES 3 on {0}",
                          compositor->Context().Renderer());
    } else {
      platform::Log::Warning("gpu: {0}; frames are drawn in software", error);
    }
    painter.Invalidate();
  }
  return compositor.get();
}

std::string ScreenOutput::RendererName() {
  return Compositor() != nullptr ? "gles3" : "software";
}

bool ScreenOutput::Draw(const std::vector<platform::Document*>& documents,
                        platform::Pictures software) {
  platform::gpu::FrameCompositor* gpu = Compositor();
  if (gpu == nullptr) {
    return painter.Paint(painter.Record(documents, software));
  }
  painter.Paint(painter.Record(documents, platform::Pictures::OnGpu));
  return gpu->Compose(painter);
}

bool ScreenOutput::Screenshot(const std::string& path, int* width, int* height,
                              std::string* error) {
  Draw(platform::FramePainter::ShownDocuments());
  platform::gpu::FrameCompositor* gpu = Compositor();
  *width = painter.PixelWidth();
  *height = painter.PixelHeight();
  return gpu != nullptr ? gpu->WritePng(path, error) : painter.WritePng(path, error);
}

}  // namespace shell
