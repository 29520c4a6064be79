#pragma once

#include <filesystem>

namespace devserver {

// Files only their owner may read: the database holds live SMS codes and the log prints them.
// A file made here is 0600 whatever the umask; one that exists loses its group and other bits.
// Folders are never touched.
class PrivateFile {
 public:
  // open(2) with `flags` (O_CREAT and O_CLOEXEC added); -1 with errno set on failure.
  static int Open(const std::filesystem::path& path, int flags);
  // Narrows a file that exists; a missing one stays missing, a symbolic link is not followed.
  static void Narrow(const std::filesystem::path& path);
};

}  // namespace devserver
