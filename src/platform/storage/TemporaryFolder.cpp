/*
 * Makes a uniquely named folder and returns the one object that owns it, whose destructor deletes
 * the folder. Failure returns null, with a reason if the caller passed a string.
 */
#include "platform/storage/TemporaryFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

std::unique_ptr<TemporaryFolder> TemporaryFolder::Make(const std::string& prefix,
                                                       std::string* error) {
  std::error_code failed;
  const std::filesystem::path parent = std::filesystem::temp_directory_path(failed);
  if (failed) {
    if (error != nullptr) {
      *error = "no temporary folder: " + failed.message();
    }
    return nullptr;
  }
  // mkdtemp makes it 0700 whatever the umask, under a name nobody else can have taken.
  std::string pattern = (parent / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so from here pattern holds the folder's real name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    if (error != nullptr) {
      *error = "a temporary folder cannot be made: " + std::string(std::strerror(errno));
    }
    return nullptr;
  }
  return std::unique_ptr<TemporaryFolder>(new TemporaryFolder(pattern));
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code a failed removal does not throw out of the destructor; it goes unreported.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace platform
