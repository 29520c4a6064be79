#include "platform/engine/FrameLoop.h"

#include <algorithm>
#include <cassert>

namespace platform {

namespace {
FrameLoop* current = nullptr;
uint64_t loopsCreated = 0;
}  // namespace

FrameLoop::FrameLoop() : id(++loopsCreated) {
  assert(current == nullptr && "one frame loop at a time");
  current = this;
  queue.BindToCurrentThread();
}

FrameLoop::~FrameLoop() {
  // Objects go first: their destroy hooks still see a working loop. What they were listed in
  // goes after them; an object that outlives the loop (a document still held) finds it gone.
  scenes.DestroyAll();
  routines.StopEverything();
  hooks.clear();
  current = nullptr;
  slots.Clear();
}

FrameLoop& FrameLoop::Current() {
  assert(current != nullptr);
  return *current;
}

bool FrameLoop::HasCurrent() {
  return current != nullptr;
}

void FrameLoop::Step(double seconds) {
  StepNanos(Time::SecondsToFrameNanos(seconds));
}

// The frame, in a fixed order:
//  1. posted work (HTTP completions, room events) in arrival order, so updates see it;
//  2. a completed scene load wakes its objects, new components start, every active component
//     updates, then routines whose wait is over resume;
//  3. tweens advance;
//  4. layout is refreshed where something changed, then element schedulers run what is due,
//     so a 1 ms action sees the new layout;
//  5. objects destroyed during the frame go away, last, so nothing above meets a half-removed
//     object.
void FrameLoop::StepNanos(int64_t deltaNanos) {
  time.Advance(deltaNanos);
  RunHooks(FramePhase::FrameStart);
  queue.Drain();

  scenes.CompletePendingLoad(time.FrameCount());
  scenes.UpdateComponents();
  routines.Tick(time.FrameCount(), time.ScaledNanos());

  RunHooks(FramePhase::Tweens);

  RunHooks(FramePhase::Layout);
  RunHooks(FramePhase::UiSchedule);

  scenes.FlushDestroyed();
  RunHooks(FramePhase::FrameEnd);
}

FrameLoop::HookId FrameLoop::AddHook(FramePhase phase, std::function<void()> hook) {
  const HookId id = nextHookId++;
  hooks.push_back(Hook{id, phase, std::move(hook)});
  return id;
}

void FrameLoop::RemoveHook(HookId id) {
  hooks.erase(
      std::remove_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; }),
      hooks.end());
}

void FrameLoop::RunHooks(FramePhase phase) {
  // Hooks may add or remove hooks while they run, so the phase's ids are taken first; into a
  // kept buffer, since this runs five times a frame. A hook that steps the loop itself takes a
  // fresh one.
  std::vector<HookId> ids = std::move(spareIds);
  ids.clear();
  for (const Hook& hook : hooks) {
    if (hook.phase == phase) {
      ids.push_back(hook.id);
    }
  }
  for (HookId id : ids) {
    auto it = std::find_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; });
    if (it != hooks.end()) {
      auto run = it->run;
      run();
    }
  }
  spareIds = std::move(ids);
}

}  // namespace platform
