/*
 * Decides whether frames are drawn on the GPU or in software, draws them that way and saves them
 * as PNG. The decision lives in `compositor` and `tried`: Compositor makes it on first use, unless
 * UseCompositor or UseSoftware has set it before. Draw and Screenshot both go through Compositor,
 * so they follow the same path.
 */
#include "shell/ScreenOutput.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>

#include "platform/gpu/EglSurfacelessContext.h"
#include "platform/gpu/FrameCompositor.h"
#include "platform/gpu/GpuContext.h"
#include "platform/graphics/ArgbImage.h"
#include "platform/log/Log.h"
#include "platform/paint/FramePainter.h"
#include "platform/storage/PrivateFile.h"

namespace shell {

ScreenOutput::ScreenOutput(platform::FramePainter& painter) : painter(painter) {}

// Defined here because the unique_ptr needs the complete FrameCompositor to delete it, and the
// header only declares that class.
ScreenOutput::~ScreenOutput() = default;

bool ScreenOutput::SoftwareAsked() {
  const char* asked = std::getenv("COMPANION_RENDERER");
  return asked != nullptr && std::strcmp(asked, "software") == 0;
}

void ScreenOutput::UseSoftware() {
  compositor.reset();
  // With no compositor but `tried` set, Compositor returns null and does not look for a headless
  // context.
  tried = true;
  painter.Invalidate();
}

void ScreenOutput::UseCompositor(std::unique_ptr<platform::gpu::FrameCompositor> value) {
  compositor = std::move(value);
  // A null value leaves `tried` false, so the next call of Compositor makes the headless choice
  // again.
  tried = compositor != nullptr;
  painter.Invalidate();
}

platform::gpu::FrameCompositor* ScreenOutput::Compositor() {
  if (!tried) {
    // Set before the attempt, so a failure is neither retried nor logged on every frame.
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
  // Paint's result is dropped here: on the GPU, Compose says whether the frame is new.
  painter.Paint(painter.Record(documents, platform::Pictures::OnGpu));
  return gpu->Compose(painter);
}

bool ScreenOutput::Screenshot(const std::string& path, int* width, int* height,
                              std::string* error) {
  // Draw may return false when nothing changed; the frame drawn earlier is then the one saved.
  Draw(platform::FramePainter::ShownDocuments());
  platform::gpu::FrameCompositor* gpu = Compositor();
  *width = painter.PixelWidth();
  *height = painter.PixelHeight();
  // The picture may show the user's own data: the file is theirs alone and never written through
  // a link, so the PNG goes straight into the file opened that way.
  auto file = platform::PrivateFile::Open(path, platform::PrivateFile::Mode::Replace, error);
  if (!file) {
    return false;
  }
  platform::ArgbImage image;
  cairo_surface_t* surface = nullptr;
  if (gpu == nullptr && painter.Surface() != nullptr) {
    // Takes a reference of its own, so the destroy below suits both branches and the painter keeps
    // its surface.
    surface = cairo_surface_reference(painter.Surface());
  } else if (gpu != nullptr && gpu->ReadPixels(image)) {
    // Cairo uses the pixels in place, without a copy, so `image` must outlive `surface`.
    surface = cairo_image_surface_create_for_data(image.Row(0), CAIRO_FORMAT_ARGB32, image.Width(),
                                                  image.Height(), static_cast<int>(image.Stride()));
  } else {
    *error = "nothing has been drawn yet";
    return false;
  }
  // Cairo hands over the PNG in pieces; a failed write becomes a status that ends the encoding and
  // reaches `error`.
  const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<platform::PrivateFile*>(closure)->Write(data, length)
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, &*file);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace shell
