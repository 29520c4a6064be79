#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/FrameLoop.h"

namespace platform {

class Tween;

// Advances the playing tweens of one frame loop in the frame's tween phase, after the
// components' updates and the routines. Whoever owns the loop makes one for it (one at a time);
// while it lives, every tween that starts playing joins it.
class TweenManager {
 public:
  explicit TweenManager(FrameLoop& loop);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The live manager; playing a tween without one is a programming error.
  static TweenManager& Current();
  static bool HasCurrent();

  // The clock tweens count by: scaled or unscaled nanoseconds of the loop's time.
  int64_t Clock(bool unscaled) const;
  // Tweens held for advancing (those paused, completed or killed this frame included until the
  // end of the pass).
  size_t Count() const { return tweens.size(); }

 private:
  friend class Tween;

  void Add(std::shared_ptr<Tween> tween);
  void Advance();

  FrameLoop& loop;
  FrameLoop::HookId hook;
  uint64_t serial;
  std::vector<std::shared_ptr<Tween>> tweens;
};

}  // namespace platform
