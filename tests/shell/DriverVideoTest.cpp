#include <cairo.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DriverFixture.h"
#include "PngProbe.h"
#include "TurnedCorners.h"
#include "media/AgentVideo.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/paint/FramePainter.h"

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

  // What a person sees does not move for a refused frame.
  const auto bytes = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  Ok({{"cmd", "screenshot"}, {"path", (folder / "before.png").string()}});
  EXPECT_EQ(Refused({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"rotation", 45}}),
            "the frame is refused: the frame's rotation is 45 degrees, not 0, 90, 180 or 270");
  EXPECT_EQ(
      Refused({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"line_sizes", {640, 320, 300}}}),
      "the frame is refused: the V plane's line size 300 is below its width 320");
  // A line size of 0 is a line size, not "the tight one".
  EXPECT_EQ(
      Refused({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"line_sizes", {640, 0, 320}}}),
      "the frame is refused: the U plane's line size 0 is below its width 320");
  EXPECT_EQ(
      Refused({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"line_sizes", {0, 320, 320}}}),
      "the frame is refused: the Y plane's line size 0 is below its width 640");
  EXPECT_EQ(Refused({{"cmd", "video"}, {"width", 1}, {"height", 360}}),
            "the frame is refused: the frame is 1 x 360 pixels; I420 needs a width and height of "
            "at least 2 for its half-size chroma planes");
  EXPECT_EQ(Refused({{"cmd", "video"}, {"width", 640}, {"height", 360}, {"line_sizes", {640}}}),
            "\"line_sizes\" must be an array of three whole numbers");
  EXPECT_EQ(Refused({{"cmd", "video"}, {"width", 64}, {"height", 36}, {"pattern", "noise"}}),
            "no pattern named \"noise\" (\"corners\" or \"bars\")");
  EXPECT_EQ(Refused({{"cmd", "video"}, {"height", 36}}), "missing field \"width\"");
  Ok({{"cmd", "screenshot"}, {"path", (folder / "after.png").string()}});
  EXPECT_EQ(bytes(folder / "after.png"), bytes(folder / "before.png"));
  // The refused frames left the last good one.
  EXPECT_EQ(Ok({{"cmd", "video"}, {"width", 640}, {"height", 360}})["remade"], false);
}

// The screenshot shows the video turned as the frame says (drawn by the GPU's shader, or by its
// CPU reference on the software path): the "corners" pattern's red top left corner goes round
// clockwise with the rotation.
TEST_F(DriverVideo, TheScreenshotShowsTheFrameTurnedByItsRotation) {
  Boot();
  auto& scenes = runtime->Loop().Scenes();
  scenes.MarkPersistent(app::AgentVideo::AttachTo(scenes.ActiveScene()).GetSceneObject());
  Ok({{"cmd", "step"}});
  for (const auto& c : shell::testing::TurnedCorners::Cases()) {
    SCOPED_TRACE(c.rotation);
    Ok({{"cmd", "video"},
        {"width", 320},
        {"height", 240},
        {"rotation", c.rotation},
        {"line_sizes", {336, 176, 176}}});
    Ok({{"cmd", "screenshot"}, {"path", (folder / "video.png").string()}});
    const shell::testing::PngProbe shot(folder / "video.png");
    ASSERT_TRUE(shot.Ok());
    platform::FramePainter& painter = runtime->Painter();
    const auto& items = painter.Painted();
    const auto picture = std::find_if(items.begin(), items.end(), [](const auto& item) {
      return item.kind == platform::DisplayItem::Kind::Picture ||
             item.kind == platform::DisplayItem::Kind::GpuPicture;
    });
    ASSERT_NE(picture, items.end());
    const platform::UiRect b = picture->bound;
    // 4 : 3 in the 360 × 640 box, 360 across either way.
    EXPECT_EQ(b.width, 360);
    EXPECT_EQ(b.height, c.rotation % 180 == 0 ? 270 : 480);
    shell::testing::TurnedCorners::Expect(
        c, static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.x + b.width) - 1,
        static_cast<int>(b.y + b.height) - 1, 8, [&](int x, int y) { return shot.At(x, y); });
  }
}
