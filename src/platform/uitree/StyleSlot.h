#pragma once

#include <cmath>

#include "platform/uitree/StyleValue.h"

namespace platform {

struct ComputedStyle;

// The values a number may take in the computed style (opacity within 0..1, no negative grow);
// what lies outside is clamped.
struct StyleRange {
  float min = -INFINITY;
  float max = INFINITY;
};

// Where one property lives in the computed style: how a value is stored there, copied from
// another style (inheriting) and compared with it (change detection). StyleField makes one.
struct StyleSlot {
  void (*store)(ComputedStyle& style, const StyleValue& value, StyleRange range);
  void (*copy)(ComputedStyle& to, const ComputedStyle& from);
  bool (*equal)(const ComputedStyle& a, const ComputedStyle& b);
};

}  // namespace platform
