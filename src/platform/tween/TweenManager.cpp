/*
 * Advances the playing tweens from a frame loop hook. Each tween keeps its last clock reading, and
 * Advance turns the difference into a new position for Goto. Idle tweens are dropped only after
 * the pass, so indices hold during it.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/FrameLoop.h"
#include "platform/tween/Tween.h"

namespace platform {

namespace {
TweenManager* current = nullptr;
// Serials start at 1, so 0 in managedBy can mean that no manager holds the tween.
uint64_t managersCreated = 0;
}  // namespace

TweenManager::TweenManager(FrameLoop& owner) : loop(owner), serial(++managersCreated) {
  assert(current == nullptr && "one tween manager at a time");
  hook = loop.AddHook(FramePhase::Tweens, [this] { Advance(); });
  current = this;
}

TweenManager::~TweenManager() {
  loop.RemoveHook(hook);
  for (const auto& tween : tweens) {
    tween->managedBy = 0;
  }
  current = nullptr;
}

TweenManager& TweenManager::Current() {
  assert(current != nullptr && "no tween manager: the owner of the frame loop makes one");
  return *current;
}

bool TweenManager::HasCurrent() {
  return current != nullptr;
}

int64_t TweenManager::Clock(bool unscaled) const {
  const Time& time = loop.GetTime();
  return unscaled ? time.UnscaledNanos() : time.ScaledNanos();
}

void TweenManager::Add(std::shared_ptr<Tween> tween) {
  if (tween->managedBy == serial) {
    return;
  }
  tween->managedBy = serial;
  tweens.push_back(std::move(tween));
}

void TweenManager::Advance() {
  // By index: callbacks may play new tweens, which join this pass from where they were played.
  for (size_t i = 0; i < tweens.size(); ++i) {
    // A copy of the handle, as callbacks may grow the vector and move its elements.
    std::shared_ptr<Tween> tween = tweens[i];
    if (!tween->IsPlaying()) {
      continue;
    }
    const int64_t now = Clock(tween->unscaled);
    const int64_t delta = now - tween->clockNanos;
    tween->clockNanos = now;
    // Stops at the largest value instead of overflowing.
    const int64_t next = tween->position > INT64_MAX - delta ? INT64_MAX : tween->position + delta;
    tween->Goto(next);
  }
  auto idle = [](const std::shared_ptr<Tween>& tween) {
    if (tween->IsPlaying()) {
      return false;
    }
    // Cleared so a later Play can add it again; a tween paused and resumed before this point keeps
    // its place.
    tween->managedBy = 0;
    return true;
  };
  tweens.erase(std::remove_if(tweens.begin(), tweens.end(), idle), tweens.end());
}

}  // namespace platform
