#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class TextureFormat {
  // One 8-bit channel per texel.
  Alpha8,
};

// A texture whose texels the CPU writes: raw data is loaded as it is (rows of `Width()` bytes,
// no padding of its own) and then uploaded. A renderer reads `Data()` and uploads again whenever
// `Version()` has moved. No mipmaps: each texture is one level.
class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format, bool mipChain);

  int Width() const { return width; }
  int Height() const { return height; }
  TextureFormat Format() const { return format; }
  bool MipChain() const { return false; }
  int MipmapCount() const { return 1; }
  // Bytes per row and the bytes of the whole level.
  size_t RowBytes() const;
  size_t ByteSize() const;

  // Takes the first `ByteSize()` bytes; data shorter than that is refused, with the reason in
  // `error`, and the texture keeps what it held.
  bool LoadRawTextureData(const uint8_t* data, size_t size, std::string* error = nullptr);
  // Hands what was loaded to the GPU: the version moves on.
  void Apply();
  uint64_t Version() const { return version; }
  // Texels as last loaded (zeros until then; empty once destroyed).
  const std::vector<uint8_t>& Data() const { return texels; }

  // Frees the texels; a material that still names it draws nothing for it.
  void Destroy();
  bool IsDestroyed() const { return destroyed; }

 private:
  int width;
  int height;
  TextureFormat format;
  std::vector<uint8_t> texels;
  uint64_t version = 0;
  bool destroyed = false;
};

}  // namespace platform
