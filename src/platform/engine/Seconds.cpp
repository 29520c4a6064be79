/*
 * Starts a timed wait by storing the current scaled time and the length in the routine's entry,
 * both in integer nanoseconds.
 */
#include "platform/engine/Seconds.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/RoutineRunner.h"

namespace platform {

void Seconds::await_suspend(Routine::Handle routine) const {
  RoutineEntry& entry = RoutineRunner::BeginWait(routine, RoutineEntry::Wait::Seconds);
  entry.waitStartNanos = FrameLoop::Current().GetTime().ScaledNanos();
  entry.waitNanos = Time::WaitSecondsToNanos(seconds);
}

}  // namespace platform
