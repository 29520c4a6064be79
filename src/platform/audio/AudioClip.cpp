/*
 * Builds a clip by reading a WAV file whole and converting its samples to 48 kHz; the length then
 * follows from the sample count alone.
 */
#include "platform/audio/AudioClip.h"

#include <optional>
#include <string>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/WavFile.h"
#include "platform/log/Log.h"

namespace platform {

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  std::string error;
  const std::optional<WavFile> wav = WavFile::Read(file, &error);
  if (!wav) {
    Log::Error("Cannot load the audio clip: {0}", error);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->samples = wav->ResampledTo48k();
  return clip;
}

double AudioClip::LengthSeconds() const {
  // With one channel, samples over rate is seconds: 24,000 samples give 0.5.
  return static_cast<double>(samples.size()) / AudioFormat::kSampleRate;
}

}  // namespace platform
