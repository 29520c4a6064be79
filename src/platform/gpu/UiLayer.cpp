/*
 * Keeps a texture in step with the painter's cairo surface and draws it over the current target.
 * Follow takes the damage gathered since its last call and uploads just that rectangle; Draw then
 * covers the target with the texture, leaving blending, scissor, viewport and vertex array to the
 * caller.
 */
#include "platform/gpu/UiLayer.h"

#include <GLES3/gl3.h>
#include <cairo.h>

#include <algorithm>

namespace platform::gpu {

namespace {

// A triangle over the whole target; each fragment reads its own texel (row 0 of the texture is
// the top of the screen, as the painter's rows are). Cairo's ARGB32 words are B, G, R, A bytes
// on a little-endian machine, uploaded as they are and put in order here.
constexpr const char* kVertexShader = R"(#version 300 es
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1));
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform highp sampler2D u_ui;
out vec4 fragColor;
void main() {
  ivec2 size = textureSize(u_ui, 0);
  ivec2 texel = ivec2(int(gl_FragCoord.x), size.y - 1 - int(gl_FragCoord.y));
  fragColor = texelFetch(u_ui, texel, 0).bgra;
}
)";

}  // namespace

std::unique_ptr<UiLayer> UiLayer::Create(std::string* error) {
  auto program = GlProgram::Build("UI layer", kVertexShader, kFragmentShader, error);
  if (!program) {
    return nullptr;
  }
  return std::unique_ptr<UiLayer>(new UiLayer(std::move(program)));
}

UiLayer::UiLayer(std::unique_ptr<GlProgram> built) : program(std::move(built)) {}

UiLayer::~UiLayer() {
  if (texture != 0) {
    glDeleteTextures(1, &texture);
  }
}

// True when pixels were uploaded; LastUpload then holds their rectangle. The damage is cleared
// even when nothing is left to upload.
bool UiLayer::Follow(FramePainter& painter) {
  FramePainter::PixelRect area = painter.PendingDamage();
  painter.ClearPendingDamage();
  cairo_surface_t* surface = painter.Surface();
  if (texture == 0 || width != painter.PixelWidth() || height != painter.PixelHeight()) {
    if (texture != 0) {
      glDeleteTextures(1, &texture);
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    width = painter.PixelWidth();
    height = painter.PixelHeight();
    // This storage cannot be resized, so a new size needs a new texture, and being empty it needs
    // the whole frame.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    area = FramePainter::PixelRect{0, 0, width, height};
  }
  area.width = std::min(area.width, width - area.x);
  area.height = std::min(area.height, height - area.y);
  if (area.width <= 0 || area.height <= 0) {
    return false;
  }
  // Cairo may still hold drawing back; its pixels may be read directly only after a flush.
  cairo_surface_flush(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Counted in pixels, not bytes: it lets GL step over the rest of each surface row when the
  // rectangle is narrower.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / 4);
  glTexSubImage2D(
      GL_TEXTURE_2D, 0, area.x, area.y, area.width, area.height, GL_RGBA, GL_UNSIGNED_BYTE,
      pixels + static_cast<ptrdiff_t>(area.y) * stride + static_cast<ptrdiff_t>(area.x) * 4);
  // Back to the default, since this setting belongs to the context and would skew later uploads of
  // tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  lastUpload = area;
  pixelsUploaded += static_cast<uint64_t>(area.width) * static_cast<uint64_t>(area.height);
  ++uploads;
  return true;
}

void UiLayer::Draw() const {
  if (texture == 0) {
    return;
  }
  program->Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(program->Uniform("u_ui"), 0);
  // The three corners are (-1, -1), (3, -1) and (-1, 3), which enclose all of clip space.
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace platform::gpu
