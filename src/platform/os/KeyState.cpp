/*
 * Queues key changes and applies them in arrival order once per frame, in BeginFrame.
 */
#include "platform/os/KeyState.h"

namespace platform {

void KeyState::Press(Key key) {
  queued.push_back({key, true});
}

void KeyState::Release(Key key) {
  queued.push_back({key, false});
}

void KeyState::BeginFrame() {
  pressedThisFrame.clear();
  releasedThisFrame.clear();
  for (const Change& change : queued) {
    if (change.pressed) {
      // Pressing a held key again reports nothing; a press and release in one batch report both.
      if (down.insert(change.key).second) {
        pressedThisFrame.insert(change.key);
      }
    } else if (down.erase(change.key) != 0) {
      releasedThisFrame.insert(change.key);
    }
  }
  queued.clear();
}

}  // namespace platform
