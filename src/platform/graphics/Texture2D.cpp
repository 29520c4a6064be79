/*
 * Holds texels in CPU memory: a load overwrites them, and Apply then moves the version that a
 * renderer watches. Destroying is final: later loads are refused and Apply does nothing, while
 * size and version still read as before.
 */
#include "platform/graphics/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Negative sizes become 0. ByteSize() reads width and height here, so both must stay declared
// before texels.
Texture2D::Texture2D(int w, int h, TextureFormat f, bool)
    : width(std::max(w, 0)), height(std::max(h, 0)), format(f), texels(ByteSize(), 0) {}

size_t Texture2D::RowBytes() const {
  // Alpha8 is the one format: a byte per texel.
  return static_cast<size_t>(width);
}

size_t Texture2D::ByteSize() const {
  return RowBytes() * static_cast<size_t>(height);
}

bool Texture2D::LoadRawTextureData(const uint8_t* data, size_t size, std::string* error) {
  const size_t needed = ByteSize();
  if (destroyed || size < needed || (data == nullptr && needed > 0)) {
    if (error != nullptr) {
      *error = destroyed ? "the texture has been destroyed"
                         : "not enough texture data: " + std::to_string(size) + " bytes for " +
                               std::to_string(width) + " x " + std::to_string(height) +
                               " texels of 1 byte (" + std::to_string(needed) + " bytes)";
    }
    return false;
  }
  // An empty texture accepts null data, which memcpy must not be given even for 0 bytes.
  if (needed > 0) {
    std::memcpy(texels.data(), data, needed);
  }
  return true;
}

void Texture2D::Apply() {
  if (!destroyed) {
    ++version;
  }
}

void Texture2D::Destroy() {
  destroyed = true;
  texels.clear();
  texels.shrink_to_fit();
}

}  // namespace platform
