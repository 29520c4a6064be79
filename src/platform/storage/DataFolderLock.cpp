#include "platform/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) {
    *error = text;
  }
}

// The holder's process id, as it wrote it; "" when unreadable.
std::string HolderOf(int descriptor) {
  char text[32] = {};
  const ssize_t got = ::pread(descriptor, text, sizeof text - 1, 0);
  std::string pid;
  for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
    pid += text[i];
  }
  return pid;
}

}  // namespace

DataFolderLock::~DataFolderLock() {
  if (fd >= 0) {
    ::close(fd);
  }
}

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& folder,
                                               std::string* error) {
  if (fd >= 0) {
    return Result::Held;
  }
  // Close-on-exec: a program the app starts (the browser) must not keep the folder held.
  const std::filesystem::path path = folder / kFileName;
  const int descriptor =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (descriptor < 0) {
    SetError(error, "the lock file cannot be opened: " + std::string(std::strerror(errno)));
    return Result::Failed;
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    const std::string holder = why == EWOULDBLOCK ? HolderOf(descriptor) : "";
    ::close(descriptor);
    if (why != EWOULDBLOCK) {
      SetError(error, "the lock file cannot be locked: " + std::string(std::strerror(why)));
      return Result::Failed;
    }
    SetError(error, holder.empty() ? std::string("another process holds it")
                                   : "process " + holder + " holds it");
    return Result::Busy;
  }
  // Owner-only even when an older file had other modes. The process id is only for the message
  // a second launch prints; the lock is what counts.
  ::fchmod(descriptor, 0600);
  const std::string pid = std::to_string(::getpid()) + "\n";
  // A full disk leaves the id out; the folder is held all the same.
  if (::ftruncate(descriptor, 0) == 0) {
    (void)!::pwrite(descriptor, pid.data(), pid.size(), 0);
  }
  fd = descriptor;
  return Result::Held;
}

}  // namespace platform
