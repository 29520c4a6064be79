/*
 * Maps linear progress to eased progress with one formula per curve, worked out in double and
 * narrowed to float at the end. Evaluate answers for the ends and beyond itself, so EvaluateCurve
 * only sees values strictly between 0 and 1, which keeps the square roots of the circular curves
 * real. The in-out curves pass through one half at progress 0.5. Elastic and back curves leave the
 * 0..1 range on the way, so callers must accept such results.
 */
#include "platform/tween/Easing.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
// Multiplies 10 * t inside the sine, so one full swing takes 3/10 of the progress; the in-out
// version multiplies 20 * t and takes 4.5/20.
constexpr double kElastic = 2 * kPi / 3;
constexpr double kElasticInOut = 2 * kPi / 4.5;

double Power(double t, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) {
    r *= t;
  }
  return r;
}

double InPower(double t, int n) {
  return Power(t, n);
}

double OutPower(double t, int n) {
  // The in curve turned round in both time and value: for t = 0.5 and n = 2 it gives 1 - 0.25 =
  // 0.75.
  return 1 - Power(1 - t, n);
}

double InOutPower(double t, int n) {
  // The factor 2^(n-1) makes the halves meet: for n = 3 at t = 0.5 the first gives 4 * 0.125 = 0.5
  // and the second 1 - 1/2 = 0.5.
  return t < 0.5 ? Power(2, n - 1) * Power(t, n) : 1 - Power(-2 * t + 2, n) / 2;
}

// Four parabolas of equal steepness, each shifted to its own centre and lifted to its own low
// point. Since n is d squared, they all reach 1 where they join: at 1/d the first gives n/d² = 1,
// and at 2/d the second gives 0.25 + 0.75.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) {
    return n * t * t;
  }
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

double EvaluateCurve(Ease ease, double t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      return std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                     : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InElastic:
      return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * kElastic);
    case Ease::OutElastic:
      return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * kElastic) + 1;
    case Ease::InOutElastic:
      return t < 0.5
                 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * kElasticInOut)) / 2
                 : std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * kElasticInOut) / 2 + 1;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1 + (kBack + 1) * Power(t - 1, 3) + kBack * Power(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5
                 ? (Power(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                 : (Power(2 * t - 2, 2) * ((kBackInOut + 1) * (2 * t - 2) + kBackInOut) + 2) / 2;
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half runs a whole bounce at double speed and half height. At t = 0.25, OutBounce(0.5)
      // is 0.765625, so the result is about 0.117.
      return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only for a value that is not one of the enumerators, which then behaves as linear.
  return t;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
  // The formulas only approximately meet their ends (expo never reaches 0, back's terms cancel
  // to within rounding), so the ends are pinned.
  if (!(t > 0)) {
    // NaN also ends here, because the negated comparison is true for it.
    return 0;
  }
  if (t >= 1) {
    return 1;
  }
  return static_cast<float>(EvaluateCurve(ease, static_cast<double>(t)));
}

}  // namespace platform
