/*
 * Turns enabling, starting and destroying into hook calls, with a flag behind each hook so that a
 * repeated request does not repeat the hook. The scene manager calls the Run methods during loads,
 * updates and destruction, and SetEnabled calls some of them directly. Routines go to the current
 * frame loop's runner with this component as their owner, which is how destruction finds them
 * again.
 */
#include "platform/engine/Component.h"

#include <algorithm>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"

namespace platform {

Component::~Component() = default;

void Component::SetEnabled(bool value) {
  if (enabled == value) {
    return;
  }
  enabled = value;
  // On an inactive object only the flag changes; RunEnable reads it whenever it is next called.
  if (!sceneObject || !sceneObject->ActiveInHierarchy() || destroyed) {
    return;
  }
  if (enabled) {
    // Waking comes first so that OnEnable does not precede Awake; it does nothing if Awake has
    // already run.
    RunAwake();
    RunEnable();
  } else {
    RunDisable();
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled && !destroyed && sceneObject && sceneObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (destroyed || !sceneObject || !sceneObject->ActiveInHierarchy()) {
    Log::Warning("Routine not started: {0} is inactive", sceneObject ? sceneObject->Name() : "");
    return {};
  }
  return FrameLoop::Current().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (handle) {
    FrameLoop::Current().Routines().Stop(handle.Id());
  }
}

void Component::StopAllRoutines() {
  FrameLoop::Current().Routines().StopAll(this);
}

void Component::RunAwake() {
  if (!awoken) {
    awoken = true;
    Awake();
  }
}

void Component::RunEnable() {
  if (!enabledNotified && enabled && !destroyed) {
    enabledNotified = true;
    OnEnable();
  }
}

void Component::RunDisable() {
  if (enabledNotified) {
    enabledNotified = false;
    OnDisable();
  }
}

void Component::RunStart() {
  if (!started) {
    started = true;
    Start();
  }
}

void Component::RunDestroy() {
  if (destroyed) {
    return;
  }
  // OnDisable runs before the flag is set, so a routine it manages to start is still caught by
  // StopAll below. Once the flag is set, StartRoutine refuses new ones.
  RunDisable();
  destroyed = true;
  FrameLoop::Current().Routines().StopAll(this);
  auto tasks = std::move(keptTasks);
  for (auto& task : tasks) {
    task->Cancel();
  }
  // A component that never woke never ran any code to clean up after.
  if (awoken) {
    OnDestroy();
  }
}

void Component::PruneTasks() {
  keptTasks.erase(std::remove_if(keptTasks.begin(), keptTasks.end(),
                                 [](const auto& t) { return t->IsSettled(); }),
                  keptTasks.end());
}

}  // namespace platform
