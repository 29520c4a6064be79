/*
 * Stores numbers and image paths into computed style fields, ignoring values of other shapes.
 */
#include "platform/uitree/StyleFieldValue.h"

#include <algorithm>

namespace platform {

void StyleFieldValue::Store(float& field, const StyleValue& value, StyleRange range) {
  if (const auto* number = std::get_if<float>(&value)) {
    field = *number;
  } else if (const auto* length = std::get_if<Length>(&value); length && !length->IsAuto()) {
    field = length->value;
  } else if (const auto* angle = std::get_if<StyleAngle>(&value)) {
    field = angle->degrees;
  }
  // Runs even when nothing matched, so the value already in the field is brought into range too.
  // The range's min must not exceed its max.
  field = std::clamp(field, range.min, range.max);
}

void StyleFieldValue::Store(std::string& field, const StyleValue& value, StyleRange) {
  if (const auto* url = std::get_if<StyleUrl>(&value)) {
    field = url->path;
  }
}

}  // namespace platform
