/*
 * Plays by pushing samples into SDL's queue, which the device drains at its own pace, so there is
 * no callback. The constructor unpauses the device at once, since SDL opens it paused.
 */
#include "shell/window/SdlSpeaker.h"

#include <SDL.h>

#include "platform/audio/AudioFormat.h"
#include "platform/log/Log.h"

namespace shell {

namespace {

// More than this much queued (a stalled device) is dropped rather than kept growing.
constexpr uint32_t kMaxQueuedBytes = platform::AudioFormat::kSampleRate * 2 * 4;

}  // namespace

SdlSpeaker::SdlSpeaker() {
  SDL_AudioSpec want{};
  want.freq = platform::AudioFormat::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    platform::Log::Warning("no audio output device: {0}", SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device, 0);
}

SdlSpeaker::~SdlSpeaker() {
  if (device != 0) {
    SDL_CloseAudioDevice(device);
  }
}

void SdlSpeaker::Play(const int16_t* samples, size_t count) {
  if (device == 0 || samples == nullptr || count == 0) {
    return;
  }
  // At 48 kHz the limit is 384,000 bytes, four seconds of sound. It is tested before queueing, so
  // the last block let in may exceed it.
  if (SDL_GetQueuedAudioSize(device) > kMaxQueuedBytes) {
    return;
  }
  SDL_QueueAudio(device, samples, static_cast<uint32_t>(count * sizeof(int16_t)));
}

}  // namespace shell
