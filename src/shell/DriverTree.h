#pragma once

#include <nlohmann/json.hpp>

namespace platform {
class Element;
}

namespace shell {

// An element and everything below it as the driver's `tree` answers it: name, type, classes,
// text (null for elements that show none), value (toggles), visible, enabled, pseudo (the
// states it is in, when any), style, children.
class DriverTree {
 public:
  static nlohmann::ordered_json Describe(platform::Element& element);
};

}  // namespace shell
