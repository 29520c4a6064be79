#include <pango/pangocairo.h>

#include <cmath>
#include <string>

#include "PaintFixture.h"
#include "platform/paint/FontContext.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/UiInput.h"

namespace platform::testing {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

constexpr const char* kBox =
    ".box { position: absolute; left: 20px; top: 20px; width: 100px; height: 60px;"
    " background-color: #FF0000; }";

using PainterTest = PaintFixture;

TEST_F(PainterTest, ABoxPaintsItsBackgroundItsBorderSidesAndRoundedCorners) {
  Load(
      std::string(kBox) +
      ".box { border-left-width: 4px; border-left-color: #0000FF; border-top-left-radius: 20px; }");
  Add(std::make_shared<Element>(), "box");
  ASSERT_TRUE(Paint());
  EXPECT_EQ(At(70, 50), kRed);
  EXPECT_EQ(At(21, 60), kBlue);    // the left border
  EXPECT_EQ(At(70, 20.5f), kRed);  // no top border
  EXPECT_EQ(At(21, 21), kWhite);   // outside the rounded corner
  EXPECT_EQ(At(119, 21), kRed);    // a square corner
  EXPECT_EQ(At(10, 10), kWhite);   // the screen's clear colour without a camera
}

TEST_F(PainterTest, HiddenElementsPaintNothing) {
  for (const char* hide : {"display: none;", "visibility: hidden;", "opacity: 0;"}) {
    SCOPED_TRACE(hide);
    Load(std::string(kBox) + ".gone {" + hide + "}");
    Add(std::make_shared<Element>(), "box")->AddClass("gone");
    Paint();
    EXPECT_EQ(At(70, 50), kWhite);
  }
}

TEST_F(PainterTest, OpacityFadesAndTransformsMoveWhatIsPainted) {
  Load(std::string(kBox) + ".faded { opacity: 0.5; } .moved { translate: 60px 100px; }" +
       ".grown { scale: 1.5 1.5; }");
  auto box = Add(std::make_shared<Element>(), "box");
  box->AddClass("faded");
  Paint();
  const Rgb faded = At(70, 50);
  EXPECT_EQ(faded.r, 255);
  EXPECT_NEAR(faded.g, 128, 2);

  box->RemoveClass("faded");
  box->AddClass("moved");
  Paint();
  EXPECT_EQ(At(30, 30), kWhite);
  EXPECT_EQ(At(150, 150), kRed);

  box->RemoveClass("moved");
  box->AddClass("grown");
  Paint();
  // 150 wide about its centre (70, 50): from -5 to 145.
  EXPECT_EQ(At(1, 50), kRed);
  EXPECT_EQ(At(143, 50), kRed);
  EXPECT_EQ(At(147, 50), kWhite);
}

TEST_F(PainterTest, APressedButtonPaintsItsPressedLook) {
  Load(std::string(kBox) + ".box:active { background-color: #0000FF; }");
  auto button = Add(std::make_shared<Button>("go"), "box");
  Paint();
  EXPECT_EQ(At(30, 30), kRed);
  UiInput::PointerDown(*document, 30, 30);
  Paint();
  EXPECT_EQ(At(30, 30), kBlue);
  UiInput::PointerUp(*document, 30, 30);
  Paint();
  EXPECT_EQ(At(30, 30), kRed);
}

TEST_F(PainterTest, TextPaintsInItsColourOnTheSideItIsAlignedTo) {
  Load(
      ".text { position: absolute; left: 0; top: 0; width: 200px; height: 40px;"
      " font-size: 20px; color: #00A000; } .right { text-align: middle-right; }");
  auto label = Add(std::make_shared<Label>("你好 OK"), "text");
  Paint();
  const Rgb green{0, 160, 0};
  EXPECT_TRUE(AnyIn(0, 0, 60, 40, green));
  EXPECT_FALSE(AnyIn(120, 0, 80, 40, green));
  label->AddClass("right");
  Paint();
  EXPECT_FALSE(AnyIn(0, 0, 60, 40, green));
  EXPECT_TRUE(AnyIn(120, 0, 80, 40, green));
}

TEST_F(PainterTest, AnIdleFramePaintsNothingAndAChangeRepaintsOnlyWhereItIs) {
  Load(std::string(kBox) +
           ".small { position: absolute; left: 150px; top: 250px; width: 20px;"
           " height: 20px; background-color: #0000FF; } .red { background-color: #FF0000; }",
       2);
  Add(std::make_shared<Element>(), "box");
  auto small = Add(std::make_shared<Element>(), "small");
  ASSERT_TRUE(Paint());
  EXPECT_EQ(painter->PixelWidth(), 400);
  const uint64_t paints = painter->Paints();
  EXPECT_FALSE(Paint());
  EXPECT_FALSE(Paint());
  EXPECT_EQ(painter->Paints(), paints);

  small->AddClass("red");
  ASSERT_TRUE(Paint());
  const auto& damage = painter->LastDamage();
  EXPECT_GE(damage.x, 2 * 148);
  EXPECT_GE(damage.y, 2 * 248);
  EXPECT_LE(damage.width, 2 * 24);
  EXPECT_LE(damage.height, 2 * 24);
  EXPECT_EQ(At(160, 260), kRed);
  EXPECT_EQ(At(70, 50), kRed);
}

// A text is laid out as wide as it measured; painted in that width it must not break again, also
// when letter spacing adds to it.
TEST(TextLayoutTest, ATextSetInTheWidthItMeasuredKeepsItsLines) {
  for (const float spacing : {0.0f, 4.0f}) {
    SCOPED_TRACE(spacing);
    TextMetricsStyle style;
    style.fontSize = 36;
    style.fontStyle = FontStyle::Bold;
    style.letterSpacing = spacing;
    const TextSize free = PangoTextMeasurer().Measure("AI伴侣", style, INFINITY);
    TextLook look = PangoTextMeasurer::LookFor(style, free.width);
    PangoLayout* layout = FontContext::Shared()->MakeLayout("AI伴侣", look);
    EXPECT_EQ(pango_layout_get_line_count(layout), 1);
    g_object_unref(layout);
  }
}

TEST(TextLayoutTest, ClosingPunctuationNeverStartsAWrappedLine) {
  const std::string text = "你好你好你好，我们一起走。真的可以吗？是的是的！好的";
  const std::u32string closing = U"，。？！";
  TextLook look;
  look.fontSize = 16;
  look.wrap = true;
  // From two characters a line: a line of one has nowhere to move a mark.
  for (float width = 34; width < 300; width += 7) {
    PangoLayout* layout = FontContext::Shared()->MakeLayout(text, look);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    for (int i = 1; i < pango_layout_get_line_count(layout); ++i) {
      const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
      const gunichar first = g_utf8_get_char(text.c_str() + line->start_index);
      EXPECT_EQ(closing.find(static_cast<char32_t>(first)), std::u32string::npos)
          << "width " << width << " line " << i;
    }
    g_object_unref(layout);
  }
}

}  // namespace
}  // namespace platform::testing
