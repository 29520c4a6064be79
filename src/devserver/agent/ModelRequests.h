#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devserver/AgentSettings.h"
#include "devserver/StoredMessage.h"
#include "platform/net/HttpRequest.h"

namespace devserver {

// The requests the agent makes of chat-completions model servers, each to the server's base
// address with the endpoint's path added and the key, when there is one, as a bearer token.
class ModelRequests {
 public:
  // A streamed chat completion: the persona as the system prompt, then the user's stored
  // conversation (`newestFirst`, as the store lists it), then `text` unless the newest stored
  // message is already that text of the user's.
  static platform::HttpRequest Chat(const AgentSettings::Models& models,
                                    const std::vector<StoredMessage>& newestFirst,
                                    const std::string& text);
  // The speech of a turn as a WAV file in a multipart form.
  static platform::HttpRequest Transcription(const AgentSettings::Models& models,
                                             const std::vector<int16_t>& samples, int sampleRate);
  // The voice for a sentence, asked for as WAV.
  static platform::HttpRequest Speech(const AgentSettings::Models& models,
                                      const std::string& sentence);

  // "http://host/v1/" and "/chat/completions" make "http://host/v1/chat/completions".
  static std::string Endpoint(const std::string& base, const std::string& path);
};

}  // namespace devserver
