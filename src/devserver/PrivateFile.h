#pragma once

#include <filesystem>

namespace devserver {

// Files only their owner may read: the database holds live SMS codes and the log prints them.
// A file made here is 0600 whatever the umask; one that exists loses its group and other bits.
// Nothing is opened or narrowed through a link: a symbolic link in a file's place, a file with
// another name (a hard link) or of another user's is refused, and its target left as it is.
// Folders are never touched.
class PrivateFile {
 public:
  // open(2) with `flags` (O_CREAT, O_NOFOLLOW and O_CLOEXEC added); -1 with errno set on
  // failure (ELOOP for a symbolic link, EMLINK for a hard link, EPERM for another's file, EINVAL
  // for what is no regular file).
  static int Open(const std::filesystem::path& path, int flags);
  // Whether `path` is a symbolic link or a file with another name (SQLite would write through
  // either to its side files).
  static bool IsLinked(const std::filesystem::path& path);
  // Narrows a file that exists; a missing one stays missing, a symbolic link is not followed.
  static void Narrow(const std::filesystem::path& path);
};

}  // namespace devserver
