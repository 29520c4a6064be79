#pragma once

#include <cstdint>

namespace platform {
class HeadlessCapture;
}

namespace shell {

// The system's microphone through SDL: what the default capture device records (mono 48 kHz)
// is fed to the app's microphone, from which the room reads. Without a capture device it is
// absent, said once in the log, the microphone permission is refused and voice mode says so.
class SdlMicrophone {
 public:
  explicit SdlMicrophone(platform::HeadlessCapture& capture);
  ~SdlMicrophone();
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  bool Available() const { return device != 0; }
  // Records while the app captures, so that nothing is kept while nobody listens.
  void Follow(bool capturing);

 private:
  static void Received(void* self, uint8_t* bytes, int length);

  platform::HeadlessCapture& capture;
  uint32_t device = 0;
  bool recording = false;
};

}  // namespace shell
