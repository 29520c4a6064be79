#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/engine/FrameLoop.h"
#include "platform/tween/Tween.h"

namespace platform {

namespace {
std::weak_ptr<TweenManager> current;
uint64_t managersCreated = 0;
}  // namespace

TweenManager& TweenManager::Current() {
  FrameLoop& loop = FrameLoop::Current();
  if (auto manager = current.lock(); manager && manager->loopId == loop.Id()) {
    return *manager;
  }
  // The frame loop's hook owns the manager, so it goes away together with the loop.
  std::shared_ptr<TweenManager> manager(new TweenManager(loop, ++managersCreated));
  current = manager;
  loop.AddHook(FramePhase::Tweens, [manager] { manager->Advance(); });
  return *manager;
}

TweenManager::TweenManager(FrameLoop& owner, uint64_t serialNumber)
    : loop(owner), loopId(owner.Id()), serial(serialNumber) {}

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
    std::shared_ptr<Tween> tween = tweens[i];
    if (!tween->IsPlaying()) {
      continue;
    }
    const int64_t now = Clock(tween->unscaled);
    const int64_t delta = now - tween->clockNanos;
    tween->clockNanos = now;
    const int64_t next = tween->position > INT64_MAX - delta ? INT64_MAX : tween->position + delta;
    tween->Goto(next);
  }
  auto idle = [](const std::shared_ptr<Tween>& tween) {
    if (tween->IsPlaying()) {
      return false;
    }
    tween->managedBy = 0;
    return true;
  };
  tweens.erase(std::remove_if(tweens.begin(), tweens.end(), idle), tweens.end());
}

}  // namespace platform
