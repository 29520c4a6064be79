#pragma once

#include "platform/tween/Ease.h"

namespace platform {

class Easing {
 public:
  // The eased progress for progress t, which is clamped to 0..1. Every curve gives exactly 0 at
  // 0 and exactly 1 at 1, so a tween's ends land on its start and end values.
  static float Evaluate(Ease ease, float t);
};

}  // namespace platform
