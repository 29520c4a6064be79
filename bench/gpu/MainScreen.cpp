/*
 * Builds the chat screen from the app's layout file, fills its list with 50 bubbles, adds a camera
 * and a figure to the scene, and scrolls to the end, so that the first Paint finds a settled
 * screen. The constructor changes static defaults of Document and the destructor puts them back,
 * so one instance should live at a time.
 */
#include "MainScreen.h"

#include <string>

#include "platform/graphics/Camera.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/Transform.h"
#include "platform/paint/PangoTextMeasurer.h"
#include "platform/uitree/ScrollView.h"
#include "platform/uitree/StyleSheet.h"

namespace bench {

using namespace platform;

namespace {

constexpr const char* kBubbles = R"(
.bubble { max-width: 260px; padding: 10px 14px; margin-top: 6px; margin-bottom: 6px;
          border-radius: 16px; font-size: 15px; color: #222222; white-space: normal; }
.bubble--self { align-self: flex-end; background-color: #FBCB85; margin-right: 12px; }
.bubble--agent { align-self: flex-start; background-color: #FFFFFF; margin-left: 12px;
                 border-left-width: 1px; border-left-color: #E0E0E0; }
)";

}  // namespace

MainScreen::MainScreen() {
  // Both defaults are in place before the document loads. 360 x 780 is also the painter's size,
  // which its scale of 2 turns into 720 x 1560 pixels.
  Document::SetDefaultTextMeasurer(std::make_shared<PangoTextMeasurer>());
  Document::SetDefaultSize(360, 780);
  document = Document::LoadFile(std::string(COMPANION_ASSETS_DIR) + "/ui/main.xml");
  document->AddStyleSheet(StyleSheet::Parse(kBubbles, "bubbles"));
  auto* list = document->Root().Find<ScrollView>("chatScrollView");
  list->Style().SetDisplay(DisplayStyle::Flex);  // as in a conversation
  for (int i = 0; i < 50; ++i) {
    // Even numbers are the user's, odd ones the agent's: bubble 47, whose text FrameBench.cpp
    // changes, is the agent's.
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
  // The scroll range depends on the laid-out height of the bubbles, so styles and then layout are
  // refreshed before the scroller is set to its high value.
  document->RefreshStyles();
  document->RefreshLayout();
  list->VerticalScroller().SetValue(list->VerticalScroller().HighValue());
}

MainScreen::~MainScreen() {
  document.reset();
  Document::SetDefaultTextMeasurer(nullptr);
  Document::SetDefaultSize(Document::kDefaultWidth, Document::kDefaultHeight);
}

bool MainScreen::Paint() {
  return painter.Paint(painter.Record({document.get()}, Pictures::OnGpu));
}

}  // namespace bench
