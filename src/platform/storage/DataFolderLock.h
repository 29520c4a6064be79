#pragma once

#include <filesystem>
#include <string>

namespace platform {

// One app at a time on a data folder: an exclusive flock on a file in it, held for the life of
// this object. The kernel drops the lock with the descriptor, so a crash or a kill frees the
// folder as an exit does; the file itself stays and is reused.
class DataFolderLock {
 public:
  enum class Result { Held, Busy, Failed };

  static constexpr const char* kFileName = "companion.lock";

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Busy when another holder has it (`error` names its process when known); Failed when the file
  // cannot be opened.
  Result Acquire(const std::filesystem::path& folder, std::string* error);
  bool Held() const { return fd >= 0; }

 private:
  int fd = -1;
};

}  // namespace platform
