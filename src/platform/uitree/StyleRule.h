#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/uitree/StyleProperty.h"
#include "platform/uitree/StyleSelector.h"
#include "platform/uitree/StyleValue.h"

namespace platform {

struct StyleDeclaration {
  StyleProperty property;
  StyleValue value;
};

// One selector of a rule with the rule's declarations (a selector list makes one rule per
// selector, sharing the declarations). `order` is the position in the sheet.
struct StyleRule {
  StyleSelector selector;
  std::shared_ptr<const std::vector<StyleDeclaration>> declarations;
  uint32_t order = 0;
  int line = 0;
};

}  // namespace platform
