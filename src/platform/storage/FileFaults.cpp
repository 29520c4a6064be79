/*
 * Counts calls in atomics and fails a single chosen one.
 */
#include "platform/storage/FileFaults.h"

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

std::atomic<int> calls{0};
std::atomic<int> failAt{0};
std::atomic<int> failWith{0};

}  // namespace

void FileFaults::FailCall(int n, int error) {
  failWith = error;
  failAt = n;
  calls = 0;
}

int FileFaults::Calls() {
  return calls;
}

bool FileFaults::Fails() {
  // Counting starts at 1, so 0 matches nothing; with 2 the second call fails and the third passes.
  const int call = ++calls;
  if (call != failAt) {
    return false;
  }
  errno = failWith;
  return true;
}

}  // namespace platform
