#pragma once

#include <functional>
#include <vector>

namespace app {

// What happens to the signed-in session that parts above the session spine keep state for: they
// listen here instead of the spine knowing them. The listeners are the launch's: the app's
// services own them, and a new launch starts with none. Main thread only.
class SessionEvents {
 public:
  using Listener = std::function<void()>;

  // Listens for the rest of the launch.
  static void OnSignedOut(Listener listener);
  // The credentials were deleted: whatever belonged to that user must go.
  static void SignedOut();

 private:
  static std::vector<Listener>& Listeners();
};

}  // namespace app
