#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "GpuFixture.h"
#include "platform/engine/SceneObject.h"
#include "platform/gpu/CharacterLayer.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/SkinnedModel.h"
#include "platform/graphics/Transform.h"
#include "platform/model/ModelLoader.h"

namespace platform::gpu::testing {
namespace {

constexpr const char* kController = R"({
  "parameters": [{"name": "State", "default": 0}],
  "layers": [{"name": "Base", "defaultState": "Idle",
    "states": [{"name": "PreIdle", "length": 2.5}, {"name": "Idle", "length": 4.0},
               {"name": "Listening", "length": 2.0}, {"name": "Thinking", "length": 3.0},
               {"name": "Speaking", "length": 2.5}]}]
})";

constexpr const char* kMouth = "blendShape1.Mouth_Open";
constexpr const char* kEyes = "blendShape2.Close_Eye";
const glm::u8vec4 kBackdrop{240, 248, 232, 255};

// Device pixels that differ between two frames, and where.
struct Difference {
  int count = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  void Add(int x, int y) {
    ++count;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  float CentreY() const { return (y0 + y1) / 2.0f; }
};

Difference Compare(const ArgbImage& a, const ArgbImage& b) {
  Difference d;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const glm::ivec4 p(a.At(x, y));
      const glm::ivec4 q(b.At(x, y));
      if (glm::any(glm::greaterThan(glm::abs(p - q), glm::ivec4(8)))) {
        d.Add(x, y);
      }
    }
  }
  return d;
}

// The box of the pixels that are not the backdrop.
Difference Silhouette(const ArgbImage& image) {
  Difference d;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.At(x, y) != kBackdrop) {
        d.Add(x, y);
      }
    }
  }
  return d;
}

// The companion as the main screen places it: the camera 6 units in front at eye height 1, the
// figure at the origin, drawn at 2× (720 × 1560).
class CharacterOnGpu : public GpuFixture {
 protected:
  void SetUp() override {
    GpuFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string error;
    model = ModelLoader::Load(COMPANION_MODEL_FILE_DEFAULT, &error);
    ASSERT_NE(model, nullptr) << error;
    painter = std::make_unique<FramePainter>(360, 780, 2);
    SceneObject& eye = loop.Scenes().CreateObject("Main Camera");
    Transform::Of(eye).SetLocalPosition({0, 1, -6});
    camera = &eye.AddComponent<Camera>();
    camera->SetMain(true);
    camera->SetBackgroundColor(glm::vec4(kBackdrop) / 255.0f);
    SceneObject& body = loop.Scenes().CreateObject("mirra_ai_pro");
    Transform::Of(body);
    animator = &body.AddComponent<Animator>();
    animator->SetController(AnimatorController::Parse(kController, "test"));
    animator->SetClips(model);
    mesh = &body.AddComponent<SkinnedMesh>(std::vector<std::string>{kMouth, kEyes});
    mesh->SetModel(model);
    loop.StepNanos(1);
  }

  ArgbImage Frame() {
    painter->Paint(painter->Record({}, Pictures::OnGpu));
    compositor->Compose(*painter);
    return Read();
  }

  // Where a point of the world lands in device pixels (the flat figure's projection).
  glm::vec2 OnScreen(const glm::vec3& world) const {
    const glm::vec3 local = world - glm::vec3(0, 1, -6);
    const float halfHeight = local.z * std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    const float halfWidth = halfHeight * camera->Aspect();
    return {(local.x / halfWidth + 1) * 0.5f * 720, (1 - (local.y / halfHeight + 1) * 0.5f) * 1560};
  }

  glm::vec3 JointInWorld(const char* name) const {
    Pose pose;
    EXPECT_TRUE(animator->SamplePose(pose));
    std::vector<glm::mat4> matrices;
    model->skeleton.ModelMatrices(pose, matrices);
    const glm::mat4 world = Transform::Of(mesh->GetSceneObject()).LocalToWorldMatrix();
    return glm::vec3(world * matrices[static_cast<size_t>(model->skeleton.Find(name))][3]);
  }

  std::shared_ptr<const SkinnedModel> model;
  Camera* camera = nullptr;
  Animator* animator = nullptr;
  SkinnedMesh* mesh = nullptr;
};

