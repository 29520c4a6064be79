#include "DriverFixture.h"
#include "media/AgentVideo.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"

namespace {

using shell::testing::DriverFixture;

class DriverVideo : public DriverFixture {};

}  // namespace

TEST_F(DriverVideo, FeedsAFrameToTheVideoElementAndSaysWhatThePlayerMadeOfIt) {
  Boot();
  const Json frame = {{"cmd", "video"},
                      {"width", 630},
                      {"height", 480},
                      {"rotation", 90},
                      {"line_sizes", {640, 320, 320}}};
  EXPECT_EQ(Refused(frame), "no video element is shown");

  // Kept across the scene loads of the start-up; the main screen will hold its own.
  auto& scenes = runtime->Loop().Scenes();
  scenes.MarkPersistent(app::AgentVideo::AttachTo(scenes.ActiveScene()).GetSceneObject());
  Ok({{"cmd", "step"}});
  const Json first = Ok(frame);
  EXPECT_EQ(first["cut"], Json::array({0.984375, 0.984375, 0.984375}));
  EXPECT_EQ(first["textures"], Json::parse("[[640, 480], [320, 240], [320, 240]]"));
  // 630 × 480 on its side in the 360 × 640 box: 360 across, so 472.5 along.
  EXPECT_EQ(first["rect"], Json::array({472.5, 360}));
  EXPECT_EQ(first["rotation"], -90);
  EXPECT_EQ(first["remade"], true);
  EXPECT_EQ(Ok(frame)["remade"], false);

  const Json tight = Ok({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"pattern", "bars"}});
  EXPECT_EQ(tight["cut"], Json::array({1, 1, 1}));
  EXPECT_EQ(tight["rect"], Json::array({360, 202.5}));
  EXPECT_EQ(tight["remade"], true);

  EXPECT_EQ(Refused({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"rotation", 45}}),
            "the frame is refused: the frame's rotation is 45 degrees, not 0, 90, 180 or 270");
  EXPECT_EQ(
      Refused({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"line_sizes", {640, 320, 300}}}),
      "the frame is refused: the V plane's line size 300 is below its width 320");
  EXPECT_EQ(Refused({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"line_sizes", {640}}}),
            "\"line_sizes\" must be an array of three whole numbers");
  EXPECT_EQ(Refused({{"cmd", "video"}, {"width", 64}, {"height", 36}, {"pattern", "noise"}}),
            "no pattern named \"noise\" (\"corners\" or \"bars\")");
  EXPECT_EQ(Refused({{"cmd", "video"}, {"height", 36}}), "missing field \"width\"");
  // The refused frames left the last good one.
  EXPECT_EQ(Ok({{"cmd", "video"}, {"width", 640}, {"height", 360}})["remade"], false);
}
