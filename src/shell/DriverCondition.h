#pragma once

#include <functional>
#include <string>
#include <utility>

namespace shell {

class AppRuntime;
class DriverFields;

// What an `until` command waits for: exactly one of scene, toast, log (with an optional
// since), visible, text with equals, or idle.
class DriverCondition {
 public:
  // DriverError when the command names no condition, several, or a malformed one.
  static DriverCondition FromFields(const DriverFields& fields, AppRuntime& runtime);

  bool Holds() const { return test(); }

  // The scene is loaded and no transition runs.
  static bool SceneSettled(AppRuntime& runtime, const std::string& scene);
  static bool SceneTransitioning();
  static bool ToastAlive(const std::string& text);

 private:
  explicit DriverCondition(std::function<bool()> test) : test(std::move(test)) {}

  std::function<bool()> test;
};

}  // namespace shell
