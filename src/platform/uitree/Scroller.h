#pragma once

namespace platform {

class ScrollView;

// The vertical scroller of a scroll view: its value is the scroll offset in pixels, from the
// low value 0 to the high value, the content's height minus the viewport's (at least 0).
// Reads refresh the layout first.
class Scroller {
 public:
  explicit Scroller(ScrollView& owner) : owner(owner) {}
  Scroller(const Scroller&) = delete;
  Scroller& operator=(const Scroller&) = delete;

  float Value() const;
  // Clamped to [LowValue, HighValue].
  void SetValue(float value);
  float LowValue() const { return 0; }
  float HighValue() const;

 private:
  ScrollView& owner;
};

}  // namespace platform
