#pragma once

#include <string>
#include <vector>

namespace platform {

class SceneManager;
class SceneObject;

// A loaded scene: its name and its objects. The scene manager owns the objects.
class Scene {
 public:
  Scene(SceneManager& manager, std::string name);

  const std::string& Name() const { return name; }
  // Creates an object in this scene; it wakes when the scene's load completes, or at once in a
  // scene that is already loaded.
  SceneObject& CreateObject(std::string objectName, SceneObject* parent = nullptr);
  std::vector<SceneObject*> RootObjects() const;

 private:
  SceneManager& manager;
  std::string name;
};

}  // namespace platform
