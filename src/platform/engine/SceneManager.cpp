/*
 * Holds the objects of the active and the persistent scene in one list and takes them through
 * loading, waking, updating and destruction. LoadSceneAsync only records a request;
 * CompletePendingLoad carries it out in a later frame, tearing down the old scene before the
 * builder fills the new one. Destroy queues its target, FlushDestroyed runs the destroy hooks, and
 * Compact then removes whatever is marked destroyed. Until Compact runs, raw pointers to destroyed
 * objects and components can still be followed, and several loops rely on that.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>

#include "platform/engine/FrameLoop.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

// Logs a std::exception so that one failing hook does not keep other components from their turn.
// Exceptions of other types pass through.
template <class F>
void Guarded(const char* what, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    Log::Error("{0} failed: {1}", what, e.what());
  }
}

}  // namespace

SceneManager::SceneManager()
    : active(std::make_unique<Scene>(*this, "")),
      persistent(std::make_unique<Scene>(*this, std::string(kPersistentSceneName))) {}

SceneManager::~SceneManager() {
  DestroyAll();
}

void SceneManager::Register(std::string name, Builder builder) {
  builders[std::move(name)] = std::move(builder);
}

bool SceneManager::Has(std::string_view name) const {
  return builders.find(name) != builders.end();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!Has(name)) {
    Log::Error("Scene '{0}' couldn't be loaded because it is not registered", name);
    return nullptr;
  }
  if (pending) {
    // The newer request wins; the older one completes with it.
    auto superseded = pending;
    auto next = std::make_shared<AsyncOperation>(name);
    // The newer operation's callback links to the older one. With A pending, requests for B and
    // then C leave C's callback marking B done, and B's marking A done.
    next->completed = [superseded] { superseded->MarkDone(); };
    pending = next;
  } else {
    pending = std::make_shared<AsyncOperation>(name);
  }
  // A superseding request also restarts the wait: one made in frame 7 is carried out in frame 8 at
  // the earliest.
  pendingFrame = FrameLoop::Current().GetTime().FrameCount();
  return pending;
}

void SceneManager::CompletePendingLoad(uint64_t frame) {
  if (!pending || frame <= pendingFrame) {
    return;
  }
  // The request is taken out before any hook runs, so a hook or builder that asks for another load
  // starts a fresh operation instead of superseding this one.
  auto operation = std::move(pending);
  pending = nullptr;

  // Everything of the old scene is gone, destroy hooks run, before anything new wakes.
  for (const auto& object : objects) {
    // Roots are enough, as DestroyNow takes their children along. Objects in the persistent scene
    // fail the scene test and survive.
    if (!object->destroyed && object->scene == active.get() && object->parent == nullptr) {
      DestroyNow(*object);
    }
  }
  pendingObjectDestroys.clear();
  pendingComponentDestroys.clear();
  Compact();

  // Assigning frees the old Scene, to which its objects still point, so they have to be compacted
  // away first.
  active = std::make_unique<Scene>(*this, operation->SceneName());
  wakeSuspended = true;
  // If the builder throws, whatever it had built still wakes below and the operation still
  // completes.
  Guarded("Scene build", [&] { builders.at(operation->SceneName())(*active); });
  wakeSuspended = false;

  // Waking starts after the whole build, so an Awake can find objects built after its own. The
  // copy keeps the loop valid if a hook adds components.
  const std::vector<Component*> created = components;
  for (Component* component : created) {
    SceneObject& object = component->GetSceneObject();
    if (!component->destroyed && object.scene == active.get() && object.ActiveInHierarchy()) {
      Guarded("Awake", [&] {
        // RunAwake ignores the enabled flag while RunEnable checks it, so a disabled component
        // wakes without OnEnable.
        component->RunAwake();
        component->RunEnable();
      });
    }
  }
  operation->MarkDone();
}

void SceneManager::UpdateComponents() {
  // A copy, as components created during updates join from the next frame; the buffer is kept.
  std::vector<Component*>& current = updateSnapshot;
  current.assign(components.begin(), components.end());
  // Every component new this frame starts before any update runs.
  for (Component* component : current) {
    if (!component->destroyed && !component->started && component->IsActiveAndEnabled()) {
      // RunStart sets its flag before calling Start, so a Start that throws is not retried and
      // updates still follow.
      Guarded("Start", [&] { component->RunStart(); });
    }
  }
  for (Component* component : current) {
    // The state is checked again because a Start or an earlier Update may have disabled this
    // component.
    if (component->started && component->IsActiveAndEnabled()) {
      Guarded("Update", [&] { component->RunUpdate(); });
    }
  }
}

SceneObject& SceneManager::CreateObject(std::string name, SceneObject* parent) {
  return CreateObjectIn(parent != nullptr ? *parent->scene : *active, std::move(name), parent);
}

SceneObject& SceneManager::CreateObjectIn(Scene& scene, std::string name, SceneObject* parent) {
  objects.push_back(std::make_unique<SceneObject>(*this, std::move(name), &scene));
  SceneObject& object = *objects.back();
  if (parent != nullptr) {
    object.SetParent(parent);
  }
  return object;
}

std::vector<SceneObject*> SceneManager::RootObjectsOf(const Scene& scene) const {
  std::vector<SceneObject*> roots;
  for (const auto& object : objects) {
    if (!object->destroyed && object->scene == &scene && object->parent == nullptr) {
      roots.push_back(object.get());
    }
  }
  return roots;
}

void SceneManager::MarkPersistent(SceneObject& object) {
  // The root is moved, not just the object, because a scene load picks what to destroy by root.
  object.Root().SetScene(persistent.get());
}

SceneObject* SceneManager::Find(std::string_view name) const {
  for (const auto& object : objects) {
    // Among objects with the same name, the active one created first wins.
    if (!object->destroyed && object->name == name && object->ActiveInHierarchy()) {
      return object.get();
    }
  }
  return nullptr;
}

void SceneManager::Destroy(SceneObject& object) {
  if (!object.destroyed && !object.destroyPending) {
    object.destroyPending = true;
    pendingObjectDestroys.push_back(&object);
  }
}

void SceneManager::Destroy(Component& component) {
  if (!component.destroyed && !component.destroyPending) {
    component.destroyPending = true;
    pendingComponentDestroys.push_back(&component);
  }
}

void SceneManager::FlushDestroyed() {
  if (pendingObjectDestroys.empty() && pendingComponentDestroys.empty()) {
    return;
  }
  // Destroy hooks may ask for more destruction; it happens in this same pass.
  while (!pendingObjectDestroys.empty() || !pendingComponentDestroys.empty()) {
    // Moving the queue into a local batch lets hooks queue more without disturbing the loop; the
    // next round takes the additions.
    auto componentBatch = std::move(pendingComponentDestroys);
    pendingComponentDestroys.clear();
    for (Component* component : componentBatch) {
      Guarded("OnDestroy", [&] { component->RunDestroy(); });
    }
    auto objectBatch = std::move(pendingObjectDestroys);
    pendingObjectDestroys.clear();
    for (SceneObject* object : objectBatch) {
      DestroyNow(*object);
    }
  }
  // Compacting waits for both queues to empty, since they may still point at something already
  // destroyed. If a parent and its child are both queued, the child goes with the parent and its
  // own turn returns at once.
  Compact();
}

void SceneManager::DestroyNow(SceneObject& object) {
  if (object.destroyed) {
    return;
  }
  // Marked before the hooks run, so a nested call for the same object returns, and children see
  // that they need not unlink themselves from it.
  object.destroyed = true;
  for (const auto& component : object.components) {
    Guarded("OnDestroy", [&] { component->RunDestroy(); });
  }
  const std::vector<SceneObject*> children = object.children;
  for (SceneObject* child : children) {
    DestroyNow(*child);
  }
  if (object.parent != nullptr && !object.parent->destroyed) {
    auto& siblings = object.parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
  }
}

void SceneManager::Compact() {
  // This list goes first because its test reads through raw pointers to components that the steps
  // below release.
  components.erase(std::remove_if(components.begin(), components.end(),
                                  [](const Component* c) { return c->destroyed; }),
                   components.end());
  for (const auto& object : objects) {
    auto& list = object->components;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->destroyed; }),
               list.end());
  }
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [](const auto& object) { return object->destroyed; }),
                objects.end());
}

void SceneManager::DestroyAll() {
  for (const auto& object : objects) {
    // Unlike a scene load, this takes the roots of every scene, the persistent one included.
    if (object->parent == nullptr) {
      DestroyNow(*object);
    }
  }
  pendingObjectDestroys.clear();
  pendingComponentDestroys.clear();
  Compact();
}

}  // namespace platform
