/*
 * Composes a painter's display list in layers and remembers what it drew, so that the next frame
 * can be compared with it. Create runs Start, which builds the three drawers and tries a
 * framebuffer; Compose then sizes that framebuffer, compares, and draws scene, pictures and
 * painted frame in that order. Present and ReadPixels only take from the framebuffer, so they
 * follow a Compose. GL calls act on whichever context is current, so the entry points that draw,
 * copy or read make theirs current first.
 */
#include "platform/gpu/FrameCompositor.h"

#include <GLES3/gl3.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gpu/CharacterLayer.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/ScreenToClip.h"
#include "platform/gpu/UiLayer.h"
#include "platform/gpu/YuvPictureDrawer.h"
#include "platform/graphics/YuvShader.h"
#include "platform/paint/FramePainter.h"

namespace platform::gpu {

std::unique_ptr<FrameCompositor> FrameCompositor::Create(std::shared_ptr<GpuContext> context,
                                                         std::string* error) {
  std::unique_ptr<FrameCompositor> made(new FrameCompositor(std::move(context)));
  if (!made->Start(error)) {
    return nullptr;
  }
  return made;
}

FrameCompositor::FrameCompositor(std::shared_ptr<GpuContext> context)
    : context(std::move(context)) {}

// The drawers are released here, not left to member destruction, so that their GL objects go while
// this context is known to be current. The zero checks cover an object whose Start stopped
// halfway.
FrameCompositor::~FrameCompositor() {
  if (!context->MakeCurrent()) {
    return;
  }
  ui.reset();
  pictures.reset();
  characters.reset();
  if (framebuffer != 0) {
    glDeleteFramebuffers(1, &framebuffer);
  }
  if (colour != 0) {
    glDeleteRenderbuffers(1, &colour);
  }
  if (vertexArray != 0) {
    glDeleteVertexArrays(1, &vertexArray);
  }
}

bool FrameCompositor::Start(std::string* error) {
  if (!context->MakeCurrent()) {
    *error = "the GPU context cannot be made current";
    return false;
  }
  ui = UiLayer::Create(error);
  if (!ui) {
    return false;
  }
  pictures = YuvPictureDrawer::Create(error);
  if (!pictures) {
    return false;
  }
  characters = CharacterLayer::Create(error);
  if (!characters) {
    return false;
  }
  // Every draw numbers its own vertices; ES 3.0 still wants a vertex array bound.
  glGenVertexArrays(1, &vertexArray);
  glGenFramebuffers(1, &framebuffer);
  // One pixel is enough to learn at the start whether such a framebuffer is complete; Compose
  // gives it the real size.
  if (!Resize(1, 1)) {
    *error = "no framebuffer object can be drawn into";
    return false;
  }
  return true;
}

// Replaces the renderbuffer when the size differs and attaches the new one to the same framebuffer
// object, whose name stays valid.
bool FrameCompositor::Resize(int w, int h) {
  if (colour != 0 && w == width && h == height) {
    return true;
  }
  if (colour != 0) {
    glDeleteRenderbuffers(1, &colour);
  }
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  width = w;
  height = h;
  // New storage has undefined contents: this makes the next Compose draw everything and ReadPixels
  // refuse until then.
  composed = false;
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Works in two passes over the painted items: the first collects what would be shown and compares
// it with the last frame, the second draws. False means that nothing was drawn, either because
// nothing changed or because the context or framebuffer failed.
bool FrameCompositor::Compose(FramePainter& painter) {
  if (!context->MakeCurrent() || !Resize(painter.PixelWidth(), painter.PixelHeight())) {
    return false;
  }
  glBindVertexArray(vertexArray);
  StyleColor clear = StyleColor::White();
  std::vector<PictureState> shown;
  for (const DisplayItem& item : painter.Painted()) {
    if (item.kind == DisplayItem::Kind::Backdrop) {
      clear = item.background;
    } else if (item.kind == DisplayItem::Kind::GpuPicture && item.material) {
      shown.push_back(PictureState{item.material.get(), YuvShader::PictureVersion(*item.material),
                                   item.matrix, item.opacity});
    }
  }
  const uint64_t sceneVersion = characters->Prepare(width, height);
  // Called before the comparison and not inside it, because it also takes the painter's pending
  // damage: skipped on a frame where something else changed, it would leave the texture behind.
  const bool uiChanged = ui->Follow(painter);
  const bool restSame =
      composed && clear == lastClear && shown == lastPictures && sceneVersion == lastSceneVersion;
  if (restSame && !uiChanged) {
    return false;
  }
  // When only the painted frame changed, only its damaged rectangle is drawn again: the rest of
  // the framebuffer already holds it.
  const PixelBox all{0, 0, width, height};
  const PixelBox redrawn = restSame ? PixelBox{ui->LastUpload().x, ui->LastUpload().y,
                                               ui->LastUpload().width, ui->LastUpload().height}
                                    : all;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  // glClear obeys the scissor box too, so the clear below leaves the pixels outside the damage as
  // they were.
  Scissor(redrawn);
  glDisable(GL_BLEND);
  // Multiplied by alpha to match the blending below: white at alpha 0.5 clears to 0.5 in all four
  // channels.
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  characters->Draw(framebuffer, width, height, clear);
  // Bound again so that the pictures do not depend on the state the scene layer leaves.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glBindVertexArray(vertexArray);
  // Premultiplied colours throughout, as the painter's.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const float density = painter.Density();
  for (const DisplayItem& item : painter.Painted()) {
    if (item.kind != DisplayItem::Kind::GpuPicture) {
      continue;
    }
    PixelBox cut = redrawn;
    if (item.clipped) {
      // The clip is in logical pixels and is rounded outwards, so a partly covered pixel stays in.
      // At density 2, x 10.25 and width 5 give 20.5 to 30.5, hence pixels 20 to 31, 11 wide.
      const int x0 = static_cast<int>(std::floor(item.clip.x * density));
      const int y0 = static_cast<int>(std::floor(item.clip.y * density));
      const int x1 = static_cast<int>(std::ceil((item.clip.x + item.clip.width) * density));
      const int y1 = static_cast<int>(std::ceil((item.clip.y + item.clip.height) * density));
      cut = cut.Intersect(PixelBox{x0, y0, x1 - x0, y1 - y0});
    }
    Scissor(cut);
    pictures->Draw(item.material, ScreenToClip(item.matrix, painter.Width(), painter.Height()),
                   glm::vec2(item.width, item.height), item.opacity);
  }
  pictures->EndFrame();
  // The last picture may have left a narrower box; the painted frame has to cover the whole
  // redrawn area.
  Scissor(redrawn);
  ui->Draw();
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glFlush();
  // Remembered only once the frame is drawn, as the state the next Compose compares with.
  composed = true;
  lastClear = clear;
  lastPictures = std::move(shown);
  lastSceneVersion = sceneVersion;
  ++composes;
  return true;
}

// Boxes that do not meet give a size of zero, not a negative one, which glScissor rejects, keeping
// its earlier box. Spans 0 to 10 and 20 to 30 give x 20 and width 0.
FrameCompositor::PixelBox FrameCompositor::PixelBox::Intersect(const PixelBox& other) const {
  const int x0 = std::max(x, other.x);
  const int y0 = std::max(y, other.y);
  const int x1 = std::min(x + width, other.x + other.width);
  const int y1 = std::min(y + height, other.y + other.height);
  return PixelBox{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void FrameCompositor::Scissor(const PixelBox& box) const {
  // The box counts rows from the top, GL from the bottom.
  glEnable(GL_SCISSOR_TEST);
  // In a frame 100 high, a box at y 10 with height 20 starts at GL row 70.
  glScissor(box.x, height - box.y - box.height, box.width, box.height);
}

void FrameCompositor::Present() {
  if (!context->HasWindow() || !context->MakeCurrent()) {
    return;
  }
  int drawableWidth = 0;
  int drawableHeight = 0;
  context->DrawableSize(&drawableWidth, &drawableHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A blit is cut by the scissor box as well, and the whole frame has to reach the window.
  glDisable(GL_SCISSOR_TEST);
  // Both framebuffers count rows from the bottom, so nothing is flipped; the frame is scaled if
  // the drawable's size differs.
  glBlitFramebuffer(0, 0, width, height, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  context->Present();
}

bool FrameCompositor::ReadPixels(ArgbImage& image) {
  if (!composed || !context->MakeCurrent()) {
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  image.Resize(width, height);
  // GL's rows run from the bottom up.
  for (int y = 0; y < height; ++y) {
    // For an image 3 rows high, row 0 comes from GL's row 2.
    const uint8_t* from = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
    uint8_t* to = image.Row(y);
    for (int x = 0; x < width; ++x) {
      // Red and blue change places: GL delivers R, G, B, A, and the image takes B, G, R, A, the
      // byte order of cairo's ARGB32 on a little-endian machine. Colours stay premultiplied, as
      // cairo expects.
      to[4 * x + 0] = from[4 * x + 2];
      to[4 * x + 1] = from[4 * x + 1];
      to[4 * x + 2] = from[4 * x + 0];
      to[4 * x + 3] = from[4 * x + 3];
    }
  }
  return true;
}

bool FrameCompositor::WritePng(const std::string& path, std::string* error) {
  ArgbImage image;
  if (!ReadPixels(image)) {
    *error = "nothing has been drawn yet";
    return false;
  }
  // The surface borrows the image's memory without copying it, so the image has to outlive it.
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(image.Row(0), CAIRO_FORMAT_ARGB32, image.Width(),
                                          image.Height(), static_cast<int>(image.Stride()));
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

uint64_t FrameCompositor::UiPixelsUploaded() const {
  return ui->PixelsUploaded();
}

uint64_t FrameCompositor::UiUploads() const {
  return ui->Uploads();
}

uint64_t FrameCompositor::PictureTexturesMade() const {
  return pictures->TexturesMade();
}

uint64_t FrameCompositor::PictureUploads() const {
  return pictures->Uploads();
}

}  // namespace platform::gpu
