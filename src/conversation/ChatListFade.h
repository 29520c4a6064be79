#pragma once

namespace platform {
class ScrollView;
}  // namespace platform

namespace app {

// The chat list's top edge fades: once the list is scrolled, a bubble grows transparent as it
// moves into the band at the top of the list, and is gone before the list's edge cuts it.
class ChatListFade {
 public:
  static constexpr float kBand = 48;

  // Sets each bubble's opacity from where it lies in the list as last laid out.
  static void Apply(platform::ScrollView& list);
};

}  // namespace app
