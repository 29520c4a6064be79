#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"

namespace platform {
class Material;
class RawImage;
class RectTransform;
class Texture2D;
}  // namespace platform

namespace platform::rtc {
struct VideoFrame;
}

namespace app {

// Shows I420 video frames on the raw image of its object: the three planes go as they are into
// three single-channel textures as wide as their line sizes, and the image's material (the YUV
// shader) is told which share of each texture's width holds picture. The rectangle turns by the
// frame's rotation and keeps the frame's aspect ratio inside the size it had when this started.
// Main thread only.
class YUVPlayer : public platform::Component {
 public:
  using LineSizes = std::array<int32_t, 3>;

  // Shows one frame. A frame with a width or height below 2 (its chroma planes, half as wide
  // and high rounded down, would be empty), a rotation other than 0, 90, 180 or 270, or a line
  // size below its plane's visible width is refused: nothing drawn, the last good frame's
  // textures kept. So is a plane shorter than line size × rows. False when refused, with the
  // reason in `why`; without `why` the refusal is logged as an error.
  bool SetYUVFrame(const platform::rtc::VideoFrame& frame, std::string* why = nullptr);
  void InitYUVTexture(const LineSizes& lineSize, int32_t height);
  bool LineSizeIsChange(const LineSizes& newLineSize) const;
  void UpdateYUVRender();
  void UpdateYUVRect();
  void Reset();

  const std::shared_ptr<platform::Material>& RenderMaterial() const { return renderMaterial; }
  const std::shared_ptr<platform::Texture2D>& TextureY() const { return textureY; }
  const std::shared_ptr<platform::Texture2D>& TextureU() const { return textureU; }
  const std::shared_ptr<platform::Texture2D>& TextureV() const { return textureV; }
  std::array<float, 3> CutPercents() const { return {yCutPercent, uCutPercent, vCutPercent}; }
  float OriginWidth() const { return originWidth; }
  float OriginHeight() const { return originHeight; }
  float YuvRatio() const { return yuvRatio; }
  int32_t VideoWidth() const { return _VideoWidth; }
  int32_t VideoHeight() const { return _VideoHeight; }
  int32_t Rotation() const { return _Rotation; }
  const LineSizes& LineSize() const { return _LineSize; }
  // How many times the three textures have been made.
  uint64_t TexturesMade() const { return texturesMade; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // The start-up steps, once, whether the engine starts the component or a frame comes first.
  void StartUp();
  // Why the frame cannot be shown, or "" when it can.
  static std::string Refusal(const platform::rtc::VideoFrame& frame);
  void DestroyTextures();

  std::shared_ptr<platform::Material> renderMaterial;
  std::shared_ptr<platform::Texture2D> textureY;
  std::shared_ptr<platform::Texture2D> textureU;
  std::shared_ptr<platform::Texture2D> textureV;
  float yCutPercent = 1;
  float uCutPercent = 1;
  float vCutPercent = 1;
  platform::RectTransform* rectTransform = nullptr;
  platform::RawImage* rawImage = nullptr;
  float originWidth = 0;
  float originHeight = 0;
  float yuvRatio = 0;
  // The geometry the textures were made for (named as the shader side names them).
  int32_t _VideoWidth = 0;
  int32_t _VideoHeight = 0;
  int32_t _Rotation = 0;
  LineSizes _LineSize{};
  bool startedUp = false;
  uint64_t texturesMade = 0;
};

}  // namespace app
