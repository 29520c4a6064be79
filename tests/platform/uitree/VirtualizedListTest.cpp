#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"

using namespace platform;

namespace {

constexpr const char* kCss = R"(
#list { flex-grow: 1; }
.bubble { margin-top: 8px; padding: 6px 10px; max-width: 70%; font-size: 14px;
          white-space: normal; align-self: flex-start; }
.self { align-self: flex-end; }
)";

// Texts of very different lengths, so that estimates are off in both directions.
std::string Text(int i) {
  std::string text;
  const int words = 1 + (i * 37) % 29;
  for (int k = 0; k < words; ++k) {
    text += (k + i) % 3 == 0 ? "你好世界 " : "word ";
  }
  return text;
}

// A document with one scroll view filling it and `count` bubbles.
struct List {
  List(int count, bool virtualized, float width = 360, float height = 640) {
    document.SetSize(width, height);
    document.AddStyleSheet(StyleSheet::Parse(kCss, "list.css"));
    view = document.Root().Add(std::make_shared<ScrollView>()).get();
    view->SetName("list");
    view->SetVirtualized(virtualized);
    for (int i = 0; i < count; ++i) {
      Append(Text(i));
    }
  }
  void Append(const std::string& text) {
    auto bubble = std::make_shared<Label>(text);
    bubble->AddClass("bubble");
    if (view->ContentContainer().ChildCount() % 2 == 0) {
      bubble->AddClass("self");
    }
    view->Add(bubble);
  }
  Element& Bubble(size_t i) { return *view->ContentContainer().ChildAt(i); }
  size_t Count() const { return view->ContentContainer().ChildCount(); }
  float Top(size_t i) { return Bubble(i).WorldBound().y; }
  float ViewportTop() { return view->ContentViewport().WorldBound().y; }
  float ViewportBottom() {
    const UiRect r = view->ContentViewport().WorldBound();
    return r.y + r.height;
  }
  // Indices of the bubbles that show at least partly in the viewport.
  std::vector<size_t> Shown() {
    std::vector<size_t> shown;
    for (size_t i = 0; i < Count(); ++i) {
      const UiRect r = Bubble(i).WorldBound();
      if (r.y + r.height > ViewportTop() && r.y < ViewportBottom()) {
        shown.push_back(i);
      }
    }
    return shown;
  }
  void ScrollToEnd() {
    Scroller& s = view->VerticalScroller();
    s.SetValue(s.HighValue());
    document.RefreshLayout();
  }

  Document document;
  ScrollView* view = nullptr;
};

// What is on screen in `list` is laid out exactly as a full layout of the same content: the same
// sizes, the same distances between bubbles.
void ExpectShownAsFull(List& list, float width) {
  List full(static_cast<int>(list.Count()), false, width);
  for (size_t i = 0; i < list.Count(); ++i) {
    static_cast<Label&>(full.Bubble(i)).SetText(static_cast<Label&>(list.Bubble(i)).Text());
  }
  const std::vector<size_t> shown = list.Shown();
  ASSERT_FALSE(shown.empty());
  for (size_t i : shown) {
    const UiRect a = list.Bubble(i).LayoutRect();
    const UiRect b = full.Bubble(i).LayoutRect();
    EXPECT_EQ(a.x, b.x) << i;
    EXPECT_EQ(a.width, b.width) << i;
    EXPECT_EQ(a.height, b.height) << i;
    EXPECT_FLOAT_EQ(list.Top(i) - list.Top(shown.front()),
                    full.Bubble(i).LayoutRect().y - full.Bubble(shown.front()).LayoutRect().y)
        << i;
  }
}

}  // namespace

TEST(VirtualizedList, AWidthChangeLaysOutAsAFreshLayout) {
  for (const bool virtualized : {false, true}) {
    List list(300, virtualized, 360);
    list.ScrollToEnd();
    list.document.SetSize(240, 640);
    list.ScrollToEnd();
    ExpectShownAsFull(list, 240);
    if (!virtualized) {
      List fresh(300, false, 240);
      for (size_t i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Bubble(i).LayoutRect(), fresh.Bubble(i).LayoutRect()) << i;
      }
    }
  }
}

TEST(VirtualizedList, ScrolledResizedAndAppendedShowsWhatAFullLayoutShows) {
  List list(2000, true);
  list.document.RefreshLayout();
  ExpectShownAsFull(list, 360);
  // Far from the viewport nothing was measured.
  EXPECT_TRUE(list.Bubble(1000).Layout().item.estimated);
  EXPECT_FALSE(list.Bubble(0).Layout().item.estimated);
  list.ScrollToEnd();
  ExpectShownAsFull(list, 360);
  list.view->VerticalScroller().SetValue(list.view->VerticalScroller().Value() / 2);
  ExpectShownAsFull(list, 360);
  list.document.SetSize(300, 500);
  ExpectShownAsFull(list, 300);
  list.Append("新的一条 a new bubble at the end");
  list.ScrollToEnd();
  ExpectShownAsFull(list, 300);
}

