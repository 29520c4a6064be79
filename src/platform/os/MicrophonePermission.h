#pragma once

#include <functional>

namespace platform {

// The runtime permission to record audio. Headless, the answer to a request is whatever
// `SetUserAnswer` says (granted by default) and arrives at the next frame, as a dialog would.
class MicrophonePermission {
 public:
  virtual ~MicrophonePermission() = default;

  virtual bool IsGranted() const { return granted; }
  // Asks the user; `answered` runs on the main thread with the outcome.
  virtual void Request(std::function<void(bool granted)> answered = nullptr);

  void SetGranted(bool value) { granted = value; }
  void SetUserAnswer(bool grant) { answer = grant; }
  int RequestCount() const { return requests; }

 private:
  bool granted = false;
  bool answer = true;
  int requests = 0;
};

}  // namespace platform
