#pragma once

#include <chrono>

namespace devserver {

// How the agent times a turn, on the server's clock.
struct AgentSettings {
  // From the end of the user's turn (a typed text arrives, or the speech has ended) to the first
  // words of the reply.
  std::chrono::milliseconds thinkTime{300};
  // This long without speech in the user's stream ends a spoken turn.
  std::chrono::milliseconds endOfSpeech{600};
};

}  // namespace devserver
