#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "modelgen/FigureLayout.h"
#include "modelgen/HeadShape.h"
#include "modelgen/JawMotion.h"

using namespace modelgen;

// The open mouth's features are laid on the moved skin through Source: it must undo Offset, or
// they float off the chin or sink into it.
TEST(JawMotion, SourceUndoesTheMotionAroundTheMouth) {
  using namespace layout;
  int moved = 0;
  for (float x = -0.1f; x <= 0.1f; x += 0.01f) {
    for (float y = kChinY - 0.08f; y <= kMouthY + 0.02f; y += 0.004f) {
      const glm::vec3 p(x, y, 0.13f);
      const glm::vec3 q = p + JawMotion::Offset(p);
      moved += glm::distance(p, q) > 1e-3f ? 1 : 0;
      ASSERT_LT(glm::distance(JawMotion::Source(q), p), 2e-5f) << x << " " << y;
    }
  }
  EXPECT_GT(moved, 50);
}

TEST(JawMotion, LeavesTheUpperLipAndTheEyesAlone) {
  using namespace layout;
  for (float x = -0.15f; x <= 0.15f; x += 0.01f) {
    for (float y = kMouthY; y <= kBrowY; y += 0.005f) {
      EXPECT_EQ(JawMotion::Offset({x, y, 0.13f}), glm::vec3(0.0f));
    }
  }
}
