#pragma once

namespace platform {

// Whether the system has a microphone and a speaker. Headless runs have both unless the shell is
// told otherwise; the desktop shell says what it could open.
class AudioDevices {
 public:
  bool HasMicrophone() const { return microphone; }
  bool HasSpeaker() const { return speaker; }
  void SetMicrophone(bool present) { microphone = present; }
  void SetSpeaker(bool present) { speaker = present; }

 private:
  bool microphone = true;
  bool speaker = true;
};

}  // namespace platform
