#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A file the app writes for its owner alone (a recording, a screenshot): created 0600 whatever
// the umask, narrowed to 0600 when it exists, and never written through a link: a symbolic link
// in its place, a file with another name (a hard link), a file of another user's or anything but
// a regular file is refused, untouched. Move-only; closed when it goes.
class PrivateFile {
 public:
  enum class Mode { Replace, Append };

  // None, with why in `error`.
  static std::optional<PrivateFile> Open(const std::filesystem::path& path, Mode mode,
                                         std::string* error);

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
