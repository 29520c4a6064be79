/*
 * Moves the condition into the routine's wait entry, which leaves this awaiter's own copy spent.
 */
#include "platform/engine/Until.h"

#include "platform/engine/RoutineRunner.h"

namespace platform {

void Until::await_suspend(Routine::Handle routine) {
  RoutineEntry& entry = RoutineRunner::BeginWait(routine, RoutineEntry::Wait::Until);
  entry.until = std::move(condition);
}

}  // namespace platform
