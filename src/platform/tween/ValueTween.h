#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace platform {

// A tween of one value of type T (anything with T + T, T - T and T * float) through a setter.
// Without an easing it eases out-quad. Its last write is exactly the end value of its last loop.
template <class T>
class ValueTween : public Tween {
  struct Key {
    explicit Key() = default;
  };

 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  // From the value the getter reads when the tween starts running, to `end`.
  static std::shared_ptr<ValueTween> To(Getter getter, Setter setter, T end, float duration) {
    return std::make_shared<ValueTween>(Key{}, std::move(getter), std::move(setter), std::nullopt,
                                        std::move(end), duration);
  }
  // From `start` to `end`, whatever the value is when it starts.
  static std::shared_ptr<ValueTween> FromTo(Setter setter, T start, T end, float duration) {
    return std::make_shared<ValueTween>(Key{}, nullptr, std::move(setter), std::move(start),
                                        std::move(end), duration);
  }

  ValueTween(Key, Getter read, Setter write, std::optional<T> from, T to, float duration)
      : getter(std::move(read)),
        setter(std::move(write)),
        start(from.value_or(T{})),
        end(std::move(to)),
        fixedStart(from.has_value()),
        durationNanos(Time::WaitSecondsToNanos(duration)) {}

  ValueTween& SetEase(Ease value) {
    ease = value;
    return *this;
  }
  Ease GetEase() const { return ease; }
  // The start value: as given, or as read when the tween started.
  const T& StartValue() const { return start; }
  const T& EndValue() const { return end; }

 protected:
  int64_t LoopNanos() const override { return durationNanos; }

  void OnStart() override {
    if (!fixedStart && getter) {
      start = getter();
    }
  }

  void Apply(int loop, int64_t localNanos, bool backward) override {
    if (!setter) {
      return;
    }
    T from = start;
    T to = end;
    if (GetLoopType() == LoopType::Incremental && loop > 0) {
      const T change = end - start;
      from = start + change * static_cast<float>(loop);
      to = start + change * static_cast<float>(loop + 1);
    }
    const double progress =
        durationNanos > 0 ? static_cast<double>(localNanos) / static_cast<double>(durationNanos)
                          : (backward ? 0.0 : 1.0);
    const float eased = Easing::Evaluate(ease, static_cast<float>(progress));
    // The ends are written as given, not through the arithmetic, so they are exact.
    if (eased == 0) {
      setter(from);
    } else if (eased == 1) {
      setter(to);
    } else {
      setter(from + (to - from) * eased);
    }
  }

 private:
  Getter getter;
  Setter setter;
  T start;
  T end;
  bool fixedStart;
  int64_t durationNanos;
  Ease ease = Ease::OutQuad;
};

using FloatTween = ValueTween<float>;
using Vec2Tween = ValueTween<glm::vec2>;
using Vec3Tween = ValueTween<glm::vec3>;

}  // namespace platform
