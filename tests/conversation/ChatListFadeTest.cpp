#include "conversation/ChatListFade.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/uitree/Document.h"
#include "platform/uitree/ScrollView.h"

namespace app {
namespace {

// A list 100 px high holding ten 30 px bubbles, scrolled so that the top one is cut by its edge.
TEST(ChatListFade, BubblesFadeOutAsTheyNearTheListsTopEdgeAndAreGoneBeforeItCutsThem) {
  platform::Document document;
  document.SetSize(200, 400);
  auto list = document.Root().Add(std::make_shared<platform::ScrollView>());
  list->Style().SetHeight(platform::Length::Pixels(100));
  std::vector<platform::Element*> bubbles;
  for (int i = 0; i < 10; ++i) {
    auto bubble = list->Add(std::make_shared<platform::Element>());
    bubble->Style().SetHeight(platform::Length::Pixels(30));
    bubbles.push_back(bubble.get());
  }
  document.RefreshStyles();
  document.RefreshLayout();
  list->VerticalScroller().SetValue(105);  // bubble 3 from 90 (cut) to 120, bubble 4 at 120...
  document.RefreshLayout();
  ChatListFade::Apply(*list);

  const auto opacity = [](platform::Element* bubble) {
    return bubble->Style().Opacity().value_or(1.0f);
  };
  EXPECT_EQ(opacity(bubbles[0]), 0.0f);
  EXPECT_EQ(opacity(bubbles[3]), 0.0f) << "cut by the edge: not seen";
  EXPECT_GT(opacity(bubbles[4]), 0.2f);  // 15 px into the band
  EXPECT_LT(opacity(bubbles[4]), 0.5f);
  EXPECT_GT(opacity(bubbles[5]), opacity(bubbles[4]));
  EXPECT_EQ(opacity(bubbles[6]), 1.0f);
  EXPECT_EQ(opacity(bubbles[9]), 1.0f);

  // Scrolled back to the top, nothing is faded.
  list->VerticalScroller().SetValue(0);
  document.RefreshLayout();
  ChatListFade::Apply(*list);
  for (platform::Element* bubble : bubbles) {
    EXPECT_EQ(opacity(bubble), 1.0f);
  }
}

}  // namespace
}  // namespace app
