/*
 * Checks what the recorder puts into a display list for a scene and what then reaches the pixels.
 * The fixture builds a camera, a figure and a hidden scenery object in the loop's scenes; its
 * tests change those objects, record again and look items up by kind, or paint and probe the
 * surface. Recording reads the scene as it stands at that moment, so a change shows only in the
 * next list. The last test needs no painter: it checks how an animator's state turns into a figure
 * pose.
 */
#include <algorithm>

#include "PaintFixture.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/AnimatorController.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/Transform.h"
#include "platform/paint/FigurePose.h"

namespace platform::testing {
namespace {

// A camera looking at a figure and a glow, as the main scene sets them up.
class SceneRecorderTest : public PaintFixture {
 protected:
  void SetUp() override {
    Load("");
    SceneObject& cameraObject = loop.Scenes().CreateObject("camera");
    Transform::Of(cameraObject).SetLocalPosition({0, 1, -6});
    camera = &cameraObject.AddComponent<Camera>();
    camera->SetMain(true);
    camera->SetBackgroundColor({240 / 255.0f, 248 / 255.0f, 232 / 255.0f, 1});
    figure = &loop.Scenes().CreateObject("figure");
    Transform::Of(*figure);
    // The order of these names fixes the indices used below: weight 0 opens the mouth, weight 1
    // closes the eyes.
    mesh = &figure->AddComponent<SkinnedMesh>(
        std::vector<std::string>{"shape.Mouth_Open", "shape.Close_Eye"});
    scenery = &loop.Scenes().CreateObject("scenery");
    Transform::Of(*scenery);
    scenery->AddComponent<Glow>();
    // Hidden from the start, so that a test can show the glow appearing when the object is
    // switched on.
    scenery->SetActive(false);
  }

  // Gives the first item of the kind, or null. The pointer points into the list, so it is stale
  // once that list is reassigned or gone.
  const DisplayItem* Find(const DisplayList& list, DisplayItem::Kind kind) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const DisplayItem& item) { return item.kind == kind; });
    return it == list.end() ? nullptr : &*it;
  }

  Camera* camera = nullptr;
  SceneObject* figure = nullptr;
  SkinnedMesh* mesh = nullptr;
  SceneObject* scenery = nullptr;
};

TEST_F(SceneRecorderTest, TheFigureStandsWhereTheCameraSeesItWithItsEyesAndMouthFromItsShapes) {
  DisplayList list = painter->Record({});
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].kind, DisplayItem::Kind::Clear);
  EXPECT_EQ(list[0].background.g, 248 / 255.0f);
  const DisplayItem* drawn = Find(list, DisplayItem::Kind::Figure);
  ASSERT_NE(drawn, nullptr);
  // Straight ahead of the camera, one unit below its height: centred, below the middle.
  EXPECT_NEAR(drawn->bound.x + drawn->bound.width / 2, kWidth / 2, 1);
  EXPECT_GT(drawn->bound.y + drawn->bound.height / 2, kHeight / 2);
  EXPECT_EQ(drawn->figure.eyesClosed, 0);

  // Weights run in percent while the look runs from 0 to 1: 100 becomes eyesClosed 1, and 50
  // becomes mouthOpen 0.5.
  mesh->SetBlendShapeWeight(1, 100);
  mesh->SetBlendShapeWeight(0, 50);
  list = painter->Record({});
  // Looked up again because assigning the new list invalidated the old pointer.
  drawn = Find(list, DisplayItem::Kind::Figure);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->figure.eyesClosed, 1);
  EXPECT_EQ(drawn->figure.mouthOpen, 0.5f);
  // The first Paint draws everything and the second finds nothing changed. Both are needed before
  // the eyes open, so that the last damage comes from the eyes alone.
  ASSERT_TRUE(Paint());
  EXPECT_FALSE(Paint());
  mesh->SetBlendShapeWeight(1, 0);
  ASSERT_TRUE(Paint());  // opening the eyes repaints the figure alone
  EXPECT_LT(painter->LastDamage().width, painter->PixelWidth());
}

TEST_F(SceneRecorderTest, TheSceneryShowsWhileItsObjectIsActiveAndOverlaysCoverEverything) {
  EXPECT_EQ(Find(painter->Record({}), DisplayItem::Kind::Glow), nullptr);
  scenery->SetActive(true);
  figure->SetActive(false);
  DisplayList list = painter->Record({});
  EXPECT_NE(Find(list, DisplayItem::Kind::Glow), nullptr);
  EXPECT_EQ(Find(list, DisplayItem::Kind::Figure), nullptr);

  SceneObject& overlay = loop.Scenes().CreateObject("overlay");
  overlay.AddComponent<Canvas>();
  Image& image = overlay.AddComponent<Image>();
  image.StretchToFill();
  image.SetColor({0, 0, 0, 1});
  Paint();
  EXPECT_EQ(At(kWidth / 2, kHeight * 0.6f), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(2, 2), (Rgb{0, 0, 0}));
}

TEST(FigurePoseTest, APoseBelongsToAStateAndACrossFadeBlendsTheTwo) {
  FrameLoop loop;
  SceneObject& object = loop.Scenes().CreateObject("figure");
  Animator& animator = object.AddComponent<Animator>();
  animator.SetController(AnimatorController::Parse(R"({
    "parameters": [],
    "layers": [{"name": "Base", "defaultState": "Idle",
                "states": [{"name": "Idle", "length": 1.0}, {"name": "Speaking", "length": 1.0}],
                "transitions": []}]})",
                                                   "test"));
  const FigureLook idle = FigurePose::OfState("Idle");
  const FigureLook speaking = FigurePose::OfState("Speaking");
  // Without a difference between the two arms, the blend check below would prove nothing.
  ASSERT_NE(idle.armLeft, speaking.armLeft);
  EXPECT_EQ(FigurePose::Of(&animator, nullptr), idle);

  animator.CrossFade("Speaking", 1.0f);
  // A quarter of the one-second fade has passed, so the arm stands a quarter of the way from idle
  // to speaking.
  animator.Step(0.25f);
  const FigureLook blended = FigurePose::Of(&animator, nullptr);
  EXPECT_NEAR(blended.armLeft, idle.armLeft + (speaking.armLeft - idle.armLeft) * 0.25f, 0.01f);
  // At 1.25 seconds in total the fade is over, and the pose equals the target state exactly.
  animator.Step(1.0f);
  EXPECT_EQ(FigurePose::Of(&animator, nullptr), speaking);
}

}  // namespace
}  // namespace platform::testing
