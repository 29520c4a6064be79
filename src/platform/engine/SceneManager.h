#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace platform {

// Scenes registered by name as builders, the objects of the loaded scene and of the objects
// that survive loads, and deferred destruction.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  static constexpr std::string_view kPersistentSceneName = "DontDestroyOnLoad";

  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void Register(std::string name, Builder builder);
  bool Has(std::string_view name) const;

  // Replaces the current scene in a later frame (at least one frame after this call). Answers
  // null, with an error logged, for a name that is not registered.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  Scene& ActiveScene() { return *active; }
  bool LoadPending() const { return pending != nullptr; }

  // An object in the active scene, or under a parent in the parent's scene.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Keeps an object (its root, with everything below it) across scene loads.
  void MarkPersistent(SceneObject& object);
  // The first active object of that name in the loaded scenes, in creation order.
  SceneObject* Find(std::string_view name) const;
  template <class T>
  T* FindComponent() const {
    for (const auto& object : objects) {
      if (!object->destroyed && object->ActiveInHierarchy()) {
        if (T* found = object->template GetComponent<T>()) {
          return found;
        }
      }
    }
    return nullptr;
  }
  // Every such component on active objects of the loaded scenes, in creation order.
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> found;
    for (const auto& object : objects) {
      if (!object->destroyed && object->ActiveInHierarchy()) {
        for (const auto& component : object->components) {
          if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsDestroyed()) {
            found.push_back(typed);
          }
        }
      }
    }
    return found;
  }

  // Takes effect at the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);

  // The frame's scene work, in the frame loop's order.
  void CompletePendingLoad(uint64_t frame);
  void UpdateComponents();
  void FlushDestroyed();
  void DestroyAll();

 private:
  friend class SceneObject;
  friend class Scene;

  SceneObject& CreateObjectIn(Scene& scene, std::string name, SceneObject* parent);
  std::vector<SceneObject*> RootObjectsOf(const Scene& scene) const;
  void RegisterComponent(Component* component) { components.push_back(component); }
  bool WakeSuspended() const { return wakeSuspended; }
  void DestroyNow(SceneObject& object);
  void Compact();

  std::map<std::string, Builder, std::less<>> builders;
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  std::vector<std::unique_ptr<SceneObject>> objects;  // creation order
  std::vector<Component*> components;                 // creation order
  std::vector<Component*> updateSnapshot;
  std::vector<SceneObject*> pendingObjectDestroys;
  std::vector<Component*> pendingComponentDestroys;
  std::shared_ptr<AsyncOperation> pending;
  uint64_t pendingFrame = 0;
  bool wakeSuspended = false;
};

}  // namespace platform
