#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class FrameLoop;
class Tween;

// Advances the playing tweens of one frame loop in the frame's tween phase, after the
// components' updates and the routines. It is made on first use and lives as long as its loop.
class TweenManager {
 public:
  // The manager of the running frame loop.
  static TweenManager& Current();

  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  ~TweenManager() = default;

  // The clock tweens count by: scaled or unscaled nanoseconds of the loop's time.
  int64_t Clock(bool unscaled) const;
  // Tweens held for advancing (those paused, completed or killed this frame included until the
  // end of the pass).
  size_t Count() const { return tweens.size(); }

 private:
  friend class Tween;

  TweenManager(FrameLoop& loop, uint64_t serial);
  void Add(std::shared_ptr<Tween> tween);
  void Advance();

  FrameLoop& loop;
  uint64_t loopId;
  uint64_t serial;
  std::vector<std::shared_ptr<Tween>> tweens;
};

}  // namespace platform
