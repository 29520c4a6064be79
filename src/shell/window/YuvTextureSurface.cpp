/*
 * Draws a raw image's YUV picture through an SDL renderer. Draw takes the visible planes from the
 * material, lets Prepare reuse or make the texture, uploads the planes if the picture's version
 * has changed, and copies the texture turned and clipped into place. If a step before the copy
 * fails, nothing is drawn and the next Draw tries again. SDL destroys a renderer's textures along
 * with it, so a surface has to be freed before its renderer.
 */
#include "shell/window/YuvTextureSurface.h"

#include <cmath>

#include <SDL.h>

#include "platform/engine/SceneObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/ViewAngle.h"
#include "platform/graphics/YuvShader.h"
#include "platform/log/Log.h"

namespace shell {

// The image is held by reference and read in each Version and Draw, so it has to outlive the
// surface's use.
YuvTextureSurface::YuvTextureSurface(const platform::RawImage& image) : image(image) {
  AttachTo(image);
}

YuvTextureSurface::~YuvTextureSurface() {
  Free();
}

void YuvTextureSurface::Free() {
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  // A new texture starts without a picture, so it must be filled even if the version has not
  // changed.
  filled = false;
}

uint64_t YuvTextureSurface::Version() const {
  const auto& material = image.GetMaterial();
  return material ? platform::YuvShader::PictureVersion(*material) : 0;
}

bool YuvTextureSurface::Prepare(SDL_Renderer* renderer,
                                const std::array<std::shared_ptr<platform::Texture2D>, 3>& planes,
                                int newWidth, int newHeight) {
  bool same = texture != nullptr && owner == renderer && width == newWidth && height == newHeight;
  for (size_t i = 0; i < planes.size(); ++i) {
    // The planes are held weakly, so the surface does not keep them alive. One that has gone locks
    // to null and cannot be mistaken for a new plane at the same address.
    same = same && madeFor[i].lock() == planes[i];
  }
  if (same) {
    return true;
  }
  Free();
  // Read when the texture is made (a GPU renderer picks its shader then) and when it is filled.
  SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, newWidth,
                              newHeight);
  if (texture == nullptr) {
    platform::Log::Error("video: no {0} x {1} YUV texture: {2}", newWidth, newHeight,
                         SDL_GetError());
    return false;
  }
  owner = renderer;
  width = newWidth;
  height = newHeight;
  for (size_t i = 0; i < planes.size(); ++i) {
    madeFor[i] = planes[i];
  }
  ++made;
  return true;
}

void YuvTextureSurface::Draw(void* renderer, const PixelRect& target, const PixelRect& clip) {
  auto* sdl = static_cast<SDL_Renderer*>(renderer);
  const auto& material = image.GetMaterial();
  const auto* rect = image.GetSceneObject().GetComponent<platform::RectTransform>();
  const auto shown = material ? platform::YuvShader::VisibleOf(*material) : std::nullopt;
  // The chroma planes hold the picture's even part; an odd last column or row is left out.
  if (!shown || rect == nullptr || shown->coveredWidth <= 0 || shown->coveredHeight <= 0 ||
      !Prepare(sdl, {shown->y, shown->u, shown->v}, shown->coveredWidth, shown->coveredHeight)) {
    return;
  }
  const uint64_t version = Version();
  if (!filled || filledVersion != version) {
    SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
    if (SDL_UpdateYUVTexture(texture, nullptr, shown->y->Data().data(), shown->y->Width(),
                             shown->u->Data().data(), shown->u->Width(), shown->v->Data().data(),
                             shown->v->Width()) != 0) {
      platform::Log::Error("video: the planes cannot be uploaded: {0}", SDL_GetError());
      // The filled version is left alone, so the next Draw uploads again.
      return;
    }
    filled = true;
    filledVersion = version;
    ++uploads;
  }
  // `target` holds the rectangle turned; its scale follows from the sums of the sides, which
  // turning multiplies by |cos| + |sin| alike.
  const double angle = rect->LocalEulerAngles().z;
  const auto [c, s] = platform::ViewAngle::CosSin(angle);
  const glm::vec2 size = rect->Size();
  // For an image of 160 x 90 turned by 90 degrees into a target of 180 x 320, the cosine is 0 and
  // the sine 1, so the scale is 500 / 250 = 2 and the unturned size 320 x 180.
  const double scale =
      (target.width + target.height) / ((size.x + size.y) * (std::abs(c) + std::abs(s)));
  const double w = size.x * scale;
  const double h = size.y * scale;
  // SDL turns the copy about the centre of this rectangle, so the unturned picture is centred on
  // the target. In the example above it starts 70 to the left of the target and 70 below its top,
  // and the turn makes it fit.
  const SDL_Rect destination{static_cast<int>(std::lround(target.x + (target.width - w) / 2)),
                             static_cast<int>(std::lround(target.y + (target.height - h) / 2)),
                             static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
  const SDL_Rect cut{clip.x, clip.y, clip.width, clip.height};
  SDL_RenderSetClipRect(sdl, &cut);
  // SDL turns clockwise for positive angles; the rectangle's angle turns counter-clockwise.
  SDL_RenderCopyEx(sdl, texture, nullptr, &destination, -angle, nullptr, SDL_FLIP_NONE);
  // The clip belongs to the renderer and would otherwise cut whatever is drawn next.
  SDL_RenderSetClipRect(sdl, nullptr);
}

}  // namespace shell
