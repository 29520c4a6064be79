#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/FramePhase.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/ObjectSlots.h"
#include "platform/engine/RoutineRunner.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace platform {

// Runs frames. The process has one loop at a time, reached through Current().
class FrameLoop {
 public:
  FrameLoop();
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  static FrameLoop& Current();
  static bool HasCurrent();
  // Distinct for every loop the process creates, so services can tell a new loop from an old.
  uint64_t Id() const { return id; }

  // One frame of `seconds` of unscaled time (rounded up to the next nanosecond).
  void Step(double seconds);
  void StepNanos(int64_t deltaNanos);

  Time& GetTime() { return time; }
  MainThreadQueue& Queue() { return queue; }
  SceneManager& Scenes() { return scenes; }
  RoutineRunner& Routines() { return routines; }
  // What the layers above keep per loop (the live documents, cameras, images, tween targets,
  // the room traffic's watchers, ...): gone with the loop, after its objects.
  ObjectSlots& Slots() { return slots; }

  using HookId = uint64_t;
  HookId AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(HookId id);

 private:
  struct Hook {
    HookId id;
    FramePhase phase;
    std::function<void()> run;
  };
  void RunHooks(FramePhase phase);

  uint64_t id;
  Time time;
  MainThreadQueue queue;
  RoutineRunner routines;
  SceneManager scenes;
  ObjectSlots slots;
  std::vector<Hook> hooks;
  std::vector<HookId> spareIds;
  HookId nextHookId = 1;
};

}  // namespace platform