TEST(VirtualizedList, ScrollingToTheEndLandsOnTheLastBubble) {
  List list(2000, true);
  list.document.RefreshLayout();  // shown at the top first, as a loaded history is
  // As the smooth scroll does: towards the high value, read again on every step.
  Scroller& s = list.view->VerticalScroller();
  const float start = s.Value();
  for (int step = 1; step <= 12; ++step) {
    s.SetValue(start + (s.HighValue() - start) * static_cast<float>(step) / 12);
    list.document.RefreshLayout();
  }
  s.SetValue(s.HighValue());
  const UiRect last = list.Bubble(list.Count() - 1).WorldBound();
  EXPECT_FLOAT_EQ(last.y + last.height, list.ViewportBottom());
  EXPECT_EQ(s.Value(), s.HighValue());

  // A subtitle appended at the end, then scrolled to.
  list.Append("又一条字幕");
  list.ScrollToEnd();
  const UiRect appended = list.Bubble(list.Count() - 1).WorldBound();
  EXPECT_FLOAT_EQ(appended.y + appended.height, list.ViewportBottom());
  ExpectShownAsFull(list, 360);
}

TEST(VirtualizedList, BubblesComingIntoViewTakeExactHeightsWithoutMovingWhatIsShown) {
  List list(2000, true);
  list.document.RefreshLayout();
  list.ScrollToEnd();
  Scroller& s = list.view->VerticalScroller();
  // Wheel steps up through estimated bubbles: each step moves what is shown by the step, no more.
  for (int step = 0; step < 200; ++step) {
    const std::vector<size_t> before = list.Shown();
    ASSERT_FALSE(before.empty());
    const size_t watched = before.front();
    const float top = list.Top(watched);
    s.SetValue(s.Value() - 40);
    list.document.RefreshLayout();
    EXPECT_FLOAT_EQ(list.Top(watched), top + 40) << "step " << step;
  }
  ExpectShownAsFull(list, 360);
}

TEST(VirtualizedList, ATextChangeOnScreenIsMeasuredAgain) {
  List list(500, true);
  list.ScrollToEnd();
  Label& last = static_cast<Label&>(list.Bubble(list.Count() - 1));
  last.SetText(last.Text() + " longer longer longer longer longer longer longer longer");
  list.ScrollToEnd();
  ExpectShownAsFull(list, 360);
}

TEST(VirtualizedList, ATextChangeOffScreenChangesTheEstimatedHeight) {
  List list(500, true);
  list.ScrollToEnd();
  const float before = list.view->ContentContainer().LayoutRect().height;
  Label& first = static_cast<Label&>(list.Bubble(0));
  // Some 2,000 wide glyphs more: dozens of lines, whatever the estimate was before.
  std::string longer = first.Text();
  for (int i = 0; i < 500; ++i) {
    longer += "你好世界";
  }
  first.SetText(longer);
  list.document.RefreshLayout();
  EXPECT_GT(list.view->ContentContainer().LayoutRect().height, before + 1000);
  list.ScrollToEnd();
  ExpectShownAsFull(list, 360);
}

namespace {

// Rows for ScrollView::PrependOverPasses, classed as List::Append classes the same positions
// when no row is left out; with `gaps`, every seventh row shows nothing.
ScrollView::RowMaker Rows(bool gaps = false) {
  return [gaps](size_t i) -> std::shared_ptr<Element> {
    if (gaps && i % 7 == 3) {
      return nullptr;
    }
    auto bubble = std::make_shared<Label>(Text(static_cast<int>(i)));
    bubble->AddClass("bubble");
    if (i % 2 == 0) {
      bubble->AddClass("self");
    }
    return bubble;
  };
}

std::vector<std::string> Texts(List& list) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < list.Count(); ++i) {
    texts.push_back(static_cast<Label&>(list.Bubble(i)).Text());
  }
  return texts;
}

// The scheduler's pass of one 60 Hz frame.
void Pass(List& list) {
  static int64_t at = 0;
  at += 16'666'667;
  list.document.RefreshLayout();
  list.document.Scheduler().RunPass(at);
}

constexpr size_t kShare = ScrollView::kRowsPerPass;

}  // namespace

