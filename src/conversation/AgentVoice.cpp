/*
 * Turns the growth of the room's sample count into an end time for the voice. Update measures what
 * is new, extends playsUntil by its length, then compares the clock with that time plus the grace.
 */
#include "conversation/AgentVoice.h"

#include <algorithm>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/HeadlessPlayback.h"
#include "platform/engine/Time.h"

namespace app {

namespace {
constexpr int64_t kGraceNanos =
    static_cast<int64_t>(AgentVoice::kGraceSeconds * platform::Time::kNanosPerSecond);
}  // namespace

AgentVoice::AgentVoice(platform::HeadlessPlayback& speaker)
    : speaker(speaker), screenSounds(speaker), roomSamplesSeen(RoomSamples()) {}

uint64_t AgentVoice::RoomSamples() const {
  const uint64_t own = screenSounds.SamplesPassed();
  const uint64_t all = speaker.SamplesPlayed();
  return all > own ? all - own : 0;
}

bool AgentVoice::Update(bool roomAudible, int64_t nowNanos) {
  const uint64_t room = RoomSamples();
  // The speaker's count starts again when it is cleared.
  const uint64_t fresh = room >= roomSamplesSeen ? room - roomSamplesSeen : 0;
  // Moves on even while inaudible, so samples counted then are not fresh later.
  roomSamplesSeen = room;
  if (!roomAudible) {
    playsUntil.reset();
    heard = false;
    return heard;
  }
  if (fresh > 0) {
    const int64_t lasts = static_cast<int64_t>(fresh) * platform::Time::kNanosPerSecond /
                          platform::AudioFormat::kSampleRate;
    // With 40 ms still due, 20 ms more makes 60; once everything has played out, counting restarts
    // from now.
    playsUntil = std::max(playsUntil.value_or(nowNanos), nowNanos) + lasts;
  }
  heard = playsUntil.has_value() && nowNanos < *playsUntil + kGraceNanos;
  return heard;
}

}  // namespace app