// The model draws through the camera where the flat figure would stand: its silhouette lies in
// the box its bounds project to, and the same frame drawn twice gives the same pixels.
TEST_F(CharacterOnGpu, TheSilhouetteLiesInItsBoxAndRepeatsExactly) {
  const ArgbImage first = Frame();
  EXPECT_TRUE(compositor->Characters().Drew(*mesh));
  const Difference body = Silhouette(first);
  ASSERT_GT(body.count, 5000);
  const glm::vec2 top = OnScreen({0, model->boundsMax.y, 0});
  const glm::vec2 bottom = OnScreen({0, model->boundsMin.y, 0});
  // Bounds of the rest pose; the clip may lift an arm or lean a little beyond them.
  EXPECT_GT(body.y0, top.y - 60);
  EXPECT_LT(body.y1, bottom.y + 60);
  EXPECT_NEAR(body.CentreY(), (top.y + bottom.y) / 2, 80);
  EXPECT_NEAR((body.x0 + body.x1) / 2.0f, 360, 80);

  painter->Invalidate();
  const ArgbImage again = Frame();
  EXPECT_EQ(Compare(first, again).count, 0);
}

// "s_blink" and "s_mouth" at 100 change the eyes and the mouth and nothing else: each one's
// changed pixels lie in the head, the eyes' above the mouth's.
TEST_F(CharacterOnGpu, TheEyesCloseAndTheMouthOpensAndNothingElseMoves) {
  const ArgbImage open = Frame();
  mesh->SetBlendShapeWeight(mesh->GetBlendShapeIndex(kEyes), 100);
  const ArgbImage blinked = Frame();
  mesh->SetBlendShapeWeight(mesh->GetBlendShapeIndex(kEyes), 0);
  mesh->SetBlendShapeWeight(mesh->GetBlendShapeIndex(kMouth), 100);
  const ArgbImage talking = Frame();

  const Difference eyes = Compare(open, blinked);
  const Difference mouth = Compare(open, talking);
  ASSERT_GT(eyes.count, 20);
  ASSERT_GT(mouth.count, 20);
  const glm::vec2 head = OnScreen(JointInWorld("Head"));
  const glm::vec2 neck = OnScreen(JointInWorld("Neck"));
  const float headSize = std::abs(neck.y - head.y) + 60;
  for (const Difference* d : {&eyes, &mouth}) {
    EXPECT_GT(d->y0, head.y - 2 * headSize);
    EXPECT_LT(d->y1, neck.y + 10);
    EXPECT_LT(d->x1 - d->x0, 2 * headSize);
  }
  EXPECT_LT(eyes.CentreY(), mouth.CentreY());
}

// "Thinking" puts a hand to the chin: the frame differs from "Idle"'s where that hand is.
TEST_F(CharacterOnGpu, ThinkingDiffersFromIdleWhereTheHandIs) {
  const ArgbImage idle = Frame();
  animator->CrossFade("Thinking", 0);
  loop.StepNanos(1);
  const ArgbImage thinking = Frame();
  const Difference changed = Compare(idle, thinking);
  ASSERT_GT(changed.count, 200);
  int near = 0;
  for (const char* hand : {"LeftHand", "RightHand"}) {
    const glm::vec2 at = OnScreen(JointInWorld(hand));
    for (int y = -6; y <= 6; ++y) {
      for (int x = -6; x <= 6; ++x) {
        const int px = static_cast<int>(at.x) + x;
        const int py = static_cast<int>(at.y) + y;
        near += glm::any(glm::greaterThan(
            glm::abs(glm::ivec4(idle.At(px, py)) - glm::ivec4(thinking.At(px, py))),
            glm::ivec4(8)));
      }
    }
  }
  EXPECT_GT(near, 20);
}

// Half the scale at another point: the silhouette half as tall, centred where that point lands.
TEST_F(CharacterOnGpu, TheObjectsPlaceAndScaleMoveTheModel) {
  const Difference whole = Silhouette(Frame());
  Transform::Of(mesh->GetSceneObject()).SetLocalPosition({0.6f, 1.2f, 0});
  Transform::Of(mesh->GetSceneObject()).SetLocalScale(glm::vec3(0.5f));
  const Difference half = Silhouette(Frame());
  EXPECT_NEAR(static_cast<float>(half.y1 - half.y0), (whole.y1 - whole.y0) / 2.0f, 12);
  const glm::vec2 centre = OnScreen({0.6f, 1.2f, 0});
  EXPECT_NEAR(half.CentreY(), centre.y, 40);
  EXPECT_NEAR((half.x0 + half.x1) / 2.0f, centre.x, 40);
}

}  // namespace
}  // namespace platform::gpu::testing
