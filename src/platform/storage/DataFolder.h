#pragma once

#include <filesystem>

namespace platform {

class DataFolder {
 public:
  // The app's own folder under the user's configuration folder ($XDG_CONFIG_HOME, else
  // ~/.config), used when no data folder is set.
  static std::filesystem::path Default();
};

}  // namespace platform
