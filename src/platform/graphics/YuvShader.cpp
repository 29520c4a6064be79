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

bool YuvShader::ConvertInto(const Material& material, ArgbImage& picture) {
  const auto y = material.GetTexture(kYTex);
  const auto u = material.GetTexture(kUTex);
  const auto v = material.GetTexture(kVTex);
  if (!y || !u || !v || y->IsDestroyed() || u->IsDestroyed() || v->IsDestroyed()) {
    return false;
  }
  const int width = VisibleWidth(material.GetFloat(kYCutPercent), y->Width());
  const int height = y->Height();
  const int chromaWidth = std::min(VisibleWidth(material.GetFloat(kUCutPercent), u->Width()),
                                   VisibleWidth(material.GetFloat(kVCutPercent), v->Width()));
  const int chromaRows = std::min(u->Height(), v->Height());
  picture.Resize(width, height);
  // The converter reads (n + 1) / 2 chroma samples for n pixels; an odd edge whose chroma the
  // planes do not hold repeats the pixels next to it instead.
  const int converted = std::min(width, 2 * chromaWidth);
  const int convertedRows = std::min(height, 2 * chromaRows);
  if (converted <= 0 || convertedRows <= 0) {
    std::fill(picture.Row(0), picture.Row(0) + picture.Stride() * height, 0);
    return true;
  }
  libyuv::I420ToARGB(y->Data().data(), y->Width(), u->Data().data(), u->Width(), v->Data().data(),
                     v->Width(), picture.Row(0), static_cast<int>(picture.Stride()), converted,
                     convertedRows);
  for (int row = 0; row < convertedRows && converted < width; ++row) {
    uint8_t* line = picture.Row(row);
    for (int x = converted; x < width; ++x) {
      std::memcpy(line + x * 4, line + (converted - 1) * 4, 4);
    }
  }
  for (int row = convertedRows; row < height; ++row) {
    std::memcpy(picture.Row(row), picture.Row(convertedRows - 1), picture.Stride());
  }
  return true;
}

}  // namespace platform