TEST(VirtualizedList, RowsPrependedOverPassesEndAsTheWholeRunAddedAtOnce) {
  constexpr size_t kRows = 2 * kShare + 500;  // even: the old rows keep their classes' parity
  List list(3, true);
  list.ScrollToEnd();
  list.view->PrependOverPasses(kRows, Rows());
  // The last share at once, before the rows that were there.
  ASSERT_EQ(list.Count(), 3 + kShare);
  EXPECT_EQ(static_cast<Label&>(list.Bubble(0)).Text(), Text(static_cast<int>(kRows - kShare)));
  EXPECT_EQ(static_cast<Label&>(list.Bubble(kShare)).Text(), Text(0));
  Pass(list);
  EXPECT_EQ(list.view->RowsToPrepend(), kRows - kShare) << "the call's own frame had its share";
  list.Append("added meanwhile");
  list.ScrollToEnd();
  int passes = 0;
  while (list.view->RowsToPrepend() > 0 && passes < 10) {
    Pass(list);
    ++passes;
    // Held at its end, the list stays there while rows are added above.
    Scroller& s = list.view->VerticalScroller();
    const UiRect last = list.Bubble(list.Count() - 1).WorldBound();
    EXPECT_FLOAT_EQ(s.Value(), s.HighValue()) << "pass " << passes;
    EXPECT_FLOAT_EQ(last.y + last.height, list.ViewportBottom()) << "pass " << passes;
  }
  EXPECT_EQ(passes, 2);
  std::vector<std::string> whole;
  for (size_t i = 0; i < kRows; ++i) {
    whole.push_back(Text(static_cast<int>(i)));
  }
  whole.insert(whole.end(), {Text(0), Text(1), Text(2), "added meanwhile"});
  EXPECT_EQ(Texts(list), whole);
  ExpectShownAsFull(list, 360);
  list.view->VerticalScroller().SetValue(0);
  ExpectShownAsFull(list, 360);
}

TEST(VirtualizedList, WhatShowsStaysInPlaceWhileRowsAreAddedAbove) {
  List list(300, true);
  list.ScrollToEnd();
  Scroller& s = list.view->VerticalScroller();
  s.SetValue(s.HighValue() / 2);
  list.document.RefreshLayout();
  const std::vector<size_t> shown = list.Shown();
  ASSERT_FALSE(shown.empty());
  Element* watched = &list.Bubble(shown.front());
  const float top = watched->WorldBound().y;
  list.view->PrependOverPasses(kShare + 100, Rows(true));
  // Sums of thousands of heights: a few hundredths of a pixel apart at most.
  EXPECT_NEAR(watched->WorldBound().y, top, 0.1f) << "the call's share";
  Pass(list);
  Pass(list);
  EXPECT_EQ(list.view->RowsToPrepend(), 0u);
  EXPECT_NEAR(watched->WorldBound().y, top, 0.1f) << "a later share";
  // Rows that show nothing are left out.
  const size_t made = kShare + 100 - (kShare + 100 + 3) / 7;
  EXPECT_EQ(list.Count(), 300 + made);
  EXPECT_EQ(static_cast<Label&>(list.Bubble(3)).Text(), Text(4));
}

TEST(VirtualizedList, ClearingDropsTheRowsNotMadeYetAndFreesTheOldOnesOverPasses) {
  List list(0, true);
  list.view->PrependOverPasses(3 * kShare, Rows());
  std::vector<std::weak_ptr<Element>> old;
  for (const auto& row : list.view->Children()) {
    old.push_back(row);
  }
  list.view->Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.view->RowsToPrepend(), 0u);
  for (const auto& row : old) {
    ASSERT_FALSE(row.expired());
    EXPECT_EQ(row.lock()->Parent(), nullptr);
    EXPECT_EQ(row.lock()->GetDocument(), nullptr);
  }
  list.Append("after the clear");
  for (int pass = 0; pass < 3; ++pass) {
    Pass(list);
  }
  EXPECT_EQ(Texts(list), std::vector<std::string>{"after the clear"})
      << "no pass of the dropped run adds rows";
  for (const auto& row : old) {
    EXPECT_TRUE(row.expired());
  }
}

TEST(VirtualizedList, AClearedLongListIsFreedAShareAPassAndAllWithItsDocument) {
  std::vector<std::weak_ptr<Element>> old;
  {
    List list(Document::kReleasedPerPass + 10, true);
    for (const auto& row : list.view->Children()) {
      old.push_back(row);
    }
    list.view->Clear();
    Pass(list);
    EXPECT_TRUE(old.front().expired()) << "the first share";
    EXPECT_FALSE(old.back().expired());
    EXPECT_EQ(list.document.AwaitingRelease(), 10u);
  }
  EXPECT_TRUE(old.back().expired()) << "the rest with the document";
}
