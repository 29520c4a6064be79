#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A file for its owner alone (a recording, a screenshot, the local backend's database and log):
// created 0600 whatever the umask, narrowed when it exists, and never opened through a link: a
// symbolic link in its place, a file with another name (a hard link), a file of another user's or
// anything but a regular file is refused, untouched. Move-only; closed when it goes.
class PrivateFile {
 public:
  enum class Mode { Replace, Append };

  // Opened for writing, 0600 exactly; none, with why in `error`.
  static std::optional<PrivateFile> Open(const std::filesystem::path& path, Mode mode,
                                         std::string* error);
  // open(2) with `flags` (O_CREAT, O_NOFOLLOW and O_CLOEXEC added; an existing file loses its
  // group and other bits), for a caller that keeps the descriptor itself; -1 with errno set on
  // failure (ELOOP for a symbolic link, EMLINK for a hard link, EPERM for another's file, EINVAL
  // for what is no regular file).
  static int OpenDescriptor(const std::filesystem::path& path, int flags);
  // Whether `path` is a symbolic link or a file with another name (SQLite would write through
  // either to its side files).
  static bool IsLinked(const std::filesystem::path& path);
  // Narrows a file that exists; a missing one stays missing, a symbolic link is not followed.
  static void Narrow(const std::filesystem::path& path);

  PrivateFile(PrivateFile&& other) noexcept;
  PrivateFile& operator=(PrivateFile&& other) noexcept;
  ~PrivateFile();
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  // Every byte, or false (a full disk, an I/O error).
  bool Write(const void* data, size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

 private:
  explicit PrivateFile(int descriptor) : fd(descriptor) {}

  int fd = -1;
};

}  // namespace platform
