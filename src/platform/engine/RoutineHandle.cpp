#include "platform/engine/RoutineHandle.h"

#include "platform/engine/FrameLoop.h"

namespace platform {

bool RoutineHandle::IsRunning() const {
  return id != 0 && FrameLoop::Current().Routines().IsRunning(id);
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
  return id == 0 || !FrameLoop::Current().Routines().IsRunning(id);
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle waiting) {
  RoutineRunner& runner = FrameLoop::Current().Routines();
  // The waiting routine is resumed through the runner so that the runner knows it is running.
  RoutineEntry& entry = RoutineRunner::EntryOf(waiting);
  entry.wait = RoutineEntry::Wait::External;
  const uint64_t waitingId = entry.id;
  runner.AddEndListener(id, [waitingId] { RoutineRunner::ResumeOnCurrentLoop(waitingId); });
}

}  // namespace platform
