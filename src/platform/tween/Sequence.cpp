/*
 * Puts child tweens on one timeline and moves them from the sequence's own position. The placing
 * methods work out a start time and hand it to Place, which takes the child over. The base class's
 * Goto later reaches Apply, which turns the loop's local time into each child's.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/log/Log.h"

namespace platform {

std::shared_ptr<Sequence> Sequence::Create() {
  return std::make_shared<Sequence>(Key{});
}

Sequence& Sequence::Insert(float atSeconds, std::shared_ptr<Tween> tween) {
  Place(Time::WaitSecondsToNanos(atSeconds), std::move(tween));
  return *this;
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
  Place(LoopNanos(), std::move(tween));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // With 1 s placed, an interval of 0.5 s ends the loop at 1.5 s, where the next Append starts.
  // lastAt stays, so Join still aligns with the last tween.
  intervalEnd = LoopNanos() + Time::WaitSecondsToNanos(seconds);
  return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tween> tween) {
  Place(lastAt, std::move(tween));
  return *this;
}

void Sequence::Place(int64_t at, std::shared_ptr<Tween> tween) {
  if (!tween || tween.get() == this || tween->nested || tween->killed) {
    Log::Warning("A tween that is missing, killed or already in a sequence cannot be placed");
    return;
  }
  // From here on only this sequence drives it, from its beginning.
  tween->nested = true;
  tween->playing = false;
  tween->started = false;
  tween->complete = false;
  tween->position = 0;
  // An endless child's TotalNanos is the largest int64_t, and adding a start time to it in
  // LoopNanos would overflow.
  if (tween->loops == kEndless) {
    tween->loops = 1;
  }
  auto after = std::upper_bound(items.begin(), items.end(), at,
                                [](int64_t value, const Item& item) { return value < item.at; });
  items.insert(after, Item{at, std::move(tween)});
  lastAt = at;
}

int64_t Sequence::LoopNanos() const {
  int64_t end = intervalEnd;
  for (const Item& item : items) {
    end = std::max(end, item.at + item.tween->TotalNanos());
  }
  return end;
}

void Sequence::Apply(int loop, int64_t localNanos, bool backward) {
  // Resets the children for the new loop. Without it, a finished child that one long frame jumps
  // clean over would still count as complete and be skipped.
  if (loop != lastLoop && !backward) {
    for (const Item& item : items) {
      item.tween->Rewind();
    }
  }
  lastLoop = loop;

  // A copy: callbacks of the children may place more tweens.
  const std::vector<Item> snapshot = items;
  const size_t count = snapshot.size();
  for (size_t k = 0; k < count; ++k) {
    // Backwards, later children go first, so the earlier one writes last where two share a value.
    const Item& item = snapshot[backward ? count - 1 - k : k];
    Tween& child = *item.tween;
    if (child.killed) {
      continue;
    }
    const int64_t childLocal = localNanos - item.at;
    if (childLocal < 0) {
      // Running back past its start leaves it at its start; going forwards it has not begun.
      if (backward && child.position > 0) {
        child.Goto(0);
      }
    } else if (!(child.complete && childLocal >= child.TotalNanos())) {
      child.Goto(childLocal);
    }
    // A child's callback may have killed this sequence.
    if (killed) {
      return;
    }
  }
}

void Sequence::OnKilled() {
  for (const Item& item : items) {
    item.tween->Kill(false);
  }
}

}  // namespace platform
