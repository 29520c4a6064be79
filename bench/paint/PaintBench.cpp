/*
 * Measures the painter on a full chat screen in three cases: everything repainted, one bubble
 * changed, nothing changed. Each benchmark builds its own screen, whose constructor already
 * records and paints one frame, so the timed loops start from a painted state. Each timed pass
 * records the document and hands that record to the painter.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/Transform.h"
#include "platform/paint/FramePainter.h"
#include "platform/paint/PangoTextMeasurer.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"

namespace {

using namespace platform;

constexpr const char* kBubbles = R"(
.bubble { max-width: 260px; padding: 10px 14px; margin-top: 6px; margin-bottom: 6px;
          border-radius: 16px; font-size: 15px; color: #222222; white-space: normal; }
.bubble--self { align-self: flex-end; background-color: #FBCB85; margin-right: 12px; }
.bubble--agent { align-self: flex-start; background-color: #FFFFFF; margin-left: 12px;
                 border-left-width: 1px; border-left-color: #E0E0E0; }
)";

// The main screen at twice the density (720 × 1560 pixels) with the character in view and 50
// chat bubbles of mixed Chinese and Latin text, half the user's, half the agent's.
struct MainScreen {
  MainScreen() {
    // The measurer and the default size are static settings of Document, so they are set before
    // the file is loaded; the destructor puts defaults back for whatever runs next.
    Document::SetDefaultTextMeasurer(std::make_shared<PangoTextMeasurer>());
    Document::SetDefaultSize(360, 780);
    document = Document::LoadFile(std::string(COMPANION_ASSETS_DIR) + "/ui/main.xml");
    document->AddStyleSheet(StyleSheet::Parse(kBubbles, "bubbles"));
    auto* list = document->Root().Find<ScrollView>("chatScrollView");
    list->Style().SetDisplay(DisplayStyle::Flex);  // as in a conversation
    for (int i = 0; i < 50; ++i) {
      const bool self = i % 2 == 0;
      auto bubble = std::make_shared<Label>(
          self ? "今天天气怎么样？我们出去走走吧。" + std::to_string(i)
               : "好呀！外面阳光很好，记得带上水，我们去公园看看花 OK? " + std::to_string(i));
      bubble->AddClass("bubble");
      bubble->AddClass(self ? "bubble--self" : "bubble--agent");
      list->Add(bubble);
      bubbles.push_back(bubble);
    }
    SceneObject& cameraObject = loop.Scenes().CreateObject("camera");
    Transform::Of(cameraObject).SetLocalPosition({0, 1, -6});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetMain(true);
    camera.SetBackgroundColor({0.94f, 0.97f, 0.91f, 1});
    SceneObject& figure = loop.Scenes().CreateObject("figure");
    Transform::Of(figure);
    figure.AddComponent<SkinnedMesh>(std::vector<std::string>{"Mouth_Open", "Close_Eye"});
    // The latest bubbles in view, as in a conversation.
    document->RefreshStyles();
    document->RefreshLayout();
    // Scrolled only after the layout, since the scroll range follows from the laid-out heights of
    // the bubbles.
    list->VerticalScroller().SetValue(list->VerticalScroller().HighValue());
    painter.Paint(painter.Record({document.get()}));
  }
  ~MainScreen() {
    // The document goes first, while the measurer it was laid out with is still set.
    document.reset();
    Document::SetDefaultTextMeasurer(nullptr);
    Document::SetDefaultSize(Document::kDefaultWidth, Document::kDefaultHeight);
  }

  FrameLoop loop;
  std::unique_ptr<Document> document;
  std::vector<std::shared_ptr<Label>> bubbles;
  // Same logical size as the default given to Document; at density 2 it makes 720 × 1560 =
  // 1,123,200 pixels.
  FramePainter painter{360, 780, 2};
};

void BM_FullPaintOfTheMainScreenWith50Bubbles(benchmark::State& state) {
  MainScreen screen;
  for (auto _ : state) {
    // Without this the unchanged document would cost only what BM_IdleFrame measures.
    screen.painter.Invalidate();
    screen.painter.Paint(screen.painter.Record({screen.document.get()}));
  }
  state.counters["pixels"] = screen.painter.PixelWidth() * screen.painter.PixelHeight();
}
BENCHMARK(BM_FullPaintOfTheMainScreenWith50Bubbles)->Unit(benchmark::kMillisecond);

// One bubble's text changes in place (as a streamed reply does): only its box is painted again.
void BM_PaintAfterAOneBubbleChange(benchmark::State& state) {
  MainScreen screen;
  // Index 47 is odd, so this is an agent bubble, third from the end of a list scrolled to its
  // bottom.
  Label& bubble = *screen.bubbles[47];
  const std::string a = bubble.Text();
  // Differs from the bubble's own text in one character, 草 for 花, so both texts are equally long.
  const std::string b = "好呀！外面阳光很好，记得带上水，我们去公园看看草 OK? 47";
  bool flip = false;
  double damaged = 0;
  for (auto _ : state) {
    // Alternating makes each pass a real change; setting the same text twice would leave nothing
    // to paint.
    flip = !flip;
    bubble.SetText(flip ? b : a);
    screen.painter.Paint(screen.painter.Record({screen.document.get()}));
    // Overwritten on each pass, so the share reported below is that of the last one: a box of 500
    // × 100 pixels would give 50,000 / 1,123,200, about 0.045.
    const auto& d = screen.painter.LastDamage();
    damaged = static_cast<double>(d.width) * d.height;
  }
  state.counters["damaged_share"] =
      damaged / (screen.painter.PixelWidth() * screen.painter.PixelHeight());
}
BENCHMARK(BM_PaintAfterAOneBubbleChange)->Unit(benchmark::kMicrosecond);

// Nothing changed: the frame is recorded and compared, and nothing is painted.
void BM_IdleFrame(benchmark::State& state) {
  MainScreen screen;
  // The setup has painted already, so only the growth counts; it stays 0 as long as unchanged
  // frames are not painted.
  const uint64_t before = screen.painter.Paints();
  for (auto _ : state) {
    screen.painter.Paint(screen.painter.Record({screen.document.get()}));
  }
  state.counters["paints"] = static_cast<double>(screen.painter.Paints() - before);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
