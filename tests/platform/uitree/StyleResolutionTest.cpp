/*
 * Puts a label with class chat_item inside a panel with class screen, and checks which of several
 * competing declarations its style ends up with. Tests change classes, names, inline values,
 * sheets or parents and then read the result. ResolvedStyle reflects such a change on the next
 * read without an explicit refresh, while ComputedNoRefresh shows what the last refresh left, so
 * the test using it calls RefreshLayout first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/StylePropertyInfo.h"
#include "platform/uitree/StyleSheet.h"

using namespace platform;

namespace {

class StyleResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order of the rules matters: .late stands after .chat_item with equal specificity, so it
    // wins when an element has both classes. The .late, .panel and .hidden rules match nothing
    // until a test adds the class.
    document.AddStyleSheet(StyleSheet::Parse(R"(
      Label { color: #000000; font-size: 10px; }
      .chat_item { background-color: #ff0000; width: 50%; opacity: 0.5; }
      .screen .chat_item { background-color: #00ff00; }
      #bubble { background-color: #0000ff; }
      .late { opacity: 0.25; }
      .panel { color: #ffffff; font-size: 20px; }
      .hidden { display: none; }
    )",
                                             "a.css"));
    panel->AddClass("screen");
    document.Root().Add(panel);
    panel->Add(label);
    label->AddClass("chat_item");
  }

  Document document;
  std::shared_ptr<Element> panel = std::make_shared<Element>();
  std::shared_ptr<Label> label = std::make_shared<Label>("hi");
};

}  // namespace

TEST_F(StyleResolutionTest, HigherSpecificityWinsAndNamesBeatClasses) {
  // Both chat_item rules match, but the one that also asks for a .screen ancestor has two classes
  // against one, so green beats red. Once the label is named, the single #bubble selector beats
  // both.
  EXPECT_EQ(label->ResolvedStyle().backgroundColor, (StyleColor{0, 1, 0, 1}));
  label->SetName("bubble");
  EXPECT_EQ(label->ResolvedStyle().backgroundColor, (StyleColor{0, 0, 1, 1}));
}

TEST_F(StyleResolutionTest, LaterRuleAndLaterSheetWinATie) {
  label->AddClass("late");
  EXPECT_EQ(label->ResolvedStyle().opacity, 0.25f);
  document.AddStyleSheet(StyleSheet::Parse(".chat_item { opacity: 0.75; }", "b.css"));
  // Without late, the two .chat_item rules are left, 0.5 from a.css and 0.75 from b.css. They tie
  // on specificity, and the sheet added later wins.
  label->RemoveClass("late");
  EXPECT_EQ(label->ResolvedStyle().opacity, 0.75f);
}

TEST_F(StyleResolutionTest, InlineStyleWinsAndClearingItLetsTheSheetApplyAgain) {
  label->Style().SetBackgroundColor(StyleColor{0.98f, 0.796f, 0.522f, 1});
  label->Style().SetWidth(Length::Pixels(40));
  EXPECT_EQ(label->ResolvedStyle().backgroundColor, (StyleColor{0.98f, 0.796f, 0.522f, 1}));
  EXPECT_EQ(label->ResolvedStyle().width, Length::Pixels(40));

  // Clearing one property leaves the other inline values alone: the background falls back to the
  // sheet's green while the width stays at 40 pixels. Only ClearAll brings back the 50% of
  // .chat_item.
  label->Style().Clear(StyleProperty::BackgroundColor);
  EXPECT_EQ(label->ResolvedStyle().backgroundColor, (StyleColor{0, 1, 0, 1}));
  EXPECT_EQ(label->ResolvedStyle().width, Length::Pixels(40));
  label->Style().ClearAll();
  EXPECT_EQ(label->ResolvedStyle().width, Length::Percent(50));
}

TEST_F(StyleResolutionTest, InlineStyleListsWhatIsSetWithCssNames) {
  label->Style().SetOpacity(0.5f);
  label->Style().SetPaddingLeft(Length::Pixels(10));
  label->Style().SetWidth(Length::Percent(38));
  std::vector<std::string> names;
  // Entries come in an order of their own, not in the order they were set: opacity was set first
  // and is listed last.
  for (const auto& [property, value] : label->Style().Entries()) {
    names.emplace_back(StylePropertyInfo::CssName(property));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"width", "padding-left", "opacity"}));
}

TEST_F(StyleResolutionTest, TextPropertiesInheritUnlessTheChildSetsThem) {
  panel->AddClass("panel");
  // Label's own rule sets the colour and size; the panel's values don't reach it...
  EXPECT_EQ(label->ResolvedStyle().color, StyleColor::Black());
  // ...but they reach an element that sets nothing itself.
  auto plain = std::make_shared<Element>();
  panel->Add(plain);
  EXPECT_EQ(plain->ResolvedStyle().color, StyleColor::White());
  EXPECT_EQ(plain->ResolvedStyle().fontSize, 20);
  // Nothing above the plain element sets a colour any more, so it returns to the default black.
  // The Label rule is no source for it, as it matches by type.
  panel->RemoveClass("panel");
  EXPECT_EQ(plain->ResolvedStyle().color, StyleColor::Black());
}

TEST_F(StyleResolutionTest, DisplayNoneOfAnAncestorHidesTheSubtree) {
  EXPECT_TRUE(label->VisibleInHierarchy());
  panel->AddClass("hidden");
  EXPECT_FALSE(label->VisibleInHierarchy());
  // The hidden class is still on the panel; the inline value beats it, and the label shows again
  // without being touched itself.
  panel->Style().SetDisplay(DisplayStyle::Flex);
  EXPECT_TRUE(label->VisibleInHierarchy());
  label->Style().SetDisplay(DisplayStyle::None);
  EXPECT_FALSE(label->VisibleInHierarchy());
  EXPECT_TRUE(panel->VisibleInHierarchy());
}

TEST_F(StyleResolutionTest, ElementMovedToAnotherParentTakesTheStylesOfItsNewPlace) {
  auto other = std::make_shared<Element>();
  document.Root().Add(other);
  // Adding to a new parent also takes the label out of the panel. With no .screen ancestor left,
  // only the plain .chat_item rule matches, hence red.
  other->Add(label);
  EXPECT_EQ(label->ResolvedStyle().backgroundColor, (StyleColor{1, 0, 0, 1}));
  label->RemoveFromHierarchy();
  EXPECT_EQ(label->GetDocument(), nullptr);
}

TEST_F(StyleResolutionTest, VisibilityAndCursorInheritTheDrawingPropertiesDoNot) {
  document.AddStyleSheet(StyleSheet::Parse(R"(
    .screen { visibility: hidden; cursor: pointer; text-overflow: ellipsis;
              transform-origin: left top; background-size: contain; border-color: #ff0000; }
    .shown { visibility: visible; }
  )",
                                           "b.css"));
  const ComputedStyle& own = panel->ResolvedStyle();
  // One border-color value sets all four sides.
  EXPECT_EQ(own.borderColor,
            (std::array<StyleColor, 4>{{{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}}}));
  EXPECT_EQ(own.transformOrigin, (StyleOrigin{Length::Percent(0), Length::Percent(0)}));
  const ComputedStyle& child = label->ResolvedStyle();
  EXPECT_EQ(child.visibility, Visibility::Hidden);
  EXPECT_EQ(child.cursor, Cursor::Pointer);
  // From here on the label shows the default values, although its parent sets each of these
  // properties.
  EXPECT_EQ(child.textOverflow, TextOverflow::Clip);
  EXPECT_EQ(child.transformOrigin, StyleOrigin{});
  EXPECT_EQ(child.backgroundSize, BackgroundSize::Fill);
  EXPECT_EQ(child.borderColor[kLeft], StyleColor::Black());
  EXPECT_FALSE(label->VisibleInHierarchy());
  // The panel stays hidden, yet its child can turn itself visible again. An ancestor with display
  // none allows no such exception.
  label->AddClass("shown");
  EXPECT_TRUE(label->VisibleInHierarchy());
}

TEST_F(StyleResolutionTest, ElementsAddedOneByOneTakeTheStyleOfTheirOwnPlace) {
  // Each added element is queued on its own; siblings may share a style, others must not.
  auto plain = document.Root().Add(std::make_shared<Element>());
  plain->AddClass("panel");
  // Settles the existing tree first, so that the elements added below are what the second refresh
  // has to style.
  document.RefreshLayout();
  std::vector<std::shared_ptr<Element>> inPanel;
  std::vector<std::shared_ptr<Element>> inPlain;
  for (int i = 0; i < 3; ++i) {
    inPanel.push_back(panel->Add(std::make_shared<Element>()));
    inPlain.push_back(plain->Add(std::make_shared<Element>()));
    inPanel.back()->AddClass("chat_item");
    inPlain.back()->AddClass("chat_item");
  }
  // Three siblings with the same class now need three opacities: 0.5 from .chat_item, 0.25 from
  // .late and 0.125 inline. Sharing one style among them would show up here.
  inPanel[1]->AddClass("late");
  inPanel[2]->Style().SetOpacity(0.125f);
  document.RefreshLayout();
  for (int i = 0; i < 3; ++i) {
    // Read without a refresh, so that the values are those of the queued pass and not worked out
    // by the read itself.
    const ComputedStyle& a = inPanel[i]->ComputedNoRefresh();
    const ComputedStyle& b = inPlain[i]->ComputedNoRefresh();
    EXPECT_EQ(a.backgroundColor, (StyleColor{0, 1, 0, 1})) << i;
    EXPECT_EQ(a.fontSize, panel->ComputedNoRefresh().fontSize) << i;
    EXPECT_EQ(b.backgroundColor, (StyleColor{1, 0, 0, 1})) << i;
    EXPECT_EQ(b.color, (StyleColor{1, 1, 1, 1})) << i;
    EXPECT_EQ(b.fontSize, 20.0f) << i;
    EXPECT_EQ(b.opacity, 0.5f) << i;
  }
  EXPECT_EQ(inPanel[0]->ComputedNoRefresh().opacity, 0.5f);
  EXPECT_EQ(inPanel[1]->ComputedNoRefresh().opacity, 0.25f);
  EXPECT_EQ(inPanel[2]->ComputedNoRefresh().opacity, 0.125f);
}
