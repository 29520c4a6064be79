/*
 * Derives the path from the environment at each call and creates nothing on disk.
 */
#include "platform/storage/DataFolder.h"

#include <cstdlib>

namespace platform {

std::filesystem::path DataFolder::Default() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative path is ignored, as the XDG specification asks.
  if (xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / "companion";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".config" / "companion";
  }
  return std::filesystem::temp_directory_path() / "companion";
}

}  // namespace platform
