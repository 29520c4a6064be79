/*
 * Works out which part of three plane textures a material shows and converts it to ARGB on the
 * CPU. VisibleOf checks the textures and measures the picture; ConvertInto converts the part that
 * has chroma and fills the remaining edge by repetition. PictureVersion folds the material's and
 * textures' versions into one number, to compare with an earlier one.
 */
#include "platform/graphics/YuvShader.h"

#include <libyuv/convert_argb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/Material.h"
#include "platform/graphics/Texture2D.h"

namespace platform {

std::shared_ptr<Material> YuvShader::NewMaterial() {
  return std::make_shared<Material>(
      kName, std::vector<std::string>{kYTex, kUTex, kVTex},
      std::vector<std::string>{kYCutPercent, kUCutPercent, kVCutPercent}, 1.0f);
}

int YuvShader::VisibleWidth(float cutPercent, int width) {
  if (!std::isfinite(cutPercent)) {
    return 0;
  }
  const long visible = std::lround(static_cast<double>(cutPercent) * width);
  return static_cast<int>(std::clamp<long>(visible, 0, width));
}

std::optional<ArgbImage> YuvShader::Convert(const Material& material) {
  ArgbImage picture;
  if (!ConvertInto(material, picture)) {
    return std::nullopt;
  }
  return picture;
}

std::optional<YuvShader::Visible> YuvShader::VisibleOf(const Material& material) {
  Visible shown{material.GetTexture(kYTex), material.GetTexture(kUTex), material.GetTexture(kVTex)};
  if (!shown.y || !shown.u || !shown.v || shown.y->IsDestroyed() || shown.u->IsDestroyed() ||
      shown.v->IsDestroyed()) {
    return std::nullopt;
  }
  shown.width = VisibleWidth(material.GetFloat(kYCutPercent), shown.y->Width());
  shown.height = shown.y->Height();
  const int chromaWidth = std::min(VisibleWidth(material.GetFloat(kUCutPercent), shown.u->Width()),
                                   VisibleWidth(material.GetFloat(kVCutPercent), shown.v->Width()));
  const int chromaRows = std::min(shown.u->Height(), shown.v->Height());
  // One chroma texel spans two pixels each way: a 5 x 5 luma picture with 2 x 2 chroma is covered
  // for 4 x 4.
  shown.coveredWidth = std::min(shown.width, 2 * chromaWidth);
  shown.coveredHeight = std::min(shown.height, 2 * chromaRows);
  return shown;
}

uint64_t YuvShader::PictureVersion(const Material& material) {
  // The material's own version moves whenever a texture is swapped, and a texture's only
  // grows while it stays, so the tuple is new for every picture; mixed into one word.
  uint64_t mixed = reinterpret_cast<uintptr_t>(&material);
  const auto mix = [&mixed](uint64_t value) {
    // Feeding the running value back in makes the order count; with a plain xor, equal versions on
    // two planes would cancel out.
    mixed ^= value + 0x9e3779b97f4a7c15ULL + (mixed << 6) + (mixed >> 2);
  };
  mix(material.Version());
  for (const char* name : {kYTex, kUTex, kVTex}) {
    const auto texture = material.GetTexture(name);
    mix(texture ? texture->Version() : 0);
    // Destroy leaves a texture's version as it was, so its state is mixed in separately.
    mix(texture && texture->IsDestroyed() ? 1 : 0);
  }
  return mixed;
}

bool YuvShader::ConvertInto(const Material& material, ArgbImage& picture) {
  const auto shown = VisibleOf(material);
  if (!shown) {
    return false;
  }
  const int width = shown->width;
  const int height = shown->height;
  picture.Resize(width, height);
  // The converter reads (n + 1) / 2 chroma samples for n pixels; an odd edge whose chroma the
  // planes do not hold repeats the pixels next to it instead.
  const int converted = shown->coveredWidth;
  const int convertedRows = shown->coveredHeight;
  // Without any chroma the picture keeps its size, is zeroed and counts as converted. Returning
  // here also keeps the copies below from reading column or row -1.
  if (converted <= 0 || convertedRows <= 0) {
    std::fill(picture.Row(0), picture.Row(0) + picture.Stride() * height, 0);
    return true;
  }
  const Texture2D& y = *shown->y;
  const Texture2D& u = *shown->u;
  const Texture2D& v = *shown->v;
  // The strides are the full texture widths, padding included, while the size is the covered part
  // alone.
  libyuv::I420ToARGB(y.Data().data(), y.Width(), u.Data().data(), u.Width(), v.Data().data(),
                     v.Width(), picture.Row(0), static_cast<int>(picture.Stride()), converted,
                     convertedRows);
  for (int row = 0; row < convertedRows && converted < width; ++row) {
    uint8_t* line = picture.Row(row);
    for (int x = converted; x < width; ++x) {
      std::memcpy(line + x * 4, line + (converted - 1) * 4, 4);
    }
  }
  // Runs after the columns are filled, so the repeated row is complete up to the right edge. For 5
  // x 5 with 4 x 4 covered, column 4 copies column 3, then row 4 copies row 3.
  for (int row = convertedRows; row < height; ++row) {
    std::memcpy(picture.Row(row), picture.Row(convertedRows - 1), picture.Stride());
  }
  return true;
}

}  // namespace platform
