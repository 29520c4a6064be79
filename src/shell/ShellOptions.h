#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

// The command line of the app.
struct ShellOptions {
  bool headless = false;
  bool drive = false;
  bool walk = false;
  std::optional<std::string> backend;
  std::optional<std::string> dataDir;
  std::optional<std::string> roomUrl;
  std::string error;

  static ShellOptions Parse(const std::vector<std::string>& args);
};

}  // namespace shell
