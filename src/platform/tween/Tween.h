#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/LoopType.h"

namespace platform {

class Sequence;
class TweenManager;

// Something that runs over time once played: a value tween or a sequence. Tweens are shared
// handles; the frame loop's tween manager holds those that play, a sequence holds its own.
// Time is counted in integer nanoseconds from the moment of Play, so a tween played in a frame
// advances by nothing in that frame's tween pass and by each later frame's delta after it.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  static constexpr int kEndless = -1;

  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  // Waits this long after Play (or after its sequence reaches it) before it starts running.
  Tween& SetDelay(float seconds);
  // Runs `count` loops; kEndless runs without end (inside a sequence: once). 0 counts as 1.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Registers the tween under `target` (an element, an object) for KillByTarget, with the
  // current frame loop (without one it is not registered).
  Tween& SetTarget(const void* value);
  // Advances by unscaled frame time instead of scaled.
  Tween& SetUnscaledTime(bool value);
  // Runs once, after the last write.
  Tween& OnComplete(std::function<void()> callback);
  // Runs after every write.
  Tween& OnUpdate(std::function<void()> callback);

  // Starts or resumes advancing with the frame loop. Does nothing on a tween inside a sequence
  // (the sequence drives it) or one that has completed or been killed.
  Tween& Play();
  Tween& Pause();
  // Stops the tween for good. With `complete` it first jumps to its end (for endless loops, the
  // end of the loop it is in), writing the end value and running the completion callback;
  // without, it leaves every value where it is and calls nothing.
  void Kill(bool complete = false);
  // Kills every live tween registered under `target` on the current loop, inside sequences too;
  // returns how many.
  static int KillByTarget(const void* target, bool complete = false);

  // Neither completed nor killed.
  bool IsActive() const { return !killed && !complete; }
  bool IsComplete() const { return complete; }
  bool IsKilled() const { return killed; }
  bool IsPlaying() const { return playing && IsActive() && !nested; }
  bool IsNested() const { return nested; }
  const void* Target() const { return target; }
  int Loops() const { return loops; }
  LoopType GetLoopType() const { return loopType; }
  // Seconds of one loop, or of all loops and the delay; infinity for endless loops.
  float Duration(bool includeLoops = true) const;
  // Seconds since Play (or since its sequence reached it), delay included.
  float Elapsed() const;

  // Runs once when the tween completes or is killed, at once if it already has. Routines
  // waiting on a tween use this.
  void AddEndListener(std::function<void()> listener);

 protected:
  Tween() = default;

  virtual int64_t LoopNanos() const = 0;
  // The tween begins running: after its delay, on the first advance that reaches it.
  virtual void OnStart() {}
  // Shows the state at `localNanos` into loop `loop` (already mirrored for a loop that runs
  // backwards, so 0 is always the loop's start state).
  virtual void Apply(int loop, int64_t localNanos, bool backward) = 0;
  virtual void OnKilled() {}

 private:
  friend class Sequence;
  friend class TweenManager;

  int64_t TotalNanos() const;
  // Moves to `target` nanoseconds since the start (clamped to the tween's length), writes, and
  // runs the callbacks that crossing there calls for.
  void Goto(int64_t target);
  void ApplyLoop(int loop, int64_t inLoopNanos);
  // Back to the beginning without writing, for a sequence that starts a new loop.
  void Rewind();
  void FireEnd();

  int64_t delayNanos = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  const void* target = nullptr;
  bool registeredUnderTarget = false;
  bool unscaled = false;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::vector<std::function<void()>> endListeners;

  bool playing = false;
  bool killed = false;
  bool complete = false;
  bool started = false;
  bool nested = false;
  int64_t position = 0;
  // The manager clock reading of the last advance, and which manager holds the tween.
  int64_t clockNanos = 0;
  uint64_t managedBy = 0;
};

}  // namespace platform
