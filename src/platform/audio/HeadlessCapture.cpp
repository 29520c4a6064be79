/*
 * Simulates a microphone with a queue: the feeding methods append to its end, and Read takes from
 * its front and pads with silence. One mutex guards the queue and the running count, while the
 * capturing flag is atomic and is checked outside that lock.
 */
#include "platform/audio/HeadlessCapture.h"

#include <algorithm>
#include <optional>

#include "platform/audio/SpeechLikeAudio.h"
#include "platform/audio/WavFile.h"

namespace platform {

void HeadlessCapture::Start() {
  capturing = true;
}

void HeadlessCapture::Stop() {
  capturing = false;
}

bool HeadlessCapture::Capturing() const {
  return capturing;
}

size_t HeadlessCapture::Read(int16_t* samples, size_t maxSamples) {
  if (!capturing || samples == nullptr) {
    return 0;
  }
  std::lock_guard lock(mutex);
  const size_t taken = std::min(maxSamples, fed.size());
  std::copy_n(fed.begin(), taken, samples);
  fed.erase(fed.begin(), fed.begin() + static_cast<std::ptrdiff_t>(taken));
  // With 300 samples queued and 960 asked for, 300 are copied, 660 become zero and the count grows
  // by 960.
  std::fill(samples + taken, samples + maxSamples, int16_t{0});
  samplesRead += maxSamples;
  return maxSamples;
}

void HeadlessCapture::Feed(std::vector<int16_t> samples) {
  std::lock_guard lock(mutex);
  fed.insert(fed.end(), samples.begin(), samples.end());
}

void HeadlessCapture::FeedSpeechLike(double seconds) {
  Feed(SpeechLikeAudio::Generate(seconds));
}

bool HeadlessCapture::FeedWav(const std::filesystem::path& file, std::string* error) {
  const std::optional<WavFile> wav = WavFile::Read(file, error);
  if (!wav) {
    return false;
  }
  // Resampled before Feed takes the lock, so readers don't wait for it.
  Feed(wav->ResampledTo48k());
  return true;
}

size_t HeadlessCapture::Pending() const {
  std::lock_guard lock(mutex);
  return fed.size();
}

uint64_t HeadlessCapture::SamplesRead() const {
  std::lock_guard lock(mutex);
  return samplesRead;
}

}  // namespace platform
