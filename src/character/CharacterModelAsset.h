#pragma once

#include <filesystem>
#include <memory>

namespace platform {
struct SkinnedModel;
}

namespace app {

// The companion's 3D model: the file generated at build time, or the one COMPANION_MODEL_FILE
// names. Read once per file and shared; a missing or malformed file is an error in the log, and
// none is given (the flat figure stands in).
class CharacterModelAsset {
 public:
  static std::filesystem::path Path();
  static std::shared_ptr<const platform::SkinnedModel> Load();
};

}  // namespace app
