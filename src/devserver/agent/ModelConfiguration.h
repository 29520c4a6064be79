#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/AgentSettings.h"

namespace devserver {

// The agent's model settings from the environment (COMPANION_AGENT_CHAT_URL and the rest) and
// from command-line flags (--agent-chat-url and the rest), the same names in both. The key is
// read from COMPANION_AGENT_API_KEY or from the file COMPANION_AGENT_API_KEY_FILE or
// --agent-api-key-file name, never from a flag, which other users of the machine could see.
class ModelConfiguration {
 public:
  // Returns the value of an environment variable, or null.
  using Lookup = std::function<const char*(const char* name)>;

  struct Flag {
    const char* name;         // e.g. "--agent-chat-url"
    const char* environment;  // e.g. "COMPANION_AGENT_CHAT_URL"
    const char* help;
  };
  static const std::vector<Flag>& Flags();

  // Applies every variable that is set and not empty; a problem for each one that cannot be
  // used (its value is not quoted: it may be a secret).
  static std::vector<std::string> FromEnvironment(const Lookup& lookup,
                                                  AgentSettings::Models& models);
  static std::vector<std::string> FromProcessEnvironment(AgentSettings::Models& models);
  // Nothing when `name` is not one of the flags; else an empty string when taken, or a problem.
  static std::optional<std::string> TakeFlag(std::string_view name, const std::string& value,
                                             AgentSettings::Models& models);
  // One line per flag, for a usage text.
  static std::string Usage();
};

}  // namespace devserver
