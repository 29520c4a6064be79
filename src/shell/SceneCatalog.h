#pragma once

namespace platform {
class SceneManager;
}

namespace shell {

// The app's scenes by name: "Start", "Login", "Register", "Main", "Setting", "Feedback".
class SceneCatalog {
 public:
  static void RegisterAll(platform::SceneManager& scenes);
};

}  // namespace shell
