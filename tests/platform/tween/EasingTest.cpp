/*
 * Compares an easing function with known values at chosen interior points, then checks both ends
 * of every listed curve. The first part is a parameterised test that runs once per row of the
 * table; the second loops over an array of curves. Interior points are compared within a small
 * tolerance, the ends exactly.
 */
#include <gtest/gtest.h>

#include "platform/tween/Easing.h"

using platform::Ease;
using platform::Easing;

namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;  // worked out by hand from the standard formula
};

class EasingValue : public ::testing::TestWithParam<EaseCase> {};

// Kept by hand: nothing ties this list to the enum, so a curve missing here is not checked at its
// ends.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
    Ease::InBack,      Ease::OutBack,   Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,
};

}  // namespace

TEST_P(EasingValue, MatchesTheStandardFormula) {
  const EaseCase c = GetParam();
  EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 2e-6f);
}

// The in-out curves are sampled at 0.25 or 0.75 because at 0.5 they all give 0.5 and could not be
// told apart. For InOutQuad, 2 * 0.25 * 0.25 = 0.125 in the first half, and 1 - 0.5 * 0.5 / 2 =
// 0.875 at 0.75 in the second. OutBounce has two rows because 0.5 and 0.9 fall on different arcs
// of the bounce. Elastic and back values may leave the range 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    ChosenPoints, EasingValue,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InSine, 0.5f, 0.29289322f},
        EaseCase{Ease::OutSine, 0.5f, 0.70710678f}, EaseCase{Ease::InOutSine, 0.25f, 0.14644661f},
        EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
        EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
        EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
        EaseCase{Ease::InOutCubic, 0.75f, 0.9375f}, EaseCase{Ease::InQuart, 0.5f, 0.0625f},
        EaseCase{Ease::OutQuart, 0.5f, 0.9375f}, EaseCase{Ease::InOutQuart, 0.25f, 0.03125f},
        EaseCase{Ease::InQuint, 0.5f, 0.03125f}, EaseCase{Ease::OutQuint, 0.5f, 0.96875f},
        EaseCase{Ease::InOutQuint, 0.75f, 0.984375f}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
        EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::InOutExpo, 0.25f, 0.015625f},
        EaseCase{Ease::InCirc, 0.5f, 0.13397460f}, EaseCase{Ease::OutCirc, 0.5f, 0.86602540f},
        EaseCase{Ease::InOutCirc, 0.25f, 0.06698730f}, EaseCase{Ease::InElastic, 0.5f, -0.015625f},
        EaseCase{Ease::OutElastic, 0.5f, 1.015625f},
        EaseCase{Ease::InOutElastic, 0.25f, 0.01196944f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
        EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::InOutBack, 0.25f, -0.09968184f},
        EaseCase{Ease::InBounce, 0.5f, 0.234375f}, EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
        EaseCase{Ease::OutBounce, 0.9f, 0.988125f},
        EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f}));

TEST(Easing, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
  for (Ease ease : kAll) {
    SCOPED_TRACE(static_cast<int>(ease));
    // Exact comparison matters here, since some formulas miss their ends: 2^(10t - 10) for InExpo
    // gives about 0.00098 at t = 0, not 0.
    EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
    // Times outside the range are held to the nearest end, so -0.5 acts as 0 and 1.5 as 1.
    EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(ease, 1.5f), 1.0f);
  }
}
