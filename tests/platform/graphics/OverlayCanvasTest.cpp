/*
 * Checks when an image stretched over a canvas stops touches, and how it is drawn. The fixture
 * builds one overlay in the scenes of a frame loop, and the tests change it, step a frame where
 * touch blocking is at stake, and ask the static canvas queries for the outcome. Blocking is
 * treated as a chain of conditions: the untouched overlay must block, and each parameterised case
 * breaks one condition and expects the block to go.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasGroup.h"
#include "platform/graphics/Image.h"

using namespace platform;

namespace {

// A full-screen white overlay as the scene transition builds it: a canvas with a raycaster,
// and under it an image with a transparent group that blocks touches.
struct Overlay {
  // Members are initialised in the order they are declared, so root exists before fade is parented
  // to it, and both exist before their components are added.
  explicit Overlay(FrameLoop& loop)
      : root(loop.Scenes().CreateObject("Overlay")),
        fade(loop.Scenes().CreateObject("FadeOverlay", &root)),
        canvas(root.AddComponent<Canvas>()),
        image(fade.AddComponent<Image>()),
        group(fade.AddComponent<CanvasGroup>()) {
    canvas.SetSortingOrder(32767);
    canvas.SetGraphicRaycaster(true);
    image.StretchToFill();
    image.SetColor({1, 1, 1, 1});
    group.SetAlpha(0);
    group.SetBlocksRaycasts(true);
  }

  SceneObject& root;
  SceneObject& fade;
  Canvas& canvas;
  Image& image;
  CanvasGroup& group;
};

class OverlayCanvasTest : public ::testing::Test {
 protected:
  FrameLoop loop;
  // Declared after loop because it is built from the loop's scenes and keeps references to what
  // they create.
  Overlay overlay{loop};
};

struct UnblockCase {
  const char* name;
  std::function<void(Overlay&)> change;
};

class OverlayStopsBlocking : public OverlayCanvasTest,
                             public ::testing::WithParamInterface<UnblockCase> {};

}  // namespace

TEST_F(OverlayCanvasTest, ATransparentOverlayThatBlocksStillBlocksTouches) {
  loop.Step(1.0 / 60);
  EXPECT_EQ(overlay.image.DrawnAlpha(), 0);
  EXPECT_TRUE(Canvas::IsTouchBlocked());
}

TEST_P(OverlayStopsBlocking, WhenAnyLinkOfTheChainGoes) {
  // The change comes before the step, so the frame that follows already sees it.
  GetParam().change(overlay);
  loop.Step(1.0 / 60);
  EXPECT_FALSE(Canvas::IsTouchBlocked());
}

// The last argument names each test after its case, as in
// Changes/OverlayStopsBlocking.WhenAnyLinkOfTheChainGoes/NoRaycaster. Case names must therefore be
// unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Changes, OverlayStopsBlocking,
    ::testing::Values(
        UnblockCase{"GroupBlockingOff", [](Overlay& o) { o.group.SetBlocksRaycasts(false); }},
        UnblockCase{"NoRaycaster", [](Overlay& o) { o.canvas.SetGraphicRaycaster(false); }},
        UnblockCase{"CanvasDisabled", [](Overlay& o) { o.canvas.SetEnabled(false); }},
        UnblockCase{"OverlayObjectInactive", [](Overlay& o) { o.fade.SetActive(false); }},
        UnblockCase{"ImageNotATouchTarget", [](Overlay& o) { o.image.SetRaycastTarget(false); }},
        UnblockCase{"ImageWithoutCanvas", [](Overlay& o) { o.fade.SetParent(nullptr); }},
        UnblockCase{"OverlayDestroyed", [](Overlay& o) { o.root.Manager().Destroy(o.root); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(OverlayCanvasTest, AFullScreenImageIsDrawnWithItsGroupsAlphaOverTheWholeCanvas) {
  overlay.group.SetAlpha(1.5f);
  EXPECT_EQ(overlay.group.Alpha(), 1);
  overlay.group.SetAlpha(0.5f);
  // The image's own colour has alpha 1, so 0.5 is the group's share alone.
  EXPECT_EQ(overlay.image.DrawnAlpha(), 0.5f);
  EXPECT_EQ(overlay.image.GetCanvas(), &overlay.canvas);
  EXPECT_EQ(overlay.image.RectIn({1080, 1920}), glm::vec4(0, 0, 1080, 1920));
  EXPECT_EQ(Canvas::Drawn(), std::vector<Canvas*>{&overlay.canvas});
}
