/*
 * Declares a tree node whose links to parent, children and scene are plain pointers, while its
 * components are owned outright. Adding a component hands it to Attach, which may wake it at once;
 * the lookups then search by dynamic type, on this node or down through its children. Components
 * marked destroyed stay in the list for a while but are passed over by the lookups.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

namespace platform {

class Scene;
class SceneManager;

// A named node of a scene, holding components and children. Created and destroyed through
// the scene manager, which owns it.
class SceneObject {
 public:
  SceneObject(SceneManager& manager, std::string name, Scene* scene);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool value);

  SceneObject* Parent() const { return parent; }
  void SetParent(SceneObject* newParent);
  const std::vector<SceneObject*>& Children() const { return children; }
  SceneObject& Root();

  Scene* GetScene() const { return scene; }
  SceneManager& Manager() const { return manager; }
  bool IsDestroyed() const { return destroyed; }

  // Awake and enable may already have run when this returns, so whatever they need must come
  // through the constructor arguments, not through the returned reference.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  // The cast also matches classes derived from T. With several matches the one attached first
  // wins, and null means there is none.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components) {
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroyed()) {
        return typed;
      }
    }
    return nullptr;
  }

  // This object first, then its children depth first; inactive ones too when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Inactivity is inherited, so one inactive node rules out everything below it and the search
    // can stop here.
    if (!includeInactive && !ActiveInHierarchy()) {
      return nullptr;
    }
    if (T* own = GetComponent<T>()) {
      return own;
    }
    for (SceneObject* child : children) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
        return found;
      }
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

 private:
  friend class SceneManager;

  void Attach(std::unique_ptr<Component> component);
  void ApplyActivation(bool nowActive);
  void SetScene(Scene* value);

  SceneManager& manager;
  std::string name;
  Scene* scene;
  SceneObject* parent = nullptr;
  std::vector<SceneObject*> children;
  std::vector<std::unique_ptr<Component>> components;
  // The node's own switch, which can be on while an ancestor keeps the node inactive.
  bool activeSelf = true;
  // Once set, SetActive ignores further changes.
  bool destroyed = false;
  bool destroyPending = false;
};

// Log text of a scene object: its name.
std::string ToLogString(const SceneObject& object);

}  // namespace platform
