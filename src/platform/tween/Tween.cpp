/*
 * Moves a tween along an integer nanosecond timeline made of a delay followed by its loops. Goto
 * is the centre: it turns a position into a loop and an offset, has ApplyLoop mirror the offset
 * for yoyo loops, and leaves the writing to the subclass's Apply. Completing and killing both end
 * in FireEnd, which empties the listener list. Callbacks may kill the tween or drop its last
 * handle, so Goto and Kill hold a reference to it and check the killed flag again after calling
 * out.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"

namespace platform {

namespace {

constexpr int64_t kForever = std::numeric_limits<int64_t>::max();

// Tweens registered under a target, kept by the frame loop they were registered on. Weak, so a
// tween nobody holds any more simply drops out.
struct TargetTweens {
  std::vector<std::weak_ptr<Tween>> list;
};

std::vector<std::weak_ptr<Tween>>& TargetRegistry() {
  return FrameLoop::Current().Slots().Get<TargetTweens>().list;
}

void PruneRegistry() {
  auto& registry = TargetRegistry();
  registry.erase(std::remove_if(registry.begin(), registry.end(),
                                [](const std::weak_ptr<Tween>& w) { return w.expired(); }),
                 registry.end());
}

float NanosToSeconds(int64_t nanos) {
  if (nanos == kForever) {
    return std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(static_cast<double>(nanos) / Time::kNanosPerSecond);
}

}  // namespace

Tween& Tween::SetDelay(float seconds) {
  delayNanos = Time::WaitSecondsToNanos(seconds);
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  loops = count < 0 ? (nested ? 1 : kEndless) : std::max(count, 1);
  loopType = type;
  return *this;
}

Tween& Tween::SetTarget(const void* value) {
  target = value;
  if (target != nullptr && !registeredUnderTarget && FrameLoop::HasCurrent()) {
    auto& registry = TargetRegistry();
    // Amortised clean-up: the registry never grows far past the tweens that are alive.
    if (registry.size() >= 64 && registry.size() == registry.capacity()) {
      PruneRegistry();
    }
    registry.push_back(weak_from_this());
    registeredUnderTarget = true;
  }
  return *this;
}

Tween& Tween::SetUnscaledTime(bool value) {
  if (unscaled != value) {
    unscaled = value;
    // clockNanos is a reading of one particular clock. Without a fresh reading, the next advance
    // would count the gap between the two clocks as elapsed time.
    if (IsPlaying()) {
      clockNanos = TweenManager::Current().Clock(unscaled);
    }
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::Play() {
  if (playing || nested || !IsActive()) {
    return *this;
  }
  TweenManager& manager = TweenManager::Current();
  playing = true;
  clockNanos = manager.Clock(unscaled);
  manager.Add(shared_from_this());
  return *this;
}

Tween& Tween::Pause() {
  playing = false;
  return *this;
}

void Tween::Kill(bool completeFirst) {
  if (killed) {
    return;
  }
  auto self = shared_from_this();
  if (completeFirst && !complete) {
    // An endless tween has no end to jump to, so its loop count is cut to the loop it is in. With
    // a 1 s delay, 2 s loops and position 6 s, run is 5 s, current is 2, loops becomes 3 and the
    // end is 7 s.
    if (loops == kEndless) {
      const int64_t loopLength = LoopNanos();
      const int64_t run = std::max<int64_t>(position - delayNanos, 0);
      const int64_t current = loopLength > 0 ? run / loopLength : 0;
      loops = static_cast<int>(std::min<int64_t>(current + 1, std::numeric_limits<int>::max()));
    }
    Goto(TotalNanos());
    if (killed) {
      return;
    }
  }
  killed = true;
  playing = false;
  OnKilled();
  FireEnd();
}

int Tween::KillByTarget(const void* target, bool complete) {
  if (target == nullptr || !FrameLoop::HasCurrent()) {
    return 0;
  }
  PruneRegistry();
  // Strong handles are collected first because Kill can run callbacks that register tweens and so
  // reallocate the registry. Such a callback may also kill a later match, which is then skipped
  // and not counted.
  std::vector<std::shared_ptr<Tween>> matches;
  for (const auto& weak : TargetRegistry()) {
    if (auto tween = weak.lock(); tween && tween->target == target && !tween->killed) {
      matches.push_back(std::move(tween));
    }
  }
  int killedCount = 0;
  for (const auto& tween : matches) {
    if (!tween->killed) {
      tween->Kill(complete);
      ++killedCount;
    }
  }
  return killedCount;
}

float Tween::Duration(bool includeLoops) const {
  return NanosToSeconds(includeLoops ? TotalNanos() : LoopNanos());
}

float Tween::Elapsed() const {
  return NanosToSeconds(position);
}

void Tween::AddEndListener(std::function<void()> listener) {
  if (!IsActive()) {
    listener();
    return;
  }
  endListeners.push_back(std::move(listener));
}

int64_t Tween::TotalNanos() const {
  if (loops == kEndless) {
    return kForever;
  }
  const int64_t loopLength = LoopNanos();
  // Divides instead of multiplying, so the test itself cannot overflow; a total too long for 64
  // bits counts as endless.
  if (loopLength > 0 && loops > (kForever - delayNanos) / loopLength) {
    return kForever;
  }
  return delayNanos + loopLength * loops;
}

void Tween::Goto(int64_t targetNanos) {
  if (killed) {
    return;
  }
  auto self = shared_from_this();
  const int64_t total = TotalNanos();
  targetNanos = std::clamp<int64_t>(targetNanos, 0, total);
  const int64_t previous = position;
  position = targetNanos;
  if (complete && targetNanos < total) {
    complete = false;
  }
  if (targetNanos < delayNanos) {
    return;
  }
  const bool wasStarted = started;
  if (!started) {
    started = true;
    OnStart();
    if (killed) {
      return;
    }
  }

  const int64_t loopLength = LoopNanos();
  const bool finished = loops != kEndless && targetNanos >= total;
  int loop = 0;
  int64_t inLoop = 0;
  // The exact end belongs to the last loop at its full length. Three 2 s loops at 6 s give loop 2
  // at 2 s; the division below would give loop 3 at 0.
  if (finished) {
    loop = loops - 1;
    inLoop = loopLength;
  } else if (loopLength > 0) {
    const int64_t run = targetNanos - delayNanos;
    loop = static_cast<int>(std::min<int64_t>(run / loopLength, std::numeric_limits<int>::max()));
    inLoop = run % loopLength;
  }

  // Crossing into a later loop first finishes the one that was running, so the children of a
  // sequence complete and land on their end values before they start over.
  if (wasStarted && loopLength > 0 && previous >= delayNanos && targetNanos > previous) {
    const int64_t previousLoop = (previous - delayNanos) / loopLength;
    if (previousLoop < loop) {
      ApplyLoop(static_cast<int>(previousLoop), loopLength);
      if (killed) {
        return;
      }
    }
  }

  ApplyLoop(loop, inLoop);
  if (killed) {
    return;
  }
  if (onUpdate) {
    onUpdate();
  }
  // The flags change before the callbacks run, so a callback that seeks to the end again does not
  // complete the tween twice.
  if (finished && !complete && !killed) {
    complete = true;
    playing = false;
    if (onComplete) {
      onComplete();
    }
    FireEnd();
  }
}

void Tween::ApplyLoop(int loop, int64_t inLoopNanos) {
  // Loops count from 0, so the odd ones run backwards: 3 s into loop 1 of a 10 s yoyo is applied
  // as 7 s.
  const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
  Apply(loop, backward ? LoopNanos() - inLoopNanos : inLoopNanos, backward);
}

void Tween::Rewind() {
  position = 0;
  complete = false;
}

void Tween::FireEnd() {
  // The list is moved out first, so a listener that ends up here again finds nothing to run twice.
  std::vector<std::function<void()>> listeners = std::move(endListeners);
  endListeners.clear();
  for (auto& listener : listeners) {
    listener();
  }
}

}  // namespace platform
