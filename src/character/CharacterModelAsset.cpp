#include "character/CharacterModelAsset.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/graphics/SkinnedModel.h"
#include "platform/log/Log.h"
#include "platform/model/ModelLoader.h"

namespace app {

std::filesystem::path CharacterModelAsset::Path() {
  if (const char* set = std::getenv("COMPANION_MODEL_FILE"); set != nullptr && *set != '\0') {
    return set;
  }
  return COMPANION_MODEL_FILE_DEFAULT;
}

std::shared_ptr<const platform::SkinnedModel> CharacterModelAsset::Load() {
  // Models are immutable once read; each scene that shows the character shares its file's.
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const platform::SkinnedModel>> loaded;
  const std::filesystem::path file = Path();
  std::lock_guard lock(mutex);
  if (const auto it = loaded.find(file); it != loaded.end()) {
    return it->second;
  }
  std::string error;
  auto model = platform::ModelLoader::Load(file, &error);
  if (!model) {
    platform::Log::Error("character: the 3D model cannot be read ({0}); the flat figure stands in",
                         error);
    return nullptr;
  }
  loaded.emplace(file, model);
  return model;
}

}  // namespace app
