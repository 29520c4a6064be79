/*
 * Keeps a tree of objects consistent while nodes are switched on or off, moved or given
 * components. What counts is the effective state, a node's own flag combined with those of its
 * ancestors. SetActive and SetParent change a flag or a link, and ApplyActivation then carries a
 * change of effective state down the subtree, calling the components' awake, enable and disable
 * steps.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneManager.h"

namespace platform {

SceneObject::SceneObject(SceneManager& owner, std::string objectName, Scene* objectScene)
    : manager(owner), name(std::move(objectName)), scene(objectScene) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* node = this; node != nullptr; node = node->parent) {
    if (!node->activeSelf) {
      return false;
    }
  }
  return true;
}

void SceneObject::SetActive(bool value) {
  if (activeSelf == value || destroyed) {
    return;
  }
  // Under an inactive parent only the flag changes, since the effective state stays off. The flag
  // is read later, when an ancestor's activation walks down to this node.
  const bool parentActive = parent == nullptr || parent->ActiveInHierarchy();
  activeSelf = value;
  if (parentActive) {
    ApplyActivation(value);
  }
}

void SceneObject::ApplyActivation(bool nowActive) {
  if (nowActive && manager.WakeSuspended()) {
    return;
  }
  for (const auto& component : components) {
    if (component->IsDestroyed()) {
      continue;
    }
    if (nowActive) {
      component->RunAwake();
      component->RunEnable();
    } else {
      component->RunDisable();
      // As on the engines this stands in for: an inactive object runs no routines.
      FrameLoop::Current().Routines().StopAll(component.get());
    }
  }
  // A child with its own flag off was inactive before and stays so, hence its whole branch is
  // skipped.
  for (SceneObject* child : children) {
    if (child->activeSelf) {
      child->ApplyActivation(nowActive);
    }
  }
}

void SceneObject::SetParent(SceneObject* newParent) {
  if (newParent == parent || newParent == this) {
    return;
  }
  for (SceneObject* node = newParent; node != nullptr; node = node->parent) {
    if (node == this) {
      return;  // would make a cycle
    }
  }
  // Sampled before relinking, because the answer depends on the old ancestors.
  const bool wasActive = ActiveInHierarchy();
  if (parent != nullptr) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent = newParent;
  // Detaching to no parent leaves the scene as it was.
  if (parent != nullptr) {
    parent->children.push_back(this);
    SetScene(parent->scene);
  }
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) {
    ApplyActivation(nowActive);
  }
}

void SceneObject::SetScene(Scene* value) {
  scene = value;
  for (SceneObject* child : children) {
    child->SetScene(value);
  }
}

SceneObject& SceneObject::Root() {
  SceneObject* node = this;
  while (node->parent != nullptr) {
    node = node->parent;
  }
  return *node;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The owner link and registration come before RunAwake, so code run there already finds both.
  raw->sceneObject = this;
  components.push_back(std::move(component));
  manager.RegisterComponent(raw);
  if (ActiveInHierarchy() && !manager.WakeSuspended()) {
    raw->RunAwake();
    raw->RunEnable();
  }
}

std::string ToLogString(const SceneObject& object) {
  return object.Name();
}

}  // namespace platform
