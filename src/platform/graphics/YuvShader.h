#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/graphics/ArgbImage.h"

namespace platform {

class Material;
class Texture2D;

// The shader that shows planar YUV 4:2:0 (I420) on a UI image: three single-channel textures,
// each sampled only over the share of its width that holds picture (its cut percentage; the rest
// of a row is stride padding), converted as BT.601 limited range. A renderer on a GPU does this
// per pixel; `Convert` is the CPU reference, for headless runs and screenshots.
class YuvShader {
 public:
  static constexpr const char* kName = "UI/YUV 4:2:0";
  static constexpr const char* kYTex = "_YTex";
  static constexpr const char* kUTex = "_UTex";
  static constexpr const char* kVTex = "_VTex";
  static constexpr const char* kYCutPercent = "_YCutPercent";
  static constexpr const char* kUCutPercent = "_UCutPercent";
  static constexpr const char* kVCutPercent = "_VCutPercent";

  // A material of this shader: no textures, every cut percentage 1.
  static std::shared_ptr<Material> NewMaterial();

  // What a material shows: its three planes, the picture's size (the luma plane's cut share of
  // its width, its texture's height) and the part of it the chroma planes cover (their cut
  // shares, twice over; an odd last column or row has no chroma of its own).
  struct Visible {
    std::shared_ptr<Texture2D> y;
    std::shared_ptr<Texture2D> u;
    std::shared_ptr<Texture2D> v;
    int width = 0;
    int height = 0;
    int coveredWidth = 0;
    int coveredHeight = 0;
  };
  // None when a texture is missing or destroyed.
  static std::optional<Visible> VisibleOf(const Material& material);
  // Changes whenever the picture of the material may have: a value set or a texture uploaded.
  static uint64_t PictureVersion(const Material& material);

  // The picture the material shows, as wide as the luma plane's cut share and as tall as its
  // texture. None when a texture is missing or destroyed.
  static std::optional<ArgbImage> Convert(const Material& material);
  // The same into a picture of the caller's, whose memory is reused from frame to frame; false,
  // and the picture untouched, when a texture is missing or destroyed.
  static bool ConvertInto(const Material& material, ArgbImage& picture);
  // How many texels of a texture `width` wide a cut percentage covers.
  static int VisibleWidth(float cutPercent, int width);
};

}  // namespace platform
