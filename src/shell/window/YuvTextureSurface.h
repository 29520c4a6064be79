#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/paint/ElementSurface.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {
class RawImage;
class Texture2D;
}  // namespace platform

namespace shell {

// A raw image with a YUV material, drawn by the window's renderer: the three planes go as they
// are (each texture's width is its pitch) into one planar texture as large as the picture, which
// the renderer converts (BT.601, limited range) while it draws it turned into the image's
// rectangle. The texture is made again when the material's textures change, and filled again
// when its picture does.
class YuvTextureSurface : public platform::ElementSurface {
 public:
  explicit YuvTextureSurface(const platform::RawImage& image);
  ~YuvTextureSurface() override;
  YuvTextureSurface(const YuvTextureSurface&) = delete;
  YuvTextureSurface& operator=(const YuvTextureSurface&) = delete;

  uint64_t Version() const override;
  void Draw(void* renderer, const PixelRect& target, const PixelRect& clip) override;

  const platform::RawImage& Image() const { return image; }
  // How many times the renderer's texture has been made, and filled.
  uint64_t TexturesMade() const { return made; }
  uint64_t Uploads() const { return uploads; }

 private:
  // Makes the texture when there is none for these planes and this size; false when the
  // renderer cannot.
  bool Prepare(SDL_Renderer* renderer,
               const std::array<std::shared_ptr<platform::Texture2D>, 3>& planes, int width,
               int height);
  void Free();

  const platform::RawImage& image;
  SDL_Renderer* owner = nullptr;
  SDL_Texture* texture = nullptr;
  std::array<std::weak_ptr<platform::Texture2D>, 3> madeFor;
  int width = 0;
  int height = 0;
  bool filled = false;
  uint64_t filledVersion = 0;
  uint64_t made = 0;
  uint64_t uploads = 0;
};

}  // namespace shell
