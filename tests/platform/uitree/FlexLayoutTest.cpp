/*
 * Builds small element trees, reads back their rectangles and compares them with sizes worked out
 * by hand. LayoutRect is relative to the parent and ignores transforms, while WorldBound includes
 * translation and scrolling. Nothing runs a layout explicitly: each test changes styles, text or
 * children and then reads, so a read has to return up-to-date geometry. Expected text sizes follow
 * a simple measure seen throughout: a Chinese character is as wide as the font size, a Latin
 * letter half of that, and a line is 1.25 times the font size high. The last test compares a
 * document changed step by step with freshly built ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"

using namespace platform;

namespace {

// A negative size leaves that property unset, so stretching, flexing or content decides it. Zero
// is different: it sets an explicit size of 0.
std::shared_ptr<Element> Box(float width, float height) {
  auto e = std::make_shared<Element>();
  if (width >= 0) {
    e->Style().SetWidth(Length::Pixels(width));
  }
  if (height >= 0) {
    e->Style().SetHeight(Length::Pixels(height));
  }
  return e;
}

std::shared_ptr<Element> Container(Document& document, float width, float height) {
  auto c = Box(width, height);
  // Absolute position takes the container out of the root's own column, so the root neither
  // stretches nor shrinks it and the tests can rely on the given size.
  c->Style().SetPosition(PositionType::Absolute);
  document.Root().Add(c);
  return c;
}

}  // namespace

TEST(FlexLayout, ColumnStacksChildrenInsidePaddingWithMargins) {
  Document document;
  auto column = Container(document, 200, 300);
  column->Style().SetPadding(Length::Pixels(10));
  auto a = column->Add(Box(-1, 20));
  auto b = column->Add(Box(50, 30));
  b->Style().SetMarginTop(Length::Pixels(5));
  // The width is 200 minus 10 px of padding on each side. The first box ends at y = 30, and the 5
  // px margin puts the second at 35.
  EXPECT_EQ(a->LayoutRect(), (UiRect{10, 10, 180, 20}));  // stretched across
  EXPECT_EQ(b->LayoutRect(), (UiRect{10, 35, 50, 30}));
}

TEST(FlexLayout, RowDistributesFreeSpaceByGrowAndJustifiesTheRest) {
  Document document;
  auto row = Container(document, 300, 50);
  row->Style().SetFlexDirection(FlexDirection::Row);
  auto a = row->Add(Box(100, -1));
  auto b = row->Add(Box(50, 20));
  // The bases 100 and 50 leave 150 px free. Only b grows, so it takes all of it and becomes 200
  // wide, while its explicit height of 20 is not stretched.
  b->Style().SetFlexGrow(1);
  EXPECT_EQ(a->LayoutRect(), (UiRect{0, 0, 100, 50}));  // stretched to the row's height
  EXPECT_EQ(b->LayoutRect(), (UiRect{100, 0, 200, 20}));

  struct Case {
    Justify justify;
    float ax;
    float bx;
  };
  // Two 100-wide children in 300: 100 free.
  const Case cases[] = {{Justify::FlexStart, 0, 100},
                        {Justify::Center, 50, 150},
                        {Justify::FlexEnd, 100, 200},
                        {Justify::SpaceBetween, 0, 200},
                        {Justify::SpaceAround, 25, 175}};
  // Growth has to go back to 0, or b would absorb the free space and nothing would be left for
  // justification to distribute. SpaceAround gives each child 50 px, half on each side: a starts
  // at 25 and b at 25 + 100 + 50 = 175.
  b->Style().SetFlexGrow(0);
  b->Style().SetWidth(Length::Pixels(100));
  for (const Case& c : cases) {
    row->Style().SetJustifyContent(c.justify);
    EXPECT_EQ(a->LayoutRect().x, c.ax) << static_cast<int>(c.justify);
    EXPECT_EQ(b->LayoutRect().x, c.bx) << static_cast<int>(c.justify);
  }
}

TEST(FlexLayout, AlignItemsPlacesChildrenAcrossTheColumn) {
  Document document;
  auto column = Container(document, 200, 100);
  auto child = column->Add(Box(40, 10));
  struct Case {
    Align align;
    float x;
  };
  // The child is 40 wide in 200: centring gives 160 / 2 = 80 and the far end 160. Stretch keeps
  // the child at the start, since its explicit width prevents stretching.
  const Case cases[] = {
      {Align::FlexStart, 0}, {Align::Center, 80}, {Align::FlexEnd, 160}, {Align::Stretch, 0}};
  for (const Case& c : cases) {
    column->Style().SetAlignItems(c.align);
    EXPECT_EQ(child->LayoutRect().x, c.x) << static_cast<int>(c.align);
  }
  // With the width cleared the child can stretch, and its own align-self wins over the column's
  // Center.
  child->Style().Clear(StyleProperty::Width);
  child->Style().SetAlignSelf(Align::Stretch);
  column->Style().SetAlignItems(Align::Center);
  EXPECT_EQ(child->LayoutRect().width, 200);
}

TEST(FlexLayout, ShrinkTakesOverflowFromChildrenByBaseSize) {
  Document document;
  auto row = Container(document, 200, 20);
  row->Style().SetFlexDirection(FlexDirection::Row);
  auto a = row->Add(Box(200, -1));
  auto b = row->Add(Box(100, -1));
  auto fixed = row->Add(Box(50, -1));
  // Keeps this child out of the shrinking, so the whole excess of 350 - 200 falls on the other
  // two: a loses 100 and b loses 50.
  fixed->Style().SetFlexShrink(0);
  // 150 too much, taken 2:1 from a and b.
  EXPECT_EQ(a->LayoutRect().width, 100);
  EXPECT_EQ(b->LayoutRect().width, 50);
  EXPECT_EQ(fixed->LayoutRect(), (UiRect{150, 0, 50, 20}));
}

TEST(FlexLayout, PercentSizesAreOfTheParentsContentBoxAndClampedByMinMax) {
  Document document;
  auto parent = Container(document, 220, 120);
  parent->Style().SetPadding(Length::Pixels(10));
  auto child = parent->Add(std::make_shared<Element>());
  child->Style().SetWidth(Length::Percent(50));
  child->Style().SetHeight(Length::Percent(25));
  // Padding leaves a content box of 200x100, so 50% and 25% give 100 and 25. Percentages of the
  // outer 220x120 would give 110 and 30.
  EXPECT_EQ(child->LayoutRect(), (UiRect{10, 10, 100, 25}));
  child->Style().SetMaxWidth(Length::Pixels(80));
  EXPECT_EQ(child->LayoutRect().width, 80);
  // The minimum is 60% of 200 = 120, above the maximum of 80. When the two conflict, the minimum
  // wins.
  child->Style().SetMinWidth(Length::Percent(60));
  EXPECT_EQ(child->LayoutRect().width, 120);
}

TEST(FlexLayout, AbsoluteChildrenArePlacedByOffsetsAndTranslateDoesNotMoveTheLayout) {
  Document document;
  document.SetSize(400, 800);
  auto toast = std::make_shared<Element>();
  toast->Style().SetPosition(PositionType::Absolute);
  toast->Style().SetLeft(Length::Percent(50));
  toast->Style().SetBottom(Length::Percent(12));
  toast->Style().SetTranslate({Length::Percent(-50), Length::Pixels(0)});
  toast->Style().SetMinWidth(Length::Percent(24));
  toast->Style().SetMaxWidth(Length::Percent(80));
  document.Root().Add(toast);
  auto label = toast->Add(std::make_shared<Label>(""));
  label->Style().SetFontSize(8);

  // Empty: the minimum width, one line high.
  EXPECT_EQ(toast->LayoutRect(), (UiRect{200, 800 - 96 - 10, 96, 10}));
  // The translate moves the box left by half its own width, 48 px, so 200 becomes 152. LayoutRect
  // above still reports the untranslated 200.
  EXPECT_EQ(toast->WorldBound(), (UiRect{152, 694, 96, 10}));

  // A long message wraps within 80 % of the root.
  label->SetText(std::string(100, 'x'));  // 400 px unwrapped
  // The limit is 80% of the 400 px root, although only 200 px remain to the right of the left
  // offset. At 4 px a letter, 80 fit on the first line and 20 go to the second.
  EXPECT_EQ(toast->LayoutRect().width, 320);
  EXPECT_EQ(label->LayoutRect().height, 2 * 10);

  auto stretched = std::make_shared<Element>();
  stretched->Style().SetPosition(PositionType::Absolute);
  stretched->Style().SetLeft(Length::Pixels(10));
  stretched->Style().SetRight(Length::Pixels(20));
  stretched->Style().SetTop(Length::Pixels(0));
  stretched->Style().SetBottom(Length::Pixels(0));
  document.Root().Add(stretched);
  // Opposite offsets with no size set determine the size: 400 - 10 - 20 = 370 wide, and the full
  // 800 high.
  EXPECT_EQ(stretched->LayoutRect(), (UiRect{10, 0, 370, 800}));
}

TEST(FlexLayout, WrappedTextDecidesTheLabelsHeight) {
  Document document;
  auto column = Container(document, 100, -1);
  auto label = column->Add(std::make_shared<Label>("你好世界你好世界你好世界"));  // 12 wide
  label->Style().SetFontSize(10);
  // Twelve characters at 10 px need 120 px and the stretched label has 100, so the text takes two
  // lines. The column has no height of its own and follows the label.
  EXPECT_EQ(label->LayoutRect().height, 2 * 12.5f);
  EXPECT_EQ(column->LayoutRect().height, 2 * 12.5f);
  label->Style().SetWhiteSpace(WhiteSpace::NoWrap);
  EXPECT_EQ(label->LayoutRect().height, 12.5f);
  label->Style().SetWhiteSpace(WhiteSpace::Normal);
  label->Style().SetPadding(Length::Pixels(5));
  EXPECT_EQ(label->LayoutRect().height, 2 * 12.5f + 10);  // 90 px of text: still two lines
  // Without stretching the label shrinks to its content: three letters of 5 px plus 10 px of
  // padding.
  label->Style().SetAlignSelf(Align::FlexStart);
  label->SetText("abc");
  EXPECT_EQ(label->LayoutRect(), (UiRect{0, 0, 15 + 10, 12.5f + 10}));  // fits its text
}

TEST(FlexLayout, TextInAShrunkRowWrapsAndTheRowTakesTheTallestChild) {
  Document document;
  auto row = Container(document, 100, -1);
  row->Style().SetFlexDirection(FlexDirection::Row);
  auto a = row->Add(std::make_shared<Label>("你好世界你好世界"));  // 80 px at 10 px
  auto b = row->Add(std::make_shared<Label>("你好世界"));          // 40 px
  a->Style().SetFontSize(10);
  b->Style().SetFontSize(10);
  // 20 px too much, taken 2:1: 80 -> 66.67 (two lines), 40 -> 33.33 (two lines).
  EXPECT_FLOAT_EQ(a->LayoutRect().width, 80 - 20 * 80 / 120.0f);
  EXPECT_EQ(a->LayoutRect().height, 25);
  EXPECT_EQ(b->LayoutRect().height, 25);  // stretched to the row
  EXPECT_EQ(row->LayoutRect().height, 25);
  // Now 80 + 10 fits into 100, so nothing shrinks, a returns to a single line and the row's height
  // drops with it. This checks that a text change in one child re-measures its sibling too.
  b->SetText("你");
  EXPECT_EQ(a->LayoutRect().width, 80);
  EXPECT_EQ(a->LayoutRect().height, 12.5f);
  EXPECT_EQ(b->LayoutRect(), (UiRect{80, 0, 10, 12.5f}));
}

TEST(FlexLayout, DisplayNoneTakesTheElementOutOfLayout) {
  Document document;
  auto column = Container(document, 100, -1);
  auto a = column->Add(Box(-1, 10));
  auto b = column->Add(Box(-1, 20));
  auto c = column->Add(Box(-1, 30));
  // The hidden box gives up its space, so c moves up to y = 10 and the column is 10 + 30 high.
  b->Style().SetDisplay(DisplayStyle::None);
  EXPECT_EQ(c->LayoutRect().y, 10);
  EXPECT_EQ(column->LayoutRect().height, 40);
  b->Style().SetDisplay(DisplayStyle::Flex);
  EXPECT_EQ(c->LayoutRect().y, 30);
  EXPECT_EQ(a->LayoutRect().y, 0);
}

TEST(FlexLayout, ScrollViewHighValueIsContentMinusViewportAndNeverNegative) {
  Document document;
  auto scroll = std::make_shared<ScrollView>();
  scroll->Style().SetHeight(Length::Pixels(100));
  document.Root().Add(scroll);
  Scroller& scroller = scroll->VerticalScroller();
  EXPECT_EQ(scroller.HighValue(), 0);
  std::vector<std::shared_ptr<Element>> items;
  for (int i = 0; i < 10; ++i) {
    items.push_back(scroll->Add(Box(-1, 25)));
  }
  EXPECT_EQ(scroll->ContentViewport().LayoutRect().height, 100);
  EXPECT_EQ(scroll->ContentContainer().LayoutRect().height, 250);
  // Ten items of 25 px make 250 px of content, less the 100 px viewport. Values set outside 0..150
  // are clamped to the nearer end.
  EXPECT_EQ(scroller.HighValue(), 150);
  scroller.SetValue(500);
  EXPECT_EQ(scroller.Value(), 150);
  scroller.SetValue(-5);
  EXPECT_EQ(scroller.Value(), 0);

  scroll->ScrollTo(*items[6]);  // 150..175 shown at the bottom
  // Item 6 ends at 175, so its bottom edge meets the viewport's at 175 - 100 = 75. Item 5 is then
  // on screen at 50..75, and item 9 at 150, beyond the viewport.
  EXPECT_EQ(scroller.Value(), 75);
  EXPECT_EQ(items[6]->WorldBound().y, 75);
  EXPECT_EQ(document.Pick(10, 80), items[6].get());
  EXPECT_EQ(document.Pick(10, 110), &document.Root());  // below the scroll view
  EXPECT_EQ(document.Pick(10, 60), items[5].get());
  EXPECT_EQ(items[9]->WorldBound().y, 150);
  EXPECT_NE(document.Pick(10, 160), items[9].get());  // scrolled out of the viewport: clipped

  // The scroll position was 75; with no content left the range collapses to 0 and the value has to
  // follow it.
  scroll->Clear();
  EXPECT_EQ(scroller.HighValue(), 0);
  EXPECT_EQ(scroller.Value(), 0);
}

// Appending, inserting, removing and restyling children of a long column must leave every
// box where a layout from scratch puts it.
TEST(FlexLayout, IncrementalChangesOfALongListMatchALayoutFromScratch) {
  const char* css = R"(
    .bubble { margin-top: 6px; padding: 4px; font-size: 14px; max-width: 70%;
              align-self: flex-start; }
    .self { align-self: flex-end; }
    .wide { margin-top: 20px; }
  )";
  // Builds the reference tree from plain data. The live tree starts from the same function, so
  // later differences can come only from how changes are applied.
  auto build = [&](Document& document, const std::vector<std::string>& texts,
                   const std::vector<bool>& self) {
    document.AddStyleSheet(StyleSheet::Parse(css, "chat.css"));
    auto scroll = std::make_shared<ScrollView>();
    scroll->SetName("chat");
    scroll->Style().SetHeight(Length::Pixels(400));
    document.Root().Add(scroll);
    for (size_t i = 0; i < texts.size(); ++i) {
      auto bubble = scroll->Add(std::make_shared<Label>(texts[i]));
      bubble->AddClass("bubble");
      bubble->EnableClass("self", self[i]);
    }
    return scroll;
  };
  auto rects = [](ScrollView& scroll) {
    std::vector<UiRect> out;
    for (const auto& child : scroll.Children()) {
      out.push_back(child->LayoutRect());
    }
    // The container's rectangle is included so that a wrong total height is caught even if the
    // children all match.
    out.push_back(scroll.ContentContainer().LayoutRect());
    return out;
  };

  std::vector<std::string> texts;
  std::vector<bool> self;
  for (int i = 0; i < 40; ++i) {
    // Lengths repeat every 7 items and the side every 3, so neighbouring bubbles differ in width
    // and alignment and a rectangle left on the wrong item is likely to show.
    texts.push_back(std::string(static_cast<size_t>(i % 7) * 3 + 1, 'a') + " 你好世界");
    self.push_back(i % 3 == 0);
  }
  Document incremental;
  auto scroll = build(incremental, texts, self);
  // The result is dropped on purpose: reading it lays out the whole list now. Otherwise the first
  // change would be covered by the initial layout and not tested as an increment.
  rects(*scroll);

  // Each step makes the same edit to the data and to the live tree, and the two have to stay in
  // step. The edits accumulate, so each index refers to the list as the earlier steps left it.
  const std::vector<std::function<void()>> changes = {
      [&] {
        texts.push_back("appended 新的一条消息");
        self.push_back(true);
        auto b = scroll->Add(std::make_shared<Label>(texts.back()));
        b->AddClass("bubble");
        b->AddClass("self");
      },
      [&] {
        texts.insert(texts.begin() + 5, "inserted");
        self.insert(self.begin() + 5, false);
        auto b = std::make_shared<Label>("inserted");
        b->AddClass("bubble");
        scroll->Insert(5, b);
      },
      [&] {
        texts.erase(texts.begin() + 10);
        self.erase(self.begin() + 10);
        scroll->RemoveAt(10);
      },
      [&] { static_cast<Label*>(scroll->ChildAt(20))->SetText(texts[20] = "changed text"); },
      [&] {
        self[30] = !self[30];
        scroll->ChildAt(30)->ToggleClass("self");
      },
  };
  for (size_t step = 0; step < changes.size(); ++step) {
    changes[step]();
    // A new document for each step keeps earlier layout results out of the expected values.
    Document fresh;
    auto expected = build(fresh, texts, self);
    EXPECT_EQ(rects(*scroll), rects(*expected)) << "after change " << step;
  }

  // A class that only some children have changes their margin: everything below moves.
  scroll->ChildAt(3)->AddClass("wide");
  Document fresh;
  auto expected = build(fresh, texts, self);
  expected->ChildAt(3)->AddClass("wide");
  EXPECT_EQ(rects(*scroll), rects(*expected));
}
