/*
 * Draws I420 frames by loading their planes into three textures, handing these to a material and
 * fitting the image's rectangle to the frame. SetYUVFrame is the main path: it starts up if
 * needed, checks the frame, makes new textures when the geometry differs from the recorded one,
 * loads the planes, and then updates material and rectangle. Reset hides the object and zeroes the
 * recorded width and height, which makes the next accepted frame build its textures anew.
 */
#include "media/YUVPlayer.h"

#include "platform/engine/SceneObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/YuvShader.h"
#include "platform/log/Log.h"
#include "platform/rtc/VideoFrame.h"

namespace app {

namespace {

using platform::Log;
using platform::Texture2D;
using platform::TextureFormat;
using platform::YuvShader;

// In the order of the frame's `planes` and `lineSizes`, which share the index.
constexpr const char* kPlaneNames[3] = {"Y", "U", "V"};

}  // namespace

void YUVPlayer::Start() {
  StartUp();
}

void YUVPlayer::StartUp() {
  if (startedUp) {
    return;
  }
  // Set before the lookups, so a missing raw image is not searched for again: `rawImage` stays
  // null and SetYUVFrame refuses each frame.
  startedUp = true;
  platform::SceneObject& object = GetSceneObject();
  rectTransform = object.GetComponent<platform::RectTransform>();
  if (rectTransform == nullptr) {
    // A UI object has one; an object made bare gets it here.
    rectTransform = &object.AddComponent<platform::RectTransform>();
  }
  // Taken once, before UpdateYUVRect resizes the rectangle. Each fit starts from this box;
  // starting from the last fitted size would shrink the picture as shapes change.
  originWidth = rectTransform->Size().x;
  originHeight = rectTransform->Size().y;
  rawImage = object.GetComponent<platform::RawImage>();
  if (rawImage == nullptr) {
    Log::Error("请设置渲染对象");
    return;
  }
  // Nothing is drawn until a frame has been loaded; UpdateYUVRect then enables the image.
  rawImage->SetEnabled(false);
  const auto& shared = rawImage->GetMaterial();
  // A copy, so that the textures set here do not show up on other images using the same material.
  renderMaterial = shared ? shared->Copy() : YuvShader::NewMaterial();
  rawImage->SetMaterial(renderMaterial);
  _LineSize = {0, 0, 0};
}

// Reports the first rule broken, and the order matters: once the size check has passed, each plane
// is at least 1 wide, so an accepted line size is positive. That keeps the byte count from
// wrapping and the cut percentages from dividing by zero.
std::string YUVPlayer::Refusal(const platform::rtc::VideoFrame& frame) {
  const std::string size = "the frame is " + std::to_string(frame.width) + " x " +
                           std::to_string(frame.height) + " pixels";
  if (frame.width <= 0 || frame.height <= 0) {
    return size;
  }
  // The chroma planes are half the width and height, rounded down: a side of 1 leaves them none.
  if (frame.width < 2 || frame.height < 2) {
    return size + "; I420 needs a width and height of at least 2 for its half-size chroma planes";
  }
  if (frame.rotation != 0 && frame.rotation != 90 && frame.rotation != 180 &&
      frame.rotation != 270) {
    return "the frame's rotation is " + std::to_string(frame.rotation) +
           " degrees, not 0, 90, 180 or 270";
  }
  // Must round as InitYUVTexture does: a 641 x 361 frame has chroma planes of 320 x 180.
  const int32_t widths[3] = {frame.width, frame.width / 2, frame.width / 2};
  const int32_t rows[3] = {frame.height, frame.height / 2, frame.height / 2};
  for (size_t plane = 0; plane < 3; ++plane) {
    // Below the width the padding would show (every plane is at least 1 wide here).
    if (frame.lineSizes[plane] < widths[plane]) {
      return std::string("the ") + kPlaneNames[plane] + " plane's line size " +
             std::to_string(frame.lineSizes[plane]) + " is below its width " +
             std::to_string(widths[plane]);
    }
    // Checked before the textures are made again, so that the last good frame stays.
    const auto needed =
        static_cast<size_t>(frame.lineSizes[plane]) * static_cast<size_t>(rows[plane]);
    // With a line size of 704 and 360 rows, the Y plane needs 253440 bytes. A longer plane passes
    // here and is left to the texture's own check.
    if (frame.planes[plane].size() < needed) {
      return std::string("the ") + kPlaneNames[plane] + " plane holds " +
             std::to_string(frame.planes[plane].size()) + " bytes, below line size x rows (" +
             std::to_string(needed) + ")";
    }
  }
  return "";
}

bool YUVPlayer::SetYUVFrame(const platform::rtc::VideoFrame& frame, std::string* why) {
  StartUp();
  std::string refusal = rawImage == nullptr ? "请设置渲染对象" : Refusal(frame);
  // A changed rotation also leads to new textures, even at the same size.
  if (refusal.empty() && (frame.width != _VideoWidth || frame.height != _VideoHeight ||
                          frame.rotation != _Rotation || LineSizeIsChange(frame.lineSizes))) {
    InitYUVTexture(frame.lineSizes, frame.height);
    // Recorded after InitYUVTexture, whose Reset sets width, height and rotation to zero.
    _VideoWidth = frame.width;
    _VideoHeight = frame.height;
    _Rotation = frame.rotation;
    _LineSize = frame.lineSizes;
  }
  const std::shared_ptr<Texture2D>* textures[3] = {&textureY, &textureU, &textureV};
  for (size_t plane = 0; plane < 3 && refusal.empty(); ++plane) {
    std::string error;
    if (!(*textures[plane])
             ->LoadRawTextureData(frame.planes[plane].data(), frame.planes[plane].size(), &error)) {
      refusal = std::string("the ") + kPlaneNames[plane] + " plane is refused: " + error;
    }
  }
  if (!refusal.empty()) {
    // A caller that takes the reason tells it itself (the room's frames once per stream).
    if (why != nullptr) {
      *why = refusal;
    } else {
      Log::Error("视频帧无法显示: {0}", refusal);
    }
    return false;
  }
  // Reached only when all three planes were taken, so a frame refused at its second or third plane
  // is never applied in part.
  textureY->Apply();
  textureU->Apply();
  textureV->Apply();
  // The share of the texture's width that holds picture: 640 pixels in a line of 704 give about
  // 0.909, and a line without padding gives 1.
  yCutPercent = static_cast<float>(frame.width) / static_cast<float>(frame.lineSizes[0]);
  uCutPercent = static_cast<float>(frame.width / 2) / static_cast<float>(frame.lineSizes[1]);
  vCutPercent = static_cast<float>(frame.width / 2) / static_cast<float>(frame.lineSizes[2]);
  UpdateYUVRender();
  yuvRatio = static_cast<float>(frame.width) / static_cast<float>(frame.height);
  UpdateYUVRect();
  return true;
}

void YUVPlayer::InitYUVTexture(const LineSizes& lineSize, int32_t height) {
  // Destroys the old textures and deactivates the object, which is why it is activated again
  // below.
  Reset();
  textureY = std::make_shared<Texture2D>(lineSize[0], height, TextureFormat::Alpha8, false);
  textureU = std::make_shared<Texture2D>(lineSize[1], height / 2, TextureFormat::Alpha8, false);
  textureV = std::make_shared<Texture2D>(lineSize[2], height / 2, TextureFormat::Alpha8, false);
  ++texturesMade;
  if (rawImage != nullptr) {
    rawImage->GetSceneObject().SetActive(true);
  }
}

bool YUVPlayer::LineSizeIsChange(const LineSizes& newLineSize) const {
  return newLineSize != _LineSize;
}

void YUVPlayer::UpdateYUVRender() {
  if (!renderMaterial) {
    return;
  }
  renderMaterial->SetTexture(YuvShader::kYTex, textureY);
  renderMaterial->SetTexture(YuvShader::kUTex, textureU);
  renderMaterial->SetTexture(YuvShader::kVTex, textureV);
  renderMaterial->SetFloat(YuvShader::kYCutPercent, yCutPercent);
  renderMaterial->SetFloat(YuvShader::kUCutPercent, uCutPercent);
  renderMaterial->SetFloat(YuvShader::kVCutPercent, vCutPercent);
}

void YUVPlayer::UpdateYUVRect() {
  if (rectTransform == nullptr) {
    return;
  }
  // Reads `_Rotation` and `yuvRatio`, so both must be set from the current frame before this
  // method runs.
  rectTransform->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(-_Rotation)});
  float width = 0;
  float height = 0;
  if (_Rotation == 90 || _Rotation == 270) {
    // Turned by a quarter: the rectangle's height lies along the screen's width.
    const float r = 1.0f / yuvRatio;
    width = originHeight;
    height = r * originHeight;
    // Too tall for the box's width, so fit that instead. A 640 x 480 frame turned by 90 in a 360 x
    // 640 box starts as 640 x 480 and becomes 480 x 360, seen as 360 wide and 480 high.
    if (!(height < originWidth)) {
      height = originWidth;
      width = originWidth / r;
    }
  } else {
    width = originWidth;
    // A box wider than the frame's shape is filled in height, otherwise in width: in a 360 x 640
    // box, a 640 x 480 frame becomes 360 x 270 and a 360 x 720 one 320 x 640.
    if (originWidth > yuvRatio * originHeight) {
      width = yuvRatio * originHeight;
      height = originHeight;
    } else {
      height = originWidth / yuvRatio;
    }
  }
  rectTransform->SetSizeWithCurrentAnchors({width, height});
  if (rawImage != nullptr) {
    rawImage->SetEnabled(true);
  }
}

// Can be called before any frame, since it runs the start-up itself; without a raw image it does
// nothing.
void YUVPlayer::Reset() {
  if (rawImage == nullptr) {
    StartUp();
    if (rawImage == nullptr) {
      return;
    }
  }
  rawImage->SetEnabled(true);
  rawImage->GetSceneObject().SetActive(false);
  DestroyTextures();
  // No accepted frame has a width of 0, so this alone forces new textures, and `_LineSize` can
  // keep its old value.
  _VideoWidth = 0;
  _VideoHeight = 0;
  yCutPercent = 1;
  uCutPercent = 1;
  vCutPercent = 1;
  _Rotation = 0;
  if (rectTransform != nullptr) {
    rectTransform->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
  }
}

// Unlike Reset, touches no other component of the object.
void YUVPlayer::OnDestroy() {
  DestroyTextures();
}

// Destroys each texture outright, because a holder of a pointer copied from TextureY() and its
// siblings would otherwise keep it alive. Calling this again does nothing, as the pointers are
// then null.
void YUVPlayer::DestroyTextures() {
  for (auto* texture : {&textureY, &textureU, &textureV}) {
    if (*texture) {
      (*texture)->Destroy();
      texture->reset();
    }
  }
}

}  // namespace app
