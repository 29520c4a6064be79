/*
 * Feeds synthetic I420 frames to a video player component and checks what comes out: three
 * textures, the cut factors and material values that hide row padding, the rectangle's size and
 * turn, and the painted pixels. Most tests get their player from a fixture helper that builds a
 * scene object and steps the loop once so that the player starts, then hand it frames directly.
 * The fixture's log sink lets tests check the refusal messages, and its image pointer and shared
 * material show what the player did to the objects it was given. Parameterized cases cover
 * geometry and rotation; the plain tests cover start, reuse, refusal, reset and destruction.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "media/YUVPlayer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RawImage.h"
#include "platform/graphics/RawImagePainter.h"
#include "platform/graphics/RectTransform.h"
#include "platform/graphics/Texture2D.h"
#include "platform/graphics/YuvShader.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/rtc/VideoTestPattern.h"

using app::YUVPlayer;
using platform::RawImage;
using platform::RectTransform;
using platform::YuvShader;
using platform::rtc::VideoFrame;
using platform::rtc::VideoTestPattern;

namespace {

// Line sizes are the bytes per row of the Y, U and V planes, in that order; leaving them out
// passes three zeros. The frame is returned by value, so a test may alter its planes without
// touching another frame.
VideoFrame Frame(int32_t width, int32_t height, int32_t rotation,
                 std::array<int32_t, 3> lineSizes = {}) {
  return *VideoTestPattern::Make("corners", width, height, rotation, lineSizes);
}

// A video image as a screen builds it: a rectangle of the starting box, a raw image with the YUV
// material, and the player, started by a frame of the loop.
class YUVPlayerTest : public ::testing::Test {
 protected:
  // The sink has to be in place before a player is made, because the missing-image message is
  // already logged while the player starts.
  void SetUp() override {
    platform::Logger::Instance().AddSink(log);
    platform::Logger::Instance().SetStderrEnabled(false);
  }
  void TearDown() override {
    // The logger is one instance for the whole process, so a sink left behind would go on
    // collecting the messages of later tests.
    platform::Logger::Instance().RemoveSink(log);
    platform::Logger::Instance().SetStderrEnabled(true);
  }

  // Adds the rectangle and the image before the player, then steps once, so the player finds both
  // when it starts. With `withImage` false, `image` and `shared` stay null and must not be used.
  YUVPlayer& Player(glm::vec2 box, bool withImage = true) {
    platform::SceneObject& object = loop.Scenes().CreateObject("Video");
    object.AddComponent<RectTransform>().SetSizeDelta(box);
    if (withImage) {
      image = &object.AddComponent<RawImage>();
      image->SetMaterial(YuvShader::NewMaterial());
      // Taken before the step: starting swaps the image's material for the player's own copy,
      // after which the original could not be reached through the image.
      shared = image->GetMaterial();
    }
    YUVPlayer& player = object.AddComponent<YUVPlayer>();
    loop.Step(1.0 / 60);
    return player;
  }

  static glm::vec2 Dimensions(const std::shared_ptr<platform::Texture2D>& texture) {
    return {texture->Width(), texture->Height()};
  }
  RectTransform& Rect(YUVPlayer& player) {
    return *player.GetSceneObject().GetComponent<RectTransform>();
  }

  std::shared_ptr<platform::CaptureLogSink> log = std::make_shared<platform::CaptureLogSink>();
  platform::FrameLoop loop;
  // Not owned here: the component belongs to its scene object, so the pointer is good only as long
  // as that object lives.
  RawImage* image = nullptr;
  std::shared_ptr<platform::Material> shared;
};

// One frame shape and what the player must make of it. `box` is the rectangle's size before the
// player starts; `rect` is its size after the frame, measured before the rotation is applied.
struct GeometryCase {
  const char* name;
  glm::vec2 box;
  int32_t width, height, rotation;
  std::array<int32_t, 3> lineSizes;
  // The share of each texture row that holds picture: plane width over line size. A width of 630
  // in lines of 640 gives 630/640 = 0.984375.
  std::array<float, 3> cuts;
  // Textures are as wide as the line size, padding included, and as high as the plane, which for U
  // and V is half the picture height rounded down.
  std::array<glm::vec2, 3> textures;
  glm::vec2 rect;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; without it a failure would show the parameter's raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* out) {
  *out << c.name;
}

class YUVPlayerGeometry : public YUVPlayerTest,
                          public ::testing::WithParamInterface<GeometryCase> {};

}  // namespace

TEST_F(YUVPlayerTest, StartsIdleOnItsOwnCopyOfTheMaterial) {
  YUVPlayer& player = Player({1080, 1920});
  // The image stays off until a frame arrives, so no empty rectangle is drawn.
  EXPECT_FALSE(image->Enabled());
  EXPECT_EQ(player.OriginWidth(), 1080);
  EXPECT_EQ(player.OriginHeight(), 1920);
  ASSERT_NE(player.RenderMaterial(), nullptr);
  EXPECT_NE(player.RenderMaterial(), shared);
  EXPECT_EQ(image->GetMaterial(), player.RenderMaterial());
  EXPECT_EQ(player.TextureY(), nullptr);
  EXPECT_EQ(player.LineSize(), (YUVPlayer::LineSizes{0, 0, 0}));

  ASSERT_TRUE(player.SetYUVFrame(Frame(64, 48, 0)));
  // The shared material is left as it was.
  EXPECT_EQ(shared->GetTexture(YuvShader::kYTex), nullptr);
}

// Runs one frame per case through a fresh player, then compares the player's own getters, the
// material's values and the rectangle, so a value computed but not passed on to the material is
// caught too.
TEST_P(YUVPlayerGeometry, SizesTexturesCutsAndRectangle) {
  const GeometryCase& c = GetParam();
  YUVPlayer& player = Player(c.box);
  ASSERT_TRUE(player.SetYUVFrame(Frame(c.width, c.height, c.rotation, c.lineSizes)));

  EXPECT_EQ(player.CutPercents(), c.cuts);
  EXPECT_EQ(Dimensions(player.TextureY()), c.textures[0]);
  EXPECT_EQ(Dimensions(player.TextureU()), c.textures[1]);
  EXPECT_EQ(Dimensions(player.TextureV()), c.textures[2]);
  for (auto* texture :
       {player.TextureY().get(), player.TextureU().get(), player.TextureV().get()}) {
    // One byte per texel lets a plane's rows, padding included, map straight onto texture rows.
    EXPECT_EQ(texture->Format(), platform::TextureFormat::Alpha8);
    EXPECT_EQ(texture->MipmapCount(), 1);
  }
  const auto& material = *player.RenderMaterial();
  EXPECT_EQ(material.GetTexture(YuvShader::kYTex), player.TextureY());
  EXPECT_EQ(material.GetTexture(YuvShader::kUTex), player.TextureU());
  EXPECT_EQ(material.GetTexture(YuvShader::kVTex), player.TextureV());
  EXPECT_EQ(material.GetFloat(YuvShader::kYCutPercent), c.cuts[0]);
  EXPECT_EQ(material.GetFloat(YuvShader::kUCutPercent), c.cuts[1]);
  EXPECT_EQ(material.GetFloat(YuvShader::kVCutPercent), c.cuts[2]);

  // The size comes out of a ratio and may round differently from the expected expression, hence
  // the tolerant comparison; the cuts above are single divisions and are compared exactly.
  EXPECT_FLOAT_EQ(Rect(player).Size().x, c.rect.x);
  EXPECT_FLOAT_EQ(Rect(player).Size().y, c.rect.y);
  // The frame's rotation is clockwise, while a positive Z angle turns counterclockwise, hence the
  // minus sign.
  EXPECT_EQ(Rect(player).LocalEulerAngles(), glm::vec3(0, 0, -c.rotation));
  EXPECT_TRUE(image->IsActiveAndEnabled());
}

// The odd case shows the rounding: 7 x 5 pixels have chroma planes of 3 x 2, so lines of 4 give a
// cut of 3/4 and a 4 x 2 texture, while the rectangle keeps the full ratio, 100 x 71.4.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, YUVPlayerGeometry,
    ::testing::Values(
        GeometryCase{"Tight640x480",
                     {1080, 1920},
                     640,
                     480,
                     0,
                     {640, 320, 320},
                     {1, 1, 1},
                     {glm::vec2{640, 480}, {320, 240}, {320, 240}},
                     {1080, 810}},
        GeometryCase{"Width630InLines640",
                     {1080, 1920},
                     630,
                     480,
                     0,
                     {640, 320, 320},
                     {630.0f / 640, 315.0f / 320, 315.0f / 320},
                     {glm::vec2{640, 480}, {320, 240}, {320, 240}},
                     {1080, 1080 * 480.0f / 630}},
        // r = 0.5625: width 1920 gives height 1080, not smaller than the box's 1080 width.
        GeometryCase{"Rotation90In1080x1920At16by9",
                     {1080, 1920},
                     1920,
                     1080,
                     90,
                     {1920, 960, 960},
                     {1, 1, 1},
                     {glm::vec2{1920, 1080}, {960, 540}, {960, 540}},
                     {1920, 1080}},
        // A wide box: the height fills it and the width follows the ratio.
        GeometryCase{"WideBoxFillsItsHeight",
                     {1000, 300},
                     400,
                     300,
                     180,
                     {400, 200, 200},
                     {1, 1, 1},
                     {glm::vec2{400, 300}, {200, 150}, {200, 150}},
                     {400, 300}},
        // Turned by three quarters with a tall picture: 1920 across would need 2560 of the box's
        // 1080 width, so the height is 1080 and the width follows.
        GeometryCase{"Rotation270TallPicture",
                     {1080, 1920},
                     480,
                     640,
                     270,
                     {512, 256, 256},
                     {480.0f / 512, 240.0f / 256, 240.0f / 256},
                     {glm::vec2{512, 640}, {256, 320}, {256, 320}},
                     {810, 1080}},
        GeometryCase{"OddWidthAndHeight",
                     {100, 100},
                     7,
                     5,
                     0,
                     {8, 4, 4},
                     {7.0f / 8, 3.0f / 4, 3.0f / 4},
                     {glm::vec2{8, 5}, {4, 2}, {4, 2}},
                     {100, 100 * 5.0f / 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(YUVPlayerTest, ReusesTexturesForTheSameGeometryAndRemakesThemOnAnyChange) {
  YUVPlayer& player = Player({1080, 1920});
  ASSERT_TRUE(player.SetYUVFrame(Frame(640, 480, 0, {640, 320, 320})));
  const auto y = player.TextureY();
  const auto u = player.TextureU();
  ASSERT_TRUE(player.SetYUVFrame(Frame(640, 480, 0, {640, 320, 320})));
  EXPECT_EQ(player.TextureY(), y);
  EXPECT_EQ(player.TextureU(), u);
  EXPECT_EQ(player.TexturesMade(), 1u);
  // Both frames were uploaded into the same texture, so its version counts two although one set
  // was made.
  EXPECT_EQ(y->Version(), 2u);

  struct Change {
    const char* what;
    VideoFrame frame;
  };
  // The changes build on each other: each frame differs from the one before it in a single value,
  // so a remake can be put down to that value alone. Reordering the rows would break this.
  const Change changes[] = {
      {"line size 1", Frame(640, 480, 0, {640, 336, 320})},
      {"width", Frame(600, 480, 0, {640, 336, 320})},
      {"height", Frame(600, 470, 0, {640, 336, 320})},
      {"rotation", Frame(600, 470, 90, {640, 336, 320})},
      {"line size 2", Frame(600, 470, 90, {640, 336, 352})},
  };
  // Counts sets of three textures, not single ones, so each change adds one.
  uint64_t made = player.TexturesMade();
  for (const Change& change : changes) {
    // Holding a reference keeps the old texture object alive, so it can still be asked whether it
    // was destroyed once the player has let go of it.
    const auto before = player.TextureU();
    ASSERT_TRUE(player.SetYUVFrame(change.frame)) << change.what;
    EXPECT_EQ(player.TexturesMade(), ++made) << change.what;
    EXPECT_NE(player.TextureU(), before) << change.what;
    EXPECT_TRUE(before->IsDestroyed()) << change.what;
    EXPECT_TRUE(image->IsActiveAndEnabled()) << change.what;
  }
  // The last frame is 470 high, so its chroma planes have 235 rows; the widths differ because U
  // and V have line sizes of their own.
  EXPECT_EQ(Dimensions(player.TextureU()), glm::vec2(336, 235));
  EXPECT_EQ(Dimensions(player.TextureV()), glm::vec2(352, 235));
  EXPECT_EQ(player.LineSize(), (YUVPlayer::LineSizes{640, 336, 352}));
}

TEST_F(YUVPlayerTest, RefusesBadFramesAndKeepsTheLastGoodOne) {
  YUVPlayer& player = Player({1080, 1920});
  ASSERT_TRUE(player.SetYUVFrame(Frame(630, 480, 90, {640, 320, 320})));
  const auto y = player.TextureY();
  const auto rect = Rect(player).Size();

  VideoFrame shortU = Frame(630, 480, 90, {640, 320, 320});
  // The U plane needs 320 bytes for each of 240 rows, 76800 in all; one byte less must be refused,
  // since an upload would read past its end.
  shortU.planes[1].resize(320 * 240 - 1);
  struct Bad {
    const char* name;
    VideoFrame frame;
    const char* reason;
  };
  // Each row breaks one rule. Half of 630 is 315, so a V line of 300 is too short; half of 1
  // rounds down to 0, which leaves no chroma column or row to sample.
  const Bad bad[] = {
      {"zero width", Frame(0, 480, 0, {640, 320, 320}), "0 x 480"},
      {"negative height", Frame(630, -2, 0, {640, 320, 320}), "630 x -2"},
      {"rotation 45", Frame(630, 480, 45, {640, 320, 320}), "rotation is 45"},
      {"rotation 360", Frame(630, 480, 360, {640, 320, 320}), "rotation is 360"},
      {"Y line below the width", Frame(630, 480, 90, {600, 320, 320}), "Y plane's line size 600"},
      {"V line below half the width", Frame(630, 480, 90, {640, 320, 300}),
       "V plane's line size 300"},
      {"no chroma column for a width of 1", Frame(1, 2, 0, {1, 1, 1}), "1 x 2 pixels; I420 needs"},
      {"no chroma row for a height of 1", Frame(4, 1, 0, {4, 2, 2}), "4 x 1 pixels; I420 needs"},
      {"U plane short by a byte", shortU, "U plane holds 76799 bytes"},
  };
  for (const Bad& frame : bad) {
    // Cleared for each frame, so that a message from an earlier one cannot satisfy the check.
    log->Clear();
    EXPECT_FALSE(player.SetYUVFrame(frame.frame)) << frame.name;
    EXPECT_TRUE(log->Contains(frame.reason)) << frame.name;
    // A caller that takes the reason tells it itself.
    log->Clear();
    std::string why;
    EXPECT_FALSE(player.SetYUVFrame(frame.frame, &why)) << frame.name;
    EXPECT_NE(why.find(frame.reason), std::string::npos) << frame.name << ": " << why;
    EXPECT_FALSE(log->Contains(frame.reason)) << frame.name;
    // The picture, material, cuts and rectangle must all be those of the 630 x 480 frame: a
    // refusal has to come before any state is changed.
    EXPECT_EQ(player.TextureY(), y) << frame.name;
    EXPECT_FALSE(y->IsDestroyed()) << frame.name;
    EXPECT_EQ(player.RenderMaterial()->GetTexture(YuvShader::kYTex), y) << frame.name;
    EXPECT_EQ(player.CutPercents()[0], 630.0f / 640) << frame.name;
    EXPECT_EQ(Rect(player).Size(), rect) << frame.name;
    EXPECT_TRUE(image->IsActiveAndEnabled()) << frame.name;
  }
  EXPECT_EQ(player.TexturesMade(), 1u);
  // Still the first upload: no refused frame wrote into the texture.
  EXPECT_EQ(y->Version(), 1u);
}

TEST_F(YUVPlayerTest, WithoutARawImageItSaysSoAndShowsNothing) {
  YUVPlayer& player = Player({100, 100}, false);
  // Logged by the start itself, before any frame is given.
  EXPECT_EQ(log->Count("请设置渲染对象"), 1u);
  EXPECT_EQ(player.RenderMaterial(), nullptr);
  std::string why;
  EXPECT_FALSE(player.SetYUVFrame(Frame(64, 48, 0), &why));
  EXPECT_EQ(why, "请设置渲染对象");
  EXPECT_EQ(player.TextureY(), nullptr);
}

// Builds the object by hand because the fixture's helper steps the loop, which would start the
// player before its first frame.
TEST_F(YUVPlayerTest, AFrameBeforeTheFirstUpdateStartsItUpOnce) {
  platform::SceneObject& object = loop.Scenes().CreateObject("Video");
  object.AddComponent<RectTransform>().SetSizeDelta({200, 100});
  image = &object.AddComponent<RawImage>();
  YUVPlayer& player = object.AddComponent<YUVPlayer>();
  ASSERT_TRUE(player.SetYUVFrame(Frame(64, 48, 0)));
  // The engine's start afterwards neither hides the picture nor forgets its geometry.
  loop.Step(1.0 / 60);
  EXPECT_TRUE(image->IsActiveAndEnabled());
  EXPECT_EQ(player.TexturesMade(), 1u);
  ASSERT_TRUE(player.SetYUVFrame(Frame(64, 48, 0)));
  // Had the late start cleared the remembered geometry, this equal frame would have made a second
  // set.
  EXPECT_EQ(player.TexturesMade(), 1u);
  EXPECT_EQ(player.RenderMaterial()->ShaderName(), YuvShader::kName);
}

TEST_F(YUVPlayerTest, ResetHidesFreesAndForgetsAndDestroyFreesTheTextures) {
  YUVPlayer& player = Player({1080, 1920});
  ASSERT_TRUE(player.SetYUVFrame(Frame(630, 480, 270, {640, 320, 320})));
  const auto y = player.TextureY();
  player.Reset();
  EXPECT_FALSE(player.GetSceneObject().ActiveSelf());
  // Hiding works through the object's active flag; the image component itself stays enabled, so
  // activating the object is enough to show it again.
  EXPECT_TRUE(image->Enabled());
  EXPECT_TRUE(y->IsDestroyed());
  EXPECT_EQ(player.TextureY(), nullptr);
  EXPECT_EQ(player.VideoWidth(), 0);
  EXPECT_EQ(player.VideoHeight(), 0);
  EXPECT_EQ(player.Rotation(), 0);
  EXPECT_EQ(player.CutPercents(), (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(Rect(player).LocalEulerAngles(), glm::vec3(0));
  EXPECT_FALSE(platform::RawImagePainter::Paint(*image).has_value());

  // The next frame starts over, also with the line sizes it had before.
  ASSERT_TRUE(player.SetYUVFrame(Frame(630, 480, 270, {640, 320, 320})));
  // The count goes on across a reset, and the same geometry makes new textures because the old
  // ones were destroyed.
  EXPECT_EQ(player.TexturesMade(), 2u);
  EXPECT_TRUE(player.GetSceneObject().ActiveSelf());

  const auto last = player.TextureV();
  // Removes a player that still holds textures; the reference taken above lets the test see them
  // freed after the next step.
  loop.Scenes().Destroy(player);
  loop.Step(1.0 / 60);
  EXPECT_TRUE(last->IsDestroyed());
}

namespace {

struct RotationCase {
  int32_t rotation;
  // The picture's corner colours seen at the screen's top left, top right, bottom left and
  // bottom right.
  std::array<glm::u8vec4, 4> corners;
};

// In the unturned picture red is at the top left, green at the top right, blue at the bottom left
// and white at the bottom right.
constexpr glm::u8vec4 kRed{255, 0, 0, 255};
constexpr glm::u8vec4 kGreen{0, 255, 0, 255};
constexpr glm::u8vec4 kBlue{0, 0, 255, 255};
constexpr glm::u8vec4 kWhite{255, 255, 255, 255};

void PrintTo(const RotationCase& c, std::ostream* out) {
  *out << "rotation " << c.rotation;
}

class YUVPlayerRotation : public YUVPlayerTest,
                          public ::testing::WithParamInterface<RotationCase> {};

::testing::AssertionResult Near(glm::u8vec4 seen, glm::u8vec4 wanted, int tolerance) {
  // Alpha is compared like the colours. The failure text converts each channel to int, as a byte
  // would be streamed as a character.
  for (int i = 0; i < 4; ++i) {
    if (std::abs(int(seen[i]) - int(wanted[i])) > tolerance) {
      return ::testing::AssertionFailure()
             << "(" << int(seen.r) << ", " << int(seen.g) << ", " << int(seen.b) << ", "
             << int(seen.a) << ") instead of (" << int(wanted.r) << ", " << int(wanted.g) << ", "
             << int(wanted.b) << ", " << int(wanted.a) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// The corners pattern with padded rows, painted the way the screen shows it: each corner's colour
// lands where the frame's rotation turns it, and the padding (which would show dark green at the
// right edge) never shows.
TEST_P(YUVPlayerRotation, CornersLandWhereTheRotationTurnsThem) {
  const RotationCase& c = GetParam();
  YUVPlayer& player = Player({240, 240});
  // The planes are 60, 30 and 30 wide in lines of 64, 48 and 32, so the cuts are 0.9375, 0.625 and
  // 0.9375. With U and V padded differently, swapping their cuts would show.
  ASSERT_TRUE(player.SetYUVFrame(Frame(60, 40, c.rotation, {64, 48, 32})));
  const auto shot = platform::RawImagePainter::Paint(*image);
  ASSERT_TRUE(shot.has_value());
  const bool quarter = c.rotation % 180 != 0;
  // 60 × 40 fills the 240 box across: 240 × 160, upright or on its side.
  EXPECT_EQ(shot->Width(), quarter ? 160 : 240);
  // A quarter turn swaps the sides: the rectangle is still 240 x 160, but covers 160 x 240 on the
  // screen.
  EXPECT_EQ(shot->Height(), quarter ? 240 : 160);
  const int right = shot->Width() - 1;
  const int bottom = shot->Height() - 1;
  // The small tolerance leaves room for rounding in the conversion from YUV to RGB.
  EXPECT_TRUE(Near(shot->At(0, 0), c.corners[0], 3));
  EXPECT_TRUE(Near(shot->At(right, 0), c.corners[1], 3));
  EXPECT_TRUE(Near(shot->At(0, bottom), c.corners[2], 3));
  EXPECT_TRUE(Near(shot->At(right, bottom), c.corners[3], 3));
  EXPECT_TRUE(Near(shot->At(shot->Width() / 2, shot->Height() / 2), {128, 128, 128, 255}, 3));
}

// At 90 the picture turns clockwise: blue moves from the bottom left to the top left, red to the
// top right, green to the bottom right and white to the bottom left.
INSTANTIATE_TEST_SUITE_P(QuarterTurns, YUVPlayerRotation,
                         ::testing::Values(RotationCase{0, {kRed, kGreen, kBlue, kWhite}},
                                           RotationCase{90, {kBlue, kRed, kWhite, kGreen}},
                                           RotationCase{180, {kWhite, kBlue, kGreen, kRed}},
                                           RotationCase{270, {kGreen, kWhite, kRed, kBlue}}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique within the suite, which the angle ensures here.
                           return "Rotation" + std::to_string(info.param.rotation);
                         });
