/*
 * Checks the summary of turn timings against a table of worked cases. Turns wraps each optional
 * number in a TurnTiming, and the member pointer passed to Summarise picks that same field. Turns
 * without the measure are left out, and with none left both results are empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "session/TurnLatency.h"

namespace app {
namespace {

std::vector<TurnTiming> Turns(const std::vector<std::optional<double>>& states) {
  std::vector<TurnTiming> turns;
  for (const auto& state : states) {
    TurnTiming turn;
    turn.firstStateMs = state;
    turns.push_back(turn);
  }
  return turns;
}

TEST(TurnLatencySummary, MedianAndNearestRankP95OverTheTurnsThatHaveTheMeasure) {
  struct Case {
    std::vector<std::optional<double>> states;
    std::optional<double> median;
    std::optional<double> p95;
  };
  // With 310 and 290 the median is their mean, 300, and the 95th percentile has rank ceil(0.95 *
  // 2) = 2, so 310; four values give rank ceil(3.8) = 4, the largest.
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{std::nullopt, std::nullopt}, std::nullopt, std::nullopt},
      {{300}, 300, 300},
      {{310, std::nullopt, 290}, 300, 310},
      {{400, 100, 300, 200}, 250, 400},
      // Twenty turns: the 95th percentile is the 19th smallest, not the largest.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 99}, 10.5, 19},
  };
  for (const Case& c : cases) {
    const auto summary = TurnLatency::Summarise(Turns(c.states), &TurnTiming::firstStateMs);
    EXPECT_EQ(summary.medianMs, c.median);
    EXPECT_EQ(summary.p95Ms, c.p95);
  }
}

}  // namespace
}  // namespace app
