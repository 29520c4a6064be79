/*
 * Keeps three GL textures in step with a material's plane textures. `Follow` first checks that all
 * three sources are usable, then for each plane remakes the texture if the size changed and
 * uploads the texels if the source or its version did. GL calls are made here and in the
 * destructor, so both need the context current.
 */
#include "platform/gpu/YuvPlanes.h"

#include <GLES3/gl3.h>

#include "platform/graphics/Material.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/YuvShader.h"

namespace platform::gpu {

YuvPlanes::~YuvPlanes() {
  for (Plane& plane : planes) {
    if (plane.id != 0) {
      glDeleteTextures(1, &plane.id);
    }
  }
}

bool YuvPlanes::Follow(const Material& material) {
  const std::array<std::shared_ptr<Texture2D>, 3> sources{material.GetTexture(YuvShader::kYTex),
                                                          material.GetTexture(YuvShader::kUTex),
                                                          material.GetTexture(YuvShader::kVTex)};
  // All planes are checked before any GL call, so a failure never leaves a mix of old and new
  // planes.
  for (const auto& source : sources) {
    if (!source || source->IsDestroyed() || source->Width() <= 0 || source->Height() <= 0) {
      return false;
    }
  }
  // Rows are packed without padding. With GL's default alignment of 4, a row 5 bytes wide would be
  // read as 8 and the picture would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  for (size_t i = 0; i < planes.size(); ++i) {
    Plane& plane = planes[i];
    const Texture2D& source = *sources[i];
    // Versions are compared only for the same source object, as another texture may carry an equal
    // number.
    const bool sameSource = plane.source.lock() == sources[i];
    if (plane.id == 0 || plane.width != source.Width() || plane.height != source.Height()) {
      if (plane.id != 0) {
        glDeleteTextures(1, &plane.id);
      }
      glGenTextures(1, &plane.id);
      glBindTexture(GL_TEXTURE_2D, plane.id);
      // This storage is immutable, so a new size needs a new texture.
      glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, source.Width(), source.Height());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      plane.width = source.Width();
      plane.height = source.Height();
      plane.source.reset();
      ++made;
    } else if (sameSource && plane.version == source.Version()) {
      continue;
    }
    glBindTexture(GL_TEXTURE_2D, plane.id);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source.Width(), source.Height(), GL_RED,
                    GL_UNSIGNED_BYTE, source.Data().data());
    plane.source = sources[i];
    plane.version = source.Version();
    ++uploads;
  }
  return true;
}

}  // namespace platform::gpu
