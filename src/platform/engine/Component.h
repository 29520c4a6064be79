#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/RoutineHandle.h"
#include "platform/engine/Task.h"

namespace platform {

class SceneObject;

// Behaviour attached to a scene object. The engine calls the hooks: Awake once when it comes
// into being on an active object, OnEnable each time it becomes enabled, Start once before its
// first Update, Update once per frame while enabled, OnDisable, and OnDestroy once.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& GetSceneObject() const { return *sceneObject; }
  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed; }

  // Runs the routine's first step at once; it then resumes per frame until it ends, is
  // stopped or this component is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Keeps a task tied to this component: it is cancelled when the component is destroyed.
  template <class T>
  void KeepTask(const Task<T>& task) {
    if (task.Valid() && !task.IsSettled()) {
      PruneTasks();
      keptTasks.push_back(task.State());
    }
  }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class SceneManager;

  void RunAwake();
  void RunEnable();
  void RunDisable();
  void RunStart();
  void RunUpdate() { Update(); }
  void RunDestroy();
  void PruneTasks();

  SceneObject* sceneObject = nullptr;
  bool enabled = true;
  bool awoken = false;
  bool enabledNotified = false;
  bool started = false;
  bool destroyed = false;
  bool destroyPending = false;
  std::vector<std::shared_ptr<TaskStateBase>> keptTasks;
};

}  // namespace platform
