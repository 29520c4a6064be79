#pragma once

#include <optional>
#include <string>
#include <utility>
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
  // Where the conversation's traffic is recorded.
  std::optional<std::string> record;
  // The local agent's model flags (--agent-chat-url and the rest), checked, in the given order.
  std::vector<std::pair<std::string, std::string>> agentFlags;
  std::string error;

  static ShellOptions Parse(const std::vector<std::string>& args);
};

}  // namespace shell
