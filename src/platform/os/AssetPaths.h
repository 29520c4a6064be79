#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Where the app's assets (UI documents, style sheets) are: COMPANION_ASSETS_DIR when set, else
// the assets folder of the source tree the program was built from.
class AssetPaths {
 public:
  static std::filesystem::path Root();
  // A file below the root, e.g. Resolve("ui/login.xml").
  static std::filesystem::path Resolve(std::string_view relative);
};

}  // namespace platform
