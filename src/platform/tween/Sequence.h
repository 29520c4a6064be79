#pragma once

#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform {

// Tweens placed on one timeline. A tween placed in a sequence is driven only by it, whether or
// not it was played by itself; the sequence's delay comes before all of it and its completion
// callback runs once, at its end. Loops restart or run back and forth; incremental loops
// restart, as a timeline of several values has no single change to add up.
class Sequence : public Tween {
  struct Key {
    explicit Key() = default;
  };

 public:
  static std::shared_ptr<Sequence> Create();
  explicit Sequence(Key) {}

  // Starts `tween` `atSeconds` after the sequence starts.
  Sequence& Insert(float atSeconds, std::shared_ptr<Tween> tween);
  // Starts `tween` after everything placed so far, intervals included.
  Sequence& Append(std::shared_ptr<Tween> tween);
  // Adds time after everything placed so far.
  Sequence& AppendInterval(float seconds);
  // Starts `tween` together with the one placed last.
  Sequence& Join(std::shared_ptr<Tween> tween);

  size_t Size() const { return items.size(); }

 protected:
  int64_t LoopNanos() const override;
  void Apply(int loop, int64_t localNanos, bool backward) override;
  void OnKilled() override;

 private:
  struct Item {
    int64_t at;
    std::shared_ptr<Tween> tween;
  };

  void Place(int64_t at, std::shared_ptr<Tween> tween);

  // In order of their start times; equal starts keep the order they were placed in.
  std::vector<Item> items;
  int64_t intervalEnd = 0;
  int64_t lastAt = 0;
  int lastLoop = 0;
};

}  // namespace platform
