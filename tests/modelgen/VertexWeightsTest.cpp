/*
 * Runs a table of joint shares through VertexWeights::FromShares and compares the four resulting
 * slots. The slots come out heaviest first, with weights that sum to 1 even when the shares sum to
 * nothing.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "modelgen/VertexWeights.h"

using namespace modelgen;

namespace {

struct Case {
  const char* what;
  std::vector<std::pair<Joint, float>> shares;
  std::vector<std::pair<Joint, float>> expected;  // In slot order; the rest weigh 0.
};

}  // namespace

TEST(VertexWeights, KeepTheFourHeaviestNormalisedWithoutAJumpWhenAFifthComesIn) {
  // In the fifth-joint case the smallest share, 1, comes off the others: 5, 4, 3, 2 become 4, 3,
  // 2, 1, and dividing by their sum of 10 gives 0.4 to 0.1. When the fourth and fifth shares are
  // equal the fourth weighs 0, so the two can change places without a jump.
  const std::vector<Case> cases = {
      {"one joint", {{Joint::Head, 3.0f}}, {{Joint::Head, 1.0f}}},
      {"two, normalised",
       {{Joint::Neck, 1.0f}, {Joint::Head, 3.0f}},
       {{Joint::Head, 0.75f}, {Joint::Neck, 0.25f}}},
      {"zero shares go last",
       {{Joint::Spine, 0.0f}, {Joint::Chest, 2.0f}},
       {{Joint::Chest, 1.0f}, {Joint::Spine, 0.0f}}},
      // The fifth's weight is taken off the four, so a joint enters at 0.
      {"fifth subtracted",
       {{Joint::Hips, 5.0f},
        {Joint::Spine, 4.0f},
        {Joint::Chest, 3.0f},
        {Joint::Neck, 2.0f},
        {Joint::Head, 1.0f}},
       {{Joint::Hips, 0.4f}, {Joint::Spine, 0.3f}, {Joint::Chest, 0.2f}, {Joint::Neck, 0.1f}}},
      {"ties in joint order",
       {{Joint::RightHand, 1.0f}, {Joint::LeftHand, 1.0f}},
       {{Joint::LeftHand, 0.5f}, {Joint::RightHand, 0.5f}}},
      {"nothing to share", {{Joint::Chest, 0.0f}, {Joint::Neck, 0.0f}}, {{Joint::Chest, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const VertexWeights w = VertexWeights::FromShares(c.shares);
    EXPECT_NEAR(std::accumulate(w.weights.begin(), w.weights.end(), 0.0f), 1.0f, 1e-6f);
    for (size_t k = 0; k < 4; ++k) {
      if (k < c.expected.size()) {
        EXPECT_EQ(w.joints[k], static_cast<uint8_t>(c.expected[k].first)) << k;
        EXPECT_NEAR(w.weights[k], c.expected[k].second, 1e-6f) << k;
      } else {
        // Only the weight is checked in slots past the expected list; the joint index there is
        // left open.
        EXPECT_EQ(w.weights[k], 0.0f) << k;
      }
    }
  }
}
