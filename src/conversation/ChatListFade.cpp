#include "conversation/ChatListFade.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/uitree/ScrollView.h"

namespace app {

void ChatListFade::Apply(platform::ScrollView& list) {
  const float top = list.ContentViewport().WorldBound().y;
  // The band fades only what goes on above the edge: at the list's top nothing is faded.
  const float hidden = std::min(list.VerticalScroller().Value(), kBand);
  // Bubbles away from the viewport are not drawn; each is set as it comes near.
  const auto& bubbles = list.ContentContainer().Children();
  const auto [first, last] = list.ChildrenInView(kBand);
  for (size_t i = first; i < last; ++i) {
    const std::shared_ptr<platform::Element>& bubble = bubbles[i];
    const float below = bubble->WorldBound().y - top;
    // Quantised so that scrolling repaints only when the look changes.
    const float opacity =
        std::round(std::clamp((below + kBand - hidden) / kBand, 0.0f, 1.0f) * 20) / 20;
    if (bubble->Style().Opacity().value_or(1.0f) != opacity) {
      bubble->Style().SetOpacity(opacity);
    }
  }
}

}  // namespace app
