#pragma once

#include <string_view>

namespace app {

// The character's animator controller, assets/character/character.controller.json, as built in.
class CharacterControllerAsset {
 public:
  static constexpr const char* kSourcePath = "assets/character/character.controller.json";
  static constexpr const char* kName = "character.controller.json";

  static std::string_view Text();
};

}  // namespace app
