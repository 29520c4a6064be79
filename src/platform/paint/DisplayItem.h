#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/paint/Affine.h"
#include "platform/paint/TextLook.h"
#include "platform/uitree/StyleColor.h"
#include "platform/uitree/StyleEnums.h"
#include "platform/uitree/UiRect.h"

namespace platform {

class Material;

// A character figure's look for one frame.
struct FigureLook {
  float tilt = 0;     // body lean, degrees
  float armLeft = 0;  // arm angles from hanging, degrees
  float armRight = 0;
  float bounce = 0;      // head lift, in head radii
  float eyesClosed = 0;  // 0 open .. 1 closed
  float mouthOpen = 0;   // 0 closed .. 1 wide
  friend bool operator==(const FigureLook&, const FigureLook&) = default;
};

// One thing to paint, in logical pixels of the screen: a box (background, border, image), a
// text, a caret, a figure, a glow, the clear colour, a picture (a raw image's material, painted
// by its CPU reference), a surface a component draws itself, or, when the GPU composes the
// frame, the backdrop it clears with and the pictures it draws (the painter leaves both
// transparent). `matrix` maps the item's own box
// (0, 0, width, height) onto the screen; `bound` is where it lands (its bounding box there,
// clipped), which is what a change of it damages.
struct DisplayItem {
  enum class Kind : uint8_t {
    Clear,
    Box,
    Text,
    Caret,
    Figure,
    Glow,
    Surface,
    Picture,
    Backdrop,
    GpuPicture
  };

  Kind kind = Kind::Box;
  Affine matrix;
  float width = 0;
  float height = 0;
  bool clipped = false;
  UiRect clip;  // screen rectangle the item is cut to, when clipped
  UiRect bound;
  float opacity = 1;

  // Box.
  StyleColor background;
  std::array<float, 4> borderWidth{};       // left, top, right, bottom
  std::array<StyleColor, 4> borderColor{};  // same order
  std::array<float, 4> radius{};            // top-left, top-right, bottom-right, bottom-left
  std::string image;                        // file of a background image
  BackgroundSize imageSize = BackgroundSize::Fill;

  // Text (and caret): where the text box starts in the item's box, its look and colour.
  std::string text;
  TextLook look;
  float textX = 0;
  float textY = 0;
  StyleColor color;

  // Figure and glow.
  FigureLook figure;

  // Surface: a component's own picture (an ElementSurface), by its address.
  uint64_t surfaceKey = 0;
  // Surface and picture: changes whenever the picture does.
  uint64_t surfaceVersion = 0;
  // Picture and GPU picture: the material whose picture fills the item's box. A GPU picture's
  // version stays 0: its frames change what the GPU draws, not what is painted.
  std::shared_ptr<const Material> material;

  friend bool operator==(const DisplayItem&, const DisplayItem&) = default;
};

using DisplayList = std::vector<DisplayItem>;

}  // namespace platform
