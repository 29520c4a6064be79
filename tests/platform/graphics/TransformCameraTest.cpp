/*
 * Checks the position arithmetic of transforms and cameras and the choice of the main camera.
 * Objects are made in the scenes of a frame loop, given simple angles and scales, and compared
 * with results worked out by hand.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/engine/FrameLoop.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Transform.h"

using namespace platform;

namespace {

// Compares each component within 1e-4, since rotations by sine and cosine seldom give exact
// floats.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

}  // namespace

TEST(Transform, WorldPositionFollowsTheParentsPositionRotationAndScale) {
  FrameLoop loop;
  SceneObject& parent = loop.Scenes().CreateObject("parent");
  SceneObject& child = loop.Scenes().CreateObject("child", &parent);
  Transform& p = Transform::Of(parent);
  Transform& c = Transform::Of(child);
  p.SetLocalPosition({1, 2, 3});
  p.SetLocalEulerAngles({0, 90, 0});
  p.SetLocalScale(glm::vec3(2));
  // The child's (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved by (1, 2, 3),
  // which gives (1, 2, 1).
  c.SetLocalPosition({1, 0, 0});

  // Turning 90 degrees about y takes +x to -z.
  ExpectNear(c.Position(), {1, 2, 1});
  EXPECT_EQ(&Transform::Of(child), &c);

  // Setting a world position runs the same steps backwards: (5, 5, 5) less the parent's position
  // is (4, 3, 2), turned back it is (-2, 3, 4), and halved it is (-1, 1.5, 2).
  c.SetPosition({5, 5, 5});
  ExpectNear(c.Position(), {5, 5, 5});
  ExpectNear(c.LocalPosition(), {-1, 1.5f, 2});
}

TEST(Camera, ViewportPointsLieAtTheDistanceInFrontOfTheCamera) {
  FrameLoop loop;
  SceneObject& object = loop.Scenes().CreateObject("camera");
  Camera& camera = object.AddComponent<Camera>();
  // At 90 degrees the half height equals the distance, and aspect 0.5 makes the half width half of
  // that. At distance 5 the lower left corner is thus 2.5 left of and 5 below the camera.
  camera.SetFieldOfView(90);
  camera.SetAspect(0.5f);
  Transform::Of(object).SetLocalPosition({0, 1, -10});

  ExpectNear(camera.ViewportToWorldPoint({0.5f, 0.5f, 5}), {0, 1, -5});
  ExpectNear(camera.ViewportToWorldPoint({0, 0, 5}), {-2.5f, -4, -5});
  ExpectNear(camera.ViewportToWorldPoint({1, 1, 2}), {1, 3, -8});

  Transform::Of(object).SetLocalEulerAngles({0, 90, 0});
  ExpectNear(camera.ViewportToWorldPoint({0.5f, 0.5f, 5}), {5, 1, -10});
}

TEST(Camera, MainIsTheFirstActiveCameraMarkedMain) {
  FrameLoop loop;
  SceneObject& plain = loop.Scenes().CreateObject("plain");
  plain.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), nullptr);

  SceneObject& first = loop.Scenes().CreateObject("first");
  Camera& firstCamera = first.AddComponent<Camera>();
  firstCamera.SetMain(true);
  SceneObject& second = loop.Scenes().CreateObject("second");
  Camera& secondCamera = second.AddComponent<Camera>();
  secondCamera.SetMain(true);
  EXPECT_EQ(Camera::Main(), &firstCamera);

  first.SetActive(false);
  EXPECT_EQ(Camera::Main(), &secondCamera);

  // The first camera is inactive and the second destroyed, so no marked camera is left; the active
  // unmarked one does not stand in.
  loop.Scenes().Destroy(second);
  loop.Step(1.0 / 60);
  EXPECT_EQ(Camera::Main(), nullptr);
}
