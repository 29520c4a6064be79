#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "CharacterScene.h"
#include "character/CharacterModelAsset.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/paint/FramePainter.h"

namespace app::testing {
namespace {

bool RecordsAFigure(platform::Pictures pictures) {
  platform::FramePainter painter(360, 780, 1);
  const platform::DisplayList list = painter.Record({}, pictures);
  return std::any_of(list.begin(), list.end(), [](const platform::DisplayItem& item) {
    return item.kind == platform::DisplayItem::Kind::Figure;
  });
}

// The character gets the generated 3D model and its clips: on the GPU the model draws in the
// flat figure's place, the software path keeps the flat figure.
TEST(CharacterModel, TheCharacterDrawsItsModelOnTheGpuAndTheFlatFigureInSoftware) {
  CharacterScene scene;
  ASSERT_NE(scene.objects.mesh->Model(), nullptr);
  EXPECT_EQ(scene.objects.animator->Clips(), scene.objects.mesh->Model().get());
  EXPECT_EQ(scene.objects.animator->CurrentClipPlay().clip, "PreIdle");
  EXPECT_FALSE(RecordsAFigure(platform::Pictures::OnGpu));
  EXPECT_TRUE(RecordsAFigure(platform::Pictures::Painted));
}

// A missing model is an error in the log, and the flat figure stands in on the GPU too.
TEST(CharacterModel, AMissingModelFileLeavesTheFlatFigureWithAnError) {
  ::setenv("COMPANION_MODEL_FILE", "/nonexistent/companion.glb", 1);
  CharacterScene scene;
  ::unsetenv("COMPANION_MODEL_FILE");
  EXPECT_EQ(scene.objects.mesh->Model(), nullptr);
  EXPECT_EQ(scene.objects.animator->Clips(), nullptr);
  EXPECT_TRUE(scene.log->Contains(
      "character: the 3D model cannot be read (missing: /nonexistent/companion.glb); the flat "
      "figure stands in"));
  EXPECT_TRUE(RecordsAFigure(platform::Pictures::OnGpu));
}

}  // namespace
}  // namespace app::testing
