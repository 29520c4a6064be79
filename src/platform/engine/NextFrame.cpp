/*
 * Suspends a routine until a later frame by recording its wait.
 */
#include "platform/engine/NextFrame.h"

#include "platform/engine/RoutineRunner.h"

namespace platform {

void NextFrame::await_suspend(Routine::Handle routine) const {
  RoutineRunner::BeginWait(routine, RoutineEntry::Wait::NextFrame);
}

}  // namespace platform
