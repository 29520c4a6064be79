/*
 * Fills the agent's model settings from environment variables and command-line flags, using one
 * table that pairs each flag with its variable and help text. Both routes end in Apply, so a value
 * meets the same checks wherever it came from. Settings are written straight into the caller's
 * struct, so a later usable value replaces an earlier one, while an unusable value leaves its
 * setting alone and comes back as a problem text.
 */
#include "devserver/agent/ModelConfiguration.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace devserver {

namespace {

constexpr const char* kKeyVariable = "COMPANION_AGENT_API_KEY";

// The whole text must be a decimal number from low to high, both included. from_chars skips no
// spaces and takes no plus sign, so "20" passes while " 20", "+20", "20ms" and "" give nothing, as
// does a number too large for long.
std::optional<long> WholeNumber(const std::string& text, long low, long high) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Nothing means the file could not be opened. A file that is empty or blank gives an empty key
// instead, and ModelRequests then sends no Authorization header.
std::optional<std::string> ReadKeyFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::string key = text.str();
  // A file written by an editor or `echo` ends with a line break.
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) {
    key.pop_back();
  }
  return key;
}

// An empty string when taken, else the problem.
std::string Apply(std::string_view name, const std::string& value, AgentSettings::Models& models) {
  // Text settings are taken without a check. A flag listed in Flags() but without a branch here
  // would fall through to the empty string and count as taken, so the two must be kept in step.
  if (name == "--agent-chat-url") {
    models.chatUrl = value;
  } else if (name == "--agent-chat-model") {
    models.chatModel = value;
  } else if (name == "--agent-stt-url") {
    models.transcriptionUrl = value;
  } else if (name == "--agent-stt-model") {
    models.transcriptionModel = value;
  } else if (name == "--agent-tts-url") {
    models.speechUrl = value;
  } else if (name == "--agent-tts-model") {
    models.speechModel = value;
  } else if (name == "--agent-tts-voice") {
    models.speechVoice = value;
  } else if (name == "--agent-persona") {
    models.persona = value;
  } else if (name == "--agent-api-key-file") {
    const auto key = ReadKeyFile(value);
    if (!key) {
      return "the API key file cannot be read";
    }
    models.apiKey = *key;
  } else if (name == "--agent-history") {
    const auto count = WholeNumber(value, 0, 1000);
    if (!count) {
      return "the history is a count of messages from 0 to 1000";
    }
    models.historyMessages = static_cast<int>(*count);
  } else if (name == "--agent-timeout-ms") {
    // Zero is refused because ModelHttp ends a request after any silence longer than this value,
    // so a request would stop almost at once.
    const auto millis = WholeNumber(value, 1, 600'000);
    if (!millis) {
      return "the time-out is milliseconds from 1 to 600000";
    }
    models.timeout = std::chrono::milliseconds(*millis);
  }
  return "";
}

}  // namespace

const std::vector<ModelConfiguration::Flag>& ModelConfiguration::Flags() {
  static const std::vector<Flag> flags = {
      {"--agent-chat-url", "COMPANION_AGENT_CHAT_URL",
       "chat model server's base address, e.g. http://127.0.0.1:8000/v1"},
      {"--agent-chat-model", "COMPANION_AGENT_CHAT_MODEL", "the chat model's name"},
      {"--agent-stt-url", "COMPANION_AGENT_STT_URL", "transcription server's base address"},
      {"--agent-stt-model", "COMPANION_AGENT_STT_MODEL", "the transcription model's name"},
      {"--agent-tts-url", "COMPANION_AGENT_TTS_URL", "speech server's base address"},
      {"--agent-tts-model", "COMPANION_AGENT_TTS_MODEL", "the speech model's name"},
      {"--agent-tts-voice", "COMPANION_AGENT_TTS_VOICE", "the speech model's voice"},
      {"--agent-api-key-file", "COMPANION_AGENT_API_KEY_FILE",
       "a file holding the servers' API key (or COMPANION_AGENT_API_KEY)"},
      {"--agent-persona", "COMPANION_AGENT_PERSONA", "the companion's system prompt"},
      {"--agent-history", "COMPANION_AGENT_HISTORY", "stored messages sent as context (20)"},
      {"--agent-timeout-ms", "COMPANION_AGENT_TIMEOUT_MS",
       "longest wait for a model server's next bytes (20000)"},
  };
  return flags;
}

std::vector<std::string> ModelConfiguration::FromEnvironment(const Lookup& lookup,
                                                             AgentSettings::Models& models) {
  std::vector<std::string> problems;
  for (const Flag& flag : Flags()) {
    const char* value = lookup(flag.environment);
    // Set but empty counts as not set, so an empty variable cannot clear a setting.
    if (value == nullptr || *value == '\0') {
      continue;
    }
    const std::string problem = Apply(flag.name, value, models);
    if (!problem.empty()) {
      problems.push_back(std::string(flag.environment) + ": " + problem);
    }
  }
  // A key given directly wins over one in a file.
  if (const char* key = lookup(kKeyVariable); key != nullptr && *key != '\0') {
    // A key file that could not be read stays in the list of problems even when this key takes its
    // place.
    models.apiKey = key;
  }
  return problems;
}

std::vector<std::string> ModelConfiguration::FromProcessEnvironment(AgentSettings::Models& models) {
  return FromEnvironment([](const char* name) { return std::getenv(name); }, models);
}

std::optional<std::string> ModelConfiguration::TakeFlag(std::string_view name,
                                                        const std::string& value,
                                                        AgentSettings::Models& models) {
  for (const Flag& flag : Flags()) {
    if (name == flag.name) {
      // Unlike in the environment, an empty value is passed on here, so a flag can clear a text
      // setting.
      return Apply(name, value, models);
    }
  }
  return std::nullopt;
}

std::string ModelConfiguration::Usage() {
  std::string usage;
  for (const Flag& flag : Flags()) {
    std::string line = std::string("  ") + flag.name + " V";
    // Pads to column 27 so that the help texts line up, with at least one space after a longer
    // flag. "  --agent-chat-url V" has 20 characters and gets 7 spaces.
    line.resize(std::max<size_t>(line.size() + 1, 27), ' ');
    usage += line + flag.help + "\n";
  }
  return usage;
}

}  // namespace devserver
