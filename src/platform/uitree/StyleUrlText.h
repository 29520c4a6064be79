#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uitree/StyleValue.h"

namespace platform {

// Image references: url(path), the path quoted or not, or none.
class StyleUrlText {
 public:
  static std::optional<StyleUrl> Parse(std::string_view text, std::string& error);
  static std::string Format(const StyleUrl& url);
};

}  // namespace platform
