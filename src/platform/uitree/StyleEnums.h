#pragma once

#include <cstdint>

namespace platform {

// Keyword values of the style properties. Values are stored as their integer in style values.

enum class PositionType : uint8_t { Relative, Absolute };
enum class FlexDirection : uint8_t { Column, Row };
enum class Justify : uint8_t { FlexStart, Center, FlexEnd, SpaceBetween, SpaceAround };
enum class Align : uint8_t { Auto, FlexStart, Center, FlexEnd, Stretch };
enum class DisplayStyle : uint8_t { Flex, None };
enum class Overflow : uint8_t { Visible, Hidden };
enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class WhiteSpace : uint8_t { Normal, NoWrap };
enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
// Whether an element itself can be the target of a pointer (its children still can).
enum class PickingMode : uint8_t { Position, Ignore };

}  // namespace platform
