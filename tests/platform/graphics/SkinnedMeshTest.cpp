/*
 * Checks name lookup, weight storage and the write counter on a mesh with two blend shapes.
 */
#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/graphics/SkinnedMesh.h"

using namespace platform;

TEST(SkinnedMesh, FindsShapesByNameAndCountsEveryWeightWrite) {
  FrameLoop loop;
  auto& mesh = loop.Scenes().CreateObject("face").AddComponent<SkinnedMesh>(
      std::vector<std::string>{"Mouth_Open", "Close_Eye"});
  EXPECT_EQ(mesh.BlendShapeCount(), 2);
  EXPECT_EQ(mesh.GetBlendShapeIndex("Close_Eye"), 1);
  EXPECT_EQ(mesh.GetBlendShapeIndex("Frown"), -1);
  EXPECT_EQ(mesh.GetBlendShapeName(1), "Close_Eye");

  // The same value is written twice and the counter ends at 2, so a write counts even when it
  // changes nothing. Index 2 is one past the last shape.
  mesh.SetBlendShapeWeight(1, 40);
  mesh.SetBlendShapeWeight(1, 40);
  mesh.SetBlendShapeWeight(2, 10);  // out of range: logged, not counted
  EXPECT_EQ(mesh.GetBlendShapeWeight(1), 40);
  EXPECT_EQ(mesh.GetBlendShapeWeight(0), 0);
  EXPECT_EQ(mesh.WeightWriteCount(), 2u);
}
