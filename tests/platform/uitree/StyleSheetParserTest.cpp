/*
 * Checks what the style sheet parser keeps, what it drops and how it reports the loss. Each test
 * parses a short sheet, then reads its rules, its expanded declarations and its warnings. A
 * capture sink is attached to the logger around each test, so a warning can be looked for in the
 * log as well as on the sheet. A mistake costs only the declaration or rule it stands in, and the
 * rest still loads.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/uitree/StyleSheet.h"

using namespace platform;

namespace {

class StyleSheetParserTest : public ::testing::Test {
 protected:
  // The logger is shared by the whole process, so the sink added here has to come off again in
  // TearDown, or it would go on collecting messages from later tests.
  void SetUp() override { Logger::Instance().AddSink(sink); }
  void TearDown() override { Logger::Instance().RemoveSink(sink); }

  std::shared_ptr<CaptureLogSink> sink = std::make_shared<CaptureLogSink>();
};

// Finds the first declaration of a property in the rule at a zero-based index, or null if the rule
// has none. The pointer leads into the sheet, so it must not outlive it.
const StyleValue* Declared(const StyleSheet& sheet, size_t rule, StyleProperty property) {
  for (const StyleDeclaration& d : *sheet.Rules().at(rule).declarations) {
    if (d.property == property) {
      return &d.value;
    }
  }
  return nullptr;
}

}  // namespace

TEST_F(StyleSheetParserTest, BadDeclarationIsSkippedAndReportedWithFileAndLine) {
  const auto sheet = StyleSheet::Parse(
      ".a {\n"
      "  width: 10px;\n"
      "  colr: red;\n"
      "  height: tall;\n"
      "  opacity: 0.5;\n"
      "}\n",
      "login.css");
  ASSERT_EQ(sheet->Rules().size(), 1u);
  EXPECT_NE(Declared(*sheet, 0, StyleProperty::Width), nullptr);
  EXPECT_NE(Declared(*sheet, 0, StyleProperty::Opacity), nullptr);
  EXPECT_EQ(Declared(*sheet, 0, StyleProperty::Height), nullptr);
  ASSERT_EQ(sheet->Warnings().size(), 2u);
  // Only the start of the message is compared, which leaves the wording after it free to change.
  EXPECT_TRUE(sheet->Warnings()[0].starts_with("login.css:3: unknown property 'colr'"));
  EXPECT_TRUE(sheet->Warnings()[1].starts_with("login.css:4: "));
  EXPECT_TRUE(sink->Contains("login.css:3: unknown property 'colr'"));
  EXPECT_TRUE(sink->Contains("login.css:4: declaration 'height: tall' skipped"));
}

TEST_F(StyleSheetParserTest, RuleWithABadSelectorIsDroppedAndTheRestLoads) {
  const auto sheet = StyleSheet::Parse(
      "/* a comment\n spanning lines */\n"
      "a + b { color: red; }\n"
      "@media screen { .x { color: red; } }\n"
      ".ok, #named { margin: 1px 2px; }\n",
      "s.css");
  ASSERT_EQ(sheet->Rules().size(), 2u);
  // A selector list becomes one rule per selector, in the order written.
  EXPECT_EQ(sheet->Rules()[0].selector.Text(), ".ok");
  EXPECT_EQ(sheet->Rules()[1].selector.Text(), "#named");
  EXPECT_EQ(sheet->Rules()[0].line, 5);
  ASSERT_EQ(sheet->Warnings().size(), 2u);
  EXPECT_TRUE(sheet->Warnings()[0].starts_with("s.css:3: rule skipped"));
  EXPECT_TRUE(sheet->Warnings()[1].starts_with("s.css:4: at-rule"));
}

TEST_F(StyleSheetParserTest, BorderColorExpandsToEachSideLikeTheOtherBoxShorthands) {
  // The first value goes to top and bottom, the second to right and left. The commas and spaces
  // inside rgba() must not split it into further values.
  const auto sheet =
      StyleSheet::Parse(".b { border-color: #ff0000 rgba(0, 0, 255, 0.5); }", "s.css");
  ASSERT_EQ(sheet->Rules().size(), 1u);
  const StyleColor red{1, 0, 0, 1};
  const StyleColor blue{0, 0, 1, 0.5f};
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::BorderTopColor), StyleValue{red});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::BorderRightColor), StyleValue{blue});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::BorderBottomColor), StyleValue{red});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::BorderLeftColor), StyleValue{blue});
  EXPECT_TRUE(sheet->Warnings().empty());
}

TEST_F(StyleSheetParserTest, ShorthandsExpandToEachSide) {
  // Three margins mean top 1px, both sides 2px and bottom 3px. Two radii go to opposite corners:
  // 1px to top left and bottom right, 2px to the other pair.
  const auto sheet = StyleSheet::Parse(
      ".m { margin: 1px 2px 3px; padding: 4px; border-radius: 1px 2px; border-width: 0; "
      "flex: 2; }",
      "s.css");
  ASSERT_EQ(sheet->Rules().size(), 1u);
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::MarginTop), StyleValue{Length::Pixels(1)});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::MarginRight), StyleValue{Length::Pixels(2)});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::MarginBottom), StyleValue{Length::Pixels(3)});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::MarginLeft), StyleValue{Length::Pixels(2)});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::PaddingLeft), StyleValue{Length::Pixels(4)});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::BorderBottomRightRadius),
            StyleValue{Length::Pixels(1)});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::BorderBottomLeftRadius),
            StyleValue{Length::Pixels(2)});
  EXPECT_EQ(*Declared(*sheet, 0, StyleProperty::FlexGrow), StyleValue{2.0f});
  // border-width is covered only here: its unitless 0 has to be accepted without a warning.
  EXPECT_TRUE(sheet->Warnings().empty());
}
