#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace devserver {

// How the agent times a turn, on the server's clock, and the model servers it may talk through.
struct AgentSettings {
  // From the end of the user's turn (a typed text arrives, or the speech has ended) to the first
  // words of a reply by the rules. A model's reply begins as soon as its first sentence arrives.
  std::chrono::milliseconds thinkTime{300};
  // This much speech in the user's stream opens a spoken turn (the time it takes to tell speech
  // from a noise), and this long without speech ends it.
  std::chrono::milliseconds speechOnset{200};
  std::chrono::milliseconds endOfSpeech{600};

  // Servers that speak the common chat-completions HTTP API, each optional. Without a chat server
  // the agent answers by its rules; without a transcription server a spoken turn is not understood;
  // without a speech server the agent speaks with espeak-ng. A failed call answers that turn by
  // the rules.
  struct Models {
    static constexpr const char* kDefaultPersona =
        "你是小伴，一个温暖、耐心的陪伴型聊天伙伴。你用简体中文回答，语气亲切自然，"
        "像朋友一样关心对方的感受。每次回答简短，一般不超过三句话，不使用列表、表情符号或"
        "Markdown，因为你的话会被朗读出来。";

    // Base addresses such as http://127.0.0.1:8000/v1; the endpoint's path is added to each.
    // Cleartext only to this machine, https anywhere.
    std::string chatUrl;
    std::string chatModel;
    std::string transcriptionUrl;
    std::string transcriptionModel;
    std::string speechUrl;
    std::string speechModel;
    std::string speechVoice;
    // Sent as a bearer token to every server; never logged.
    std::string apiKey;
    // The system prompt of every chat request.
    std::string persona = kDefaultPersona;
    // The user's stored messages sent with each chat request, newest kept.
    int historyMessages = 20;
    // The longest wait for the next bytes of an answer, connecting included.
    std::chrono::milliseconds timeout{20000};
    // Larger answers are refused as a failure.
    size_t maxAnswerBytes = 8 * 1024 * 1024;
    // Certificate authorities to trust instead of the system's.
    std::string caBundlePath;

    bool Chats() const { return !chatUrl.empty(); }
    bool Transcribes() const { return !transcriptionUrl.empty(); }
    bool Speaks() const { return !speechUrl.empty(); }
  } models;
};

}  // namespace devserver
