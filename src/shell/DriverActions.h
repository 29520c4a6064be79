#pragma once

#include <nlohmann/json.hpp>

namespace shell {

class DriverFields;

// The driver's commands that act on the UI as a person would: only on elements that are shown
// and enabled, and, for those that need a touch (tap, toggle, focus, type), only while no
// overlay blocks touches. A refused action throws DriverError before it changes anything.
class DriverActions {
 public:
  using Json = nlohmann::ordered_json;

  static Json Tap(const DriverFields& fields);
  static Json Focus(const DriverFields& fields);
  static Json Blur(const DriverFields& fields);
  static Json Type(const DriverFields& fields);
  static Json Key(const DriverFields& fields);
  static Json Toggle(const DriverFields& fields);
  static Json Keyboard(const DriverFields& fields);
};

}  // namespace shell
