#pragma once

namespace platform {

// The one seam of the stores' saves: AtomicFile asks here before each write, fsync and rename
// of a save, so a test can fail the nth of them as a full or failing disk would, without
// touching the file system otherwise. Disarmed unless a test arms it; safe from any thread.
class FileFaults {
 public:
  // From now on, the `n`th call (1: the next one) fails with `error`; 0 disarms.
  static void FailCall(int n, int error);
  // Calls made since the last FailCall.
  static int Calls();
  // Counts a call; true, with errno set, when it is the one to fail.
  static bool Fails();
};

}  // namespace platform
