/*
 * Converts the material's planes to a picture, then fills the output box by mapping each output
 * pixel back into the rectangle and taking the texel there. Working backwards leaves no holes in a
 * turned picture.
 */
#include "platform/graphics/RawImagePainter.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/ViewAngle.h"
#include "platform/graphics/YuvShader.h"

namespace platform {

std::optional<ArgbImage> RawImagePainter::Paint(const RawImage& image) {
  const auto* rect = image.GetSceneObject().GetComponent<RectTransform>();
  if (!image.IsActiveAndEnabled() || rect == nullptr || !image.GetMaterial()) {
    return std::nullopt;
  }
  const auto picture = YuvShader::Convert(*image.GetMaterial());
  if (!picture) {
    return std::nullopt;
  }
  const glm::vec2 size = rect->Size();
  const auto [c, s] = ViewAngle::CosSin(rect->LocalEulerAngles().z);
  // The upright box around the turned rectangle: 100 by 50 turned by 90 degrees needs 50 by 100.
  const double boxWidth = std::abs(size.x * c) + std::abs(size.y * s);
  const double boxHeight = std::abs(size.x * s) + std::abs(size.y * c);
  ArgbImage out(static_cast<int>(std::lround(boxWidth)), static_cast<int>(std::lround(boxHeight)));
  // An empty rectangle or picture gives a transparent image rather than none, and the divisions by
  // size below are never reached.
  if (size.x <= 0 || size.y <= 0 || picture->Width() == 0 || picture->Height() == 0) {
    return out;
  }
  for (int py = 0; py < out.Height(); ++py) {
    for (int px = 0; px < out.Width(); ++px) {
      // Screen coordinates about the centre, y up; turned back into the rectangle's own.
      const double sx = px + 0.5 - out.Width() / 2.0;
      const double sy = out.Height() / 2.0 - (py + 0.5);
      // This is the inverse rotation. At 90 degrees c = 0 and s = 1, so a pixel 40 above the
      // centre gets lx = 40: the picture's right side points up.
      const double lx = c * sx + s * sy;
      const double ly = -s * sx + c * sy;
      const double u = lx / size.x + 0.5;
      // Flipped because ly grows upwards while picture rows run from the top.
      const double v = 0.5 - ly / size.y;
      if (u < 0 || u >= 1 || v < 0 || v >= 1) {
        continue;
      }
      const int tx = std::min(static_cast<int>(u * picture->Width()), picture->Width() - 1);
      const int ty = std::min(static_cast<int>(v * picture->Height()), picture->Height() - 1);
      out.Set(px, py, picture->At(tx, ty));
    }
  }
  return out;
}

}  // namespace platform
