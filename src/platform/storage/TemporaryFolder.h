#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// A new, empty folder of the owner's alone (0700) under the system's temporary folder ($TMPDIR,
// else /tmp), removed with all it holds when this object goes.
class TemporaryFolder {
 public:
  // None, with why in `error`; `prefix` begins the folder's name.
  static std::unique_ptr<TemporaryFolder> Make(const std::string& prefix, std::string* error);

  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path; }

 private:
  explicit TemporaryFolder(std::filesystem::path made) : path(std::move(made)) {}

  std::filesystem::path path;
};

}  // namespace platform
