/*
 * Forwards object creation and root lookup to the scene manager, naming itself as the scene,
 * because the manager holds all scenes' objects in one list.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/SceneManager.h"

namespace platform {

Scene::Scene(SceneManager& owner, std::string sceneName)
    : manager(owner), name(std::move(sceneName)) {}

SceneObject& Scene::CreateObject(std::string objectName, SceneObject* parent) {
  return manager.CreateObjectIn(*this, std::move(objectName), parent);
}

std::vector<SceneObject*> Scene::RootObjects() const {
  return manager.RootObjectsOf(*this);
}

}  // namespace platform
