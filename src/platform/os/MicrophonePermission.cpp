/*
 * Counts permission requests and posts each answer to the current frame loop's queue.
 */
#include "platform/os/MicrophonePermission.h"

#include "platform/engine/FrameLoop.h"

namespace platform {

void MicrophonePermission::Request(std::function<void(bool)> answered) {
  ++requests;
  // Taken now, so a later SetUserAnswer leaves this request alone.
  const bool outcome = answer;
  FrameLoop::Current().Queue().Post([this, outcome, answered = std::move(answered)] {
    granted = outcome;
    if (answered) {
      answered(outcome);
    }
  });
}

}  // namespace platform
