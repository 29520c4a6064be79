/*
 * Picks the assets folder afresh on each call, from two environment variables and then a built-in
 * path; an empty variable counts as unset.
 */
#include "platform/os/AssetPaths.h"

#include <cstdlib>

#include "platform/os/BuildInfo.h"

namespace platform {

std::filesystem::path AssetPaths::Root() {
  if (const char* set = std::getenv("COMPANION_ASSETS_DIR"); set != nullptr && *set != '\0') {
    return set;
  }
  if (const char* source = std::getenv("COMPANION_SOURCE_DIR");
      source != nullptr && *source != '\0') {
    return std::filesystem::path(source) / "assets";
  }
  return kBuiltAssetsDir;
}

std::filesystem::path AssetPaths::Resolve(std::string_view relative) {
  // An absolute `relative` replaces the root, as path's operator/ does.
  return Root() / std::filesystem::path(relative);
}

}  // namespace platform
