#pragma once

#include <functional>
#include <string>

namespace platform {

// A scene load in progress, polled by whoever asked for it.
class AsyncOperation {
 public:
  explicit AsyncOperation(std::string sceneName) : sceneName(std::move(sceneName)) {}

  const std::string& SceneName() const { return sceneName; }
  bool IsDone() const { return done; }
  float Progress() const { return done ? 1.0f : 0.0f; }
  // Runs once the load has completed.
  std::function<void()> completed;

  void MarkDone() {
    done = true;
    if (completed) {
      completed();
    }
  }

 private:
  std::string sceneName;
  bool done = false;
};

}  // namespace platform
