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
// Hidden elements keep their place in layout but are neither drawn nor picked.
enum class Visibility : uint8_t { Visible, Hidden };
// How a background image fills the padding box: stretched to it, whole inside it, or covering it
// (cropped), keeping its aspect in the last two.
enum class BackgroundSize : uint8_t { Fill, Contain, Cover };
// What a single line of text that does not fit shows at its end.
enum class TextOverflow : uint8_t { Clip, Ellipsis };
// The pointer's shape over an element in the window; auto leaves it to the kind of element (a
// text field's text cursor, a button's pointer).
enum class Cursor : uint8_t { Auto, Default, Pointer, Text };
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
