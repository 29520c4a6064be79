/*
 * Opens the default capture device and feeds each recorded block to the capture it was given. SDL
 * opens devices paused, so nothing arrives until Follow(true); from then on Received runs on SDL's
 * audio thread.
 */
#include "shell/window/SdlMicrophone.h"

#include <vector>

#include <SDL.h>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/HeadlessCapture.h"
#include "platform/log/Log.h"

namespace shell {

SdlMicrophone::SdlMicrophone(platform::HeadlessCapture& capture) : capture(capture) {
  if (SDL_GetNumAudioDevices(1) <= 0) {
    platform::Log::Info("no microphone: the app runs without voice input");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = platform::AudioFormat::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 960;  // 20 ms
  want.callback = &SdlMicrophone::Received;
  want.userdata = this;
  // With no place given for an obtained format, SDL converts to the one asked for, so Received can
  // count on mono 16-bit samples.
  device = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
  if (device == 0) {
    platform::Log::Info("no microphone: {0}", SDL_GetError());
  }
}

SdlMicrophone::~SdlMicrophone() {
  if (device != 0) {
    SDL_CloseAudioDevice(device);
  }
}

void SdlMicrophone::Follow(bool capturing) {
  if (device == 0 || capturing == recording) {
    return;
  }
  recording = capturing;
  SDL_PauseAudioDevice(device, capturing ? 0 : 1);
}

void SdlMicrophone::Received(void* self, uint8_t* bytes, int length) {
  auto* microphone = static_cast<SdlMicrophone*>(self);
  const auto* samples = reinterpret_cast<const int16_t*>(bytes);
  // `length` is in bytes: 960 samples come as 1920. They are copied because the buffer is SDL's
  // own.
  microphone->capture.Feed(
      std::vector<int16_t>(samples, samples + static_cast<size_t>(length) / sizeof(int16_t)));
}

}  // namespace shell
