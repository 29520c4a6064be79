/*
 * Builds the HTTP requests for chat, transcription and speech without sending them. Each builder
 * makes its own body, JSON or a multipart form, and hands it to Post, which adds the content type,
 * the key and the redirect rule. Nothing is kept between calls.
 */
#include "devserver/agent/ModelRequests.h"

#include <nlohmann/json.hpp>

#include "devserver/agent/WavFile.h"

namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

// Text from the user and the store may hold broken UTF-8: it goes with replacement characters.
std::string Compact(const Json& json) {
  // The -1 keeps the JSON on one line and the false leaves non-ASCII text as UTF-8. With the
  // default error handler, dump would throw on broken UTF-8.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

platform::HttpRequest Post(const AgentSettings::Models& models, const std::string& url,
                           const std::string& contentType, std::string body) {
  platform::HttpRequest request;
  request.method = platform::HttpMethod::Post;
  request.url = url;
  request.headers.emplace_back("Content-Type", contentType);
  if (!models.apiKey.empty()) {
    request.headers.emplace_back("Authorization", "Bearer " + models.apiKey);
  }
  request.body = std::move(body);
  // Off, so that the key and the body are not sent on to an address the server names; ModelTurns
  // counts a 3xx answer as a failure.
  request.followRedirects = false;
  return request;
}

void AddField(std::string& body, const std::string& boundary, const std::string& name,
              const std::string& value) {
  // Writes one text part of the form. The closing boundary is left to the caller, after the last
  // part.
  body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
          value + "\r\n";
}

}  // namespace

std::string ModelRequests::Endpoint(const std::string& base, const std::string& path) {
  std::string url = base;
  while (!url.empty() && url.back() == '/') {
    url.pop_back();
  }
  return url + path;
}

platform::HttpRequest ModelRequests::Chat(const AgentSettings::Models& models,
                                          const std::vector<StoredMessage>& newestFirst,
                                          const std::string& text) {
  Json messages = Json::array();
  messages.push_back({{"role", "system"}, {"content", models.persona}});
  // The list is walked backwards because the model reads a conversation from oldest to newest.
  for (auto message = newestFirst.rbegin(); message != newestFirst.rend(); ++message) {
    messages.push_back(
        {{"role", message->isUser ? "user" : "assistant"}, {"content", message->messageContent}});
  }
  // Only the front, the newest message, is compared. If it is the user's "hi" and text is "hi",
  // nothing is added; if the assistant spoke last, text is added even when an older message says
  // the same.
  const bool stored = !newestFirst.empty() && newestFirst.front().isUser &&
                      newestFirst.front().messageContent == text;
  if (!stored) {
    messages.push_back({{"role", "user"}, {"content", text}});
  }
  Json body = Json::object();
  if (!models.chatModel.empty()) {
    body["model"] = models.chatModel;
  }
  body["messages"] = std::move(messages);
  body["stream"] = true;
  platform::HttpRequest request = Post(models, Endpoint(models.chatUrl, "/chat/completions"),
                                       "application/json", Compact(body));
  request.headers.emplace_back("Accept", "text/event-stream");
  return request;
}

platform::HttpRequest ModelRequests::Transcription(const AgentSettings::Models& models,
                                                   const std::vector<int16_t>& samples,
                                                   int sampleRate) {
  const std::string wav = WavFile::Encode(samples, sampleRate);
  // A boundary that the audio happens to hold would cut the form short: lengthen it until not.
  std::string boundary = "companion-agent-form-boundary";
  // Each pass makes the boundary two bytes longer, so the loop ends at the latest when it is
  // longer than the audio.
  while (wav.find(boundary) != std::string::npos) {
    boundary += "-x";
  }
  std::string body;
  if (!models.transcriptionModel.empty()) {
    AddField(body, boundary, "model", models.transcriptionModel);
  }
  AddField(body, boundary, "language", "zh");
  // Transcribe looks for a "text" member in a JSON object, so the answer has to come as JSON.
  AddField(body, boundary, "response_format", "json");
  body += "--" + boundary +
          "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"speech.wav\"\r\n"
          "Content-Type: audio/wav\r\n\r\n";
  body += wav;
  // The line break before the boundary belongs to the form, not to the audio, and the two dashes
  // after it end the form.
  body += "\r\n--" + boundary + "--\r\n";
  platform::HttpRequest request =
      Post(models, Endpoint(models.transcriptionUrl, "/audio/transcriptions"),
           "multipart/form-data; boundary=" + boundary, std::move(body));
  request.headers.emplace_back("Accept", "application/json");
  return request;
}

platform::HttpRequest ModelRequests::Speech(const AgentSettings::Models& models,
                                            const std::string& sentence) {
  Json body = Json::object();
  if (!models.speechModel.empty()) {
    body["model"] = models.speechModel;
  }
  body["input"] = sentence;
  if (!models.speechVoice.empty()) {
    body["voice"] = models.speechVoice;
  }
  body["response_format"] = "wav";
  return Post(models, Endpoint(models.speechUrl, "/audio/speech"), "application/json",
              Compact(body));
}

}  // namespace devserver
