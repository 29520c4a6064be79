#pragma once

#include <chrono>
#include <thread>

#include "platform/engine/FrameLoop.h"

// Steps frames of 1/60 s until `done` holds or `limit` of real time has passed: the network runs
// on real time while the frames run on the virtual clock.
template <class Done>
bool StepUntil(platform::FrameLoop& loop, Done done,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    loop.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}
