/*
 * Reads the arguments from left to right in one pass and stops at the first that sets `error`.
 * Options read before that keep their values, so a caller has to look at `error` first.
 */
#include "shell/ShellOptions.h"

#include "devserver/agent/ModelConfiguration.h"

namespace shell {

ShellOptions ShellOptions::Parse(const std::vector<std::string>& args) {
  ShellOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves `i` on to the value, so the loop does not read it as an option: after "--backend X"
    // the next argument looked at is the one behind X.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        options.error = arg + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--drive") {
      options.drive = true;
    } else if (arg == "--walk") {
      options.walk = true;
    } else if (arg == "--backend") {
      options.backend = value();
    } else if (arg == "--data-dir") {
      options.dataDir = value();
    } else if (arg == "--room-url") {
      options.roomUrl = value();
    } else if (arg == "--record") {
      options.record = value();
    } else if (arg.starts_with("--agent-")) {
      // The local agent's model settings: checked here, applied over the environment's.
      if (const auto given = value()) {
        // Only a scratch target for the check; what is kept is the flag and its text.
        devserver::AgentSettings::Models check;
        const auto taken = devserver::ModelConfiguration::TakeFlag(arg, *given, check);
        // No result means an unknown flag, a non-empty text says what is wrong with the value, and
        // an empty one accepts it.
        if (!taken) {
          options.error = "unknown argument: " + arg;
        } else if (!taken->empty()) {
          options.error = arg + ": " + *taken;
        } else {
          options.agentFlags.emplace_back(arg, *given);
        }
      }
    } else {
      options.error = "unknown argument: " + arg;
    }
    if (!options.error.empty()) {
      break;
    }
  }
  return options;
}

}  // namespace shell
