// Style resolution and layout of a chat list: a scroll view of label bubbles with wrapped
// Chinese text, laid out from scratch and after appending one bubble; restyled after a class
// change on the bubbles' parent, and after the pointer moves onto one bubble.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"

using namespace platform;

namespace {

// Each benchmark builds a Chat, whose scroll view holds numbered bubbles, and times one kind of
// refresh on it. A bubble's number alone decides its text and classes, so runs are comparable.
// Except in the from-scratch row, the layout is refreshed once before the loop, which keeps the
// first build out of the figures. Each timed step reads a result through DoNotOptimize, so the
// compiler can't drop it as unused.
constexpr const char* kChatCss = R"(
#chatScrollView { flex-grow: 1; }
.chat_item { margin-top: 8px; padding: 6px 10px; max-width: 70%; font-size: 14px;
             white-space: normal; align-self: flex-start; background-color: #ffffff;
             border-radius: 8px; color: #333333; }
.chat_self { align-self: flex-end; background-color: #facb85; }
)";

// Deterministic texts of 8 to 80 characters.
std::string BubbleText(int i) {
  static const std::u8string kChars = u8"你好今天天气很不错我们一起去公园散步吧好的听起来真棒";
  const std::string chars(kChars.begin(), kChars.end());
  // Each character in kChars takes three bytes in UTF-8; one of another width would make the cuts
  // below split characters.
  const size_t count = chars.size() / 3;
  // 37 and 73 share no factor, so 73 bubbles in a row get 73 different lengths: number 0 has 8
  // characters, 1 has 45, 2 has 9.
  const int length = 8 + (i * 37) % 73;
  std::string text;
  for (int k = 0; k < length; ++k) {
    const size_t c = static_cast<size_t>(i * 7 + k * 13) % count;
    text.append(chars, c * 3, 3);
  }
  return text;
}

std::shared_ptr<Label> Bubble(int i) {
  auto label = std::make_shared<Label>(BubbleText(i));
  label->AddClass("chat_item");
  // Even bubbles keep chat_item's padding and width limit; .chat_self, later in the sheet,
  // overrides only side and background.
  if (i % 2 == 0) {
    label->AddClass("chat_self");
  }
  return label;
}

// Looks that only the restyle rows use, kept apart so that the other rows match what they did.
constexpr const char* kStateCss = R"(
.chat--muted .chat_item { color: #999999; }
.chat_item:hover { background-color: #f5f5f5; }
)";

struct Chat {
  explicit Chat(int bubbles, const char* extraCss = nullptr) {
    document.AddStyleSheet(StyleSheet::Parse(kChatCss, "chat.css"));
    if (extraCss != nullptr) {
      document.AddStyleSheet(StyleSheet::Parse(extraCss, "states.css"));
    }
    scroll = document.Root().Add(std::make_shared<ScrollView>());
    scroll->SetName("chatScrollView");
    for (int i = 0; i < bubbles; ++i) {
      scroll->Add(Bubble(i));
    }
  }
  Document document;
  std::shared_ptr<ScrollView> scroll;
};

void BM_ResolveAndLayOutFromScratch(benchmark::State& state) {
  const int bubbles = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto chat = std::make_unique<Chat>(bubbles);
    state.ResumeTiming();
    chat->document.RefreshLayout();
    benchmark::DoNotOptimize(chat->scroll->VerticalScroller().HighValue());
    state.PauseTiming();
    // Freed while the clock is stopped; left to the end of the scope, the teardown would be timed.
    chat.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ResolveAndLayOutFromScratch)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_LayOutAgainAfterResize(benchmark::State& state) {
  Chat chat(static_cast<int>(state.range(0)));
  chat.document.RefreshLayout();
  bool wide = false;
  for (auto _ : state) {
    // Alternates 390, 375, 390, so each pass lays out for a width other than the last one's.
    wide = !wide;
    chat.document.SetSize(wide ? 390 : 375, Document::kDefaultHeight);
    chat.document.RefreshLayout();
    benchmark::DoNotOptimize(chat.scroll->VerticalScroller().HighValue());
  }
}
BENCHMARK(BM_LayOutAgainAfterResize)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_AppendOneBubble(benchmark::State& state) {
  Chat chat(static_cast<int>(state.range(0)));
  chat.document.RefreshLayout();
  // Numbering goes on after the bubbles already built, so the appended text varies between passes:
  // with 2000, the first is number 2000, 59 characters long.
  int next = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto bubble = chat.scroll->Add(Bubble(next++));
    chat.document.RefreshLayout();
    benchmark::DoNotOptimize(chat.scroll->VerticalScroller().HighValue());
    // Taking the bubble out and settling the layout again is untimed, and lets each pass start
    // from the same number of bubbles.
    state.PauseTiming();
    bubble->RemoveFromHierarchy();
    chat.document.RefreshLayout();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendOneBubble)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_RestyleAfterAClassChangeOnTheParent(benchmark::State& state) {
  Chat chat(static_cast<int>(state.range(0)), kStateCss);
  chat.document.RefreshLayout();
  Element& parent = chat.scroll->ContentContainer();
  for (auto _ : state) {
    // The class goes on the bubbles' direct parent, which the descendant selector in kStateCss
    // needs to reach them.
    parent.ToggleClass("chat--muted");
    chat.document.RefreshStyles();
    benchmark::DoNotOptimize(parent.ChildAt(0)->ComputedNoRefresh().color);
  }
}
BENCHMARK(BM_RestyleAfterAClassChangeOnTheParent)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_HoverOneBubble(benchmark::State& state) {
  Chat chat(static_cast<int>(state.range(0)), kStateCss);
  chat.document.RefreshLayout();
  Element& parent = chat.scroll->ContentContainer();
  Element& bubble = *parent.ChildAt(parent.ChildCount() / 2);
  // The pointer starts on the list, so the first timed pass is already a move from list to bubble,
  // like the later ones.
  chat.document.HoverElement(&parent);
  chat.document.RefreshLayout();
  bool over = false;
  for (auto _ : state) {
    // Onto the bubble and off it again, into the list around it: one element changes state.
    over = !over;
    chat.document.HoverElement(over ? &bubble : &parent);
    chat.document.RefreshLayout();
    benchmark::DoNotOptimize(bubble.ComputedNoRefresh().backgroundColor);
  }
}
BENCHMARK(BM_HoverOneBubble)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
