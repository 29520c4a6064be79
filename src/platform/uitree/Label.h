/*
 * Adds nothing to TextElement but its own type name; text handling stays in the base.
 */
#pragma once

#include "platform/uitree/TextElement.h"

namespace platform {

class Label : public TextElement {
 public:
  Label() = default;
  explicit Label(std::string text) : TextElement(std::move(text)) {}
  std::string_view TypeName() const override { return "Label"; }
};

}  // namespace platform
