#pragma once

#include <cstdint>

namespace platform {

// The shape of a property's value: which text it reads (StyleValueText picks the parser by
// this) and which alternative of StyleValue holds it.
enum class StyleValueKind : uint8_t {
  Keyword,    // StyleKeyword, one of the property's keywords
  Length,     // Length: px, % or the property's one word ("auto", "none", "normal")
  Number,     // float
  Color,      // StyleColor
  Translate,  // StyleTranslate: one or two lengths
  Scale,      // StyleScale: one to three numbers
  Angle,      // StyleAngle: deg, rad or turn
  Url,        // StyleUrl: url(...) or none
  Origin,     // StyleOrigin: one or two lengths or side keywords
};

}  // namespace platform
