#pragma once

namespace platform {

// Points of the frame at which subsystems outside the engine take their turn.
enum class FramePhase {
  FrameStart,  // before the main-thread queue: per-frame input state
  Tweens,      // after updates and routines
  Layout,      // layout refresh, where something changed
  UiSchedule,  // element schedulers, after layout
  FrameEnd,    // after destruction: the shell paints
};

}  // namespace platform
