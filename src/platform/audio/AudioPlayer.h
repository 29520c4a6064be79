#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"

namespace platform {

class AudioClip;
class PlaybackSink;

// Plays a clip on the frame loop's unscaled time: each frame moves it on by the frame's delta,
// and the samples it moves over go to the output, when there is one. At the clip's end it stops,
// or starts over when looping. A disabled player holds its place.
class AudioPlayer : public Component {
 public:
  // From the start (again, when already playing). Nothing happens without a clip, or with an
  // empty one.
  void Play();
  // Stops and goes back to the start, as the end of the clip does.
  void Stop();
  bool IsPlaying() const { return playing; }
  // Seconds into the clip.
  double Position() const;
  // Not owned; null (the default) plays to nothing.
  void SetOutput(PlaybackSink* sink) { output = sink; }

  std::shared_ptr<AudioClip> clip;
  bool loop = false;

 protected:
  void Update() override;

 private:
  void Emit(int64_t fromSample, int64_t toSample) const;

  PlaybackSink* output = nullptr;
  bool playing = false;
  // The position in 48,000ths of a nanosecond: one frame's delta is a whole number of them and
  // one sample a whole 10^9, so neither the position nor a wrap ever rounds.
  int64_t position = 0;
  uint64_t startFrame = 0;
};

}  // namespace platform
