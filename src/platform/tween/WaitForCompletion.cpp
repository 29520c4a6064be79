#include "platform/tween/WaitForCompletion.h"

#include "platform/engine/RoutineRunner.h"

namespace platform {

void WaitForCompletion::await_suspend(Routine::Handle routine) const {
  RoutineEntry& entry = RoutineRunner::BeginWait(routine, RoutineEntry::Wait::External);
  const uint64_t id = entry.id;
  // A routine stopped meanwhile is gone from the runner, and the resumption does nothing.
  tween->AddEndListener([id] { RoutineRunner::ResumeOnCurrentLoop(id); });
}

}  // namespace platform
