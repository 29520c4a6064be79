/*
 * Collects played samples in memory, or hands them to another sink while one is set, with a mutex
 * over all of its state.
 */
#include "platform/audio/HeadlessPlayback.h"

#include "platform/audio/AudioFormat.h"

namespace platform {

void HeadlessPlayback::Play(const int16_t* data, size_t count) {
  if (data == nullptr || count == 0) {
    return;
  }
  std::lock_guard lock(mutex);
  if (forward != nullptr) {
    // Called with the lock held, so after SetForward returns the old sink gets no more calls; a
    // sink must not call back into this object.
    forward->Play(data, count);
    forwardedSamples += count;
    return;
  }
  samples.insert(samples.end(), data, data + count);
}

void HeadlessPlayback::SetForward(PlaybackSink* sink) {
  std::lock_guard lock(mutex);
  forward = sink;
}

uint64_t HeadlessPlayback::SamplesPlayed() const {
  std::lock_guard lock(mutex);
  // Either part may be nonzero, since forwarding can begin or end midway.
  return samples.size() + forwardedSamples;
}

double HeadlessPlayback::SecondsPlayed() const {
  return static_cast<double>(SamplesPlayed()) / AudioFormat::kSampleRate;
}

std::vector<int16_t> HeadlessPlayback::Samples() const {
  std::lock_guard lock(mutex);
  return samples;
}

void HeadlessPlayback::Clear() {
  std::lock_guard lock(mutex);
  samples.clear();
  samples.shrink_to_fit();
  forwardedSamples = 0;
}

}  // namespace platform
