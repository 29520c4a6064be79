#pragma once

#include <set>
#include <vector>

#include "platform/os/Key.h"

namespace platform {

// Which keys went down or up in the current frame. Presses and releases reported between
// frames (by the window, the driver or a test) take effect at the start of the next frame and
// are seen by every update of that frame.
class KeyState {
 public:
  bool WasPressedThisFrame(Key key) const { return pressedThisFrame.count(key) != 0; }
  bool WasReleasedThisFrame(Key key) const { return releasedThisFrame.count(key) != 0; }
  bool IsDown(Key key) const { return down.count(key) != 0; }

  void Press(Key key);
  void Release(Key key);

  // Called at the start of each frame.
  void BeginFrame();

 private:
  struct Change {
    Key key;
    bool pressed;
  };
  std::vector<Change> queued;
  std::set<Key> pressedThisFrame;
  std::set<Key> releasedThisFrame;
  std::set<Key> down;
};

}  // namespace platform
