/*
 * Checks the conversion between CSS text and typed style values in both directions. Parsing and
 * formatting both take the property along with the value, because the same text or value can mean
 * different things for different properties. Tables list the accepted and the rejected texts, a
 * run of single checks covers formatting, and the last test sends each property's initial value
 * through parse, format and parse again.
 */
#include <gtest/gtest.h>

#include "platform/uitree/StyleEnums.h"
#include "platform/uitree/StylePropertyInfo.h"
#include "platform/uitree/StyleValueText.h"

using namespace platform;

namespace {

// The property decides how the text is read: "auto" is a length for Width but an alignment keyword
// for AlignSelf.
struct ValueCase {
  StyleProperty property;
  const char* text;
  StyleValue expected;
};

// Holds no expected value, since a rejected text has to yield nothing but an error message.
struct RejectCase {
  StyleProperty property;
  const char* text;
};

}  // namespace

TEST(StyleValueText, ParsesLengthsAnglesColoursAndKeywords) {
  // A bare 0 needs no unit, and half a turn is 180 degrees. Missing parts are filled in: "10px"
  // translates by 0 vertically, and a single scale number sets x and y with z at 1. The hex alpha
  // 80 is 128 / 255. In a transform origin a missing axis is 50%, and keywords find their own
  // axis, so "bottom" alone gives 50% 100% and "top left" may come in either order.
  const ValueCase cases[] = {
      {StyleProperty::Width, "12px", Length::Pixels(12)},
      {StyleProperty::Width, "38%", Length::Percent(38)},
      {StyleProperty::Width, "auto", Length::Auto()},
      {StyleProperty::Width, "0", Length::Pixels(0)},
      {StyleProperty::Width, ".5px", Length::Pixels(0.5f)},
      {StyleProperty::MaxWidth, "none", Length::Auto()},
      {StyleProperty::MarginLeft, "-4px", Length::Pixels(-4)},
      {StyleProperty::Opacity, "0.25", 0.25f},
      {StyleProperty::Rotate, "45deg", StyleAngle{45}},
      {StyleProperty::Rotate, "0.5turn", StyleAngle{180}},
      {StyleProperty::Translate, "-50% 0px",
       StyleTranslate{Length::Percent(-50), Length::Pixels(0)}},
      {StyleProperty::Translate, "10px", StyleTranslate{Length::Pixels(10), Length::Pixels(0)}},
      {StyleProperty::Scale, "0.8", StyleScale{0.8f, 0.8f, 1}},
      {StyleProperty::Scale, "1 2 3", StyleScale{1, 2, 3}},
      {StyleProperty::Color, "#f00", StyleColor{1, 0, 0, 1}},
      {StyleProperty::Color, "#00ff0080", StyleColor{0, 1, 0, 128.0f / 255.0f}},
      {StyleProperty::Color, "#336699", StyleColor{51.0f / 255, 102.0f / 255, 153.0f / 255, 1}},
      {StyleProperty::Color, "rgb(255, 0, 51)", StyleColor{1, 0, 51.0f / 255, 1}},
      {StyleProperty::BackgroundColor, "rgba(0, 0, 0, 0.5)", StyleColor{0, 0, 0, 0.5f}},
      {StyleProperty::BackgroundColor, "transparent", StyleColor::Clear()},
      {StyleProperty::Position, "absolute", KeywordValue(PositionType::Absolute)},
      {StyleProperty::JustifyContent, "space-between", KeywordValue(Justify::SpaceBetween)},
      {StyleProperty::AlignSelf, "auto", KeywordValue(Align::Auto)},
      {StyleProperty::FontStyle, "bold-and-italic", KeywordValue(FontStyle::BoldAndItalic)},
      {StyleProperty::TextAlign, "middle-center", KeywordValue(TextAnchor::MiddleCenter)},
      {StyleProperty::BackgroundImage, "url(\"icons/mic.png\")", StyleUrl{"icons/mic.png"}},
      {StyleProperty::BackgroundSize, "cover", KeywordValue(BackgroundSize::Cover)},
      {StyleProperty::BorderTopColor, "#0000ff", StyleColor{0, 0, 1, 1}},
      {StyleProperty::TextOverflow, "ellipsis", KeywordValue(TextOverflow::Ellipsis)},
      {StyleProperty::Visibility, "hidden", KeywordValue(Visibility::Hidden)},
      {StyleProperty::Cursor, "pointer", KeywordValue(Cursor::Pointer)},
      {StyleProperty::TransformOrigin, "10px",
       StyleOrigin{Length::Pixels(10), Length::Percent(50)}},
      {StyleProperty::TransformOrigin, "bottom",
       StyleOrigin{Length::Percent(50), Length::Percent(100)}},
      {StyleProperty::TransformOrigin, "top left",
       StyleOrigin{Length::Percent(0), Length::Percent(0)}},
      {StyleProperty::TransformOrigin, "right 20%",
       StyleOrigin{Length::Percent(100), Length::Percent(20)}},
      {StyleProperty::TransformOrigin, "4px bottom",
       StyleOrigin{Length::Pixels(4), Length::Percent(100)}},
  };
  for (const ValueCase& c : cases) {
    std::string error;
    const auto value = StyleValueText::Parse(c.property, c.text, &error);
    // The value is dereferenced next, so a failed parse has to end the test here, with the
    // parser's own message.
    ASSERT_TRUE(value.has_value()) << c.text << ": " << error;
    EXPECT_EQ(*value, c.expected) << c.text;
  }
}

TEST(StyleValueText, RejectsValuesThePropertyCannotTake) {
  // Many of these texts would suit another property: "auto" works for a width but not for padding,
  // and a negative length for a margin but not for padding. "left right" names the horizontal axis
  // twice. In "10px left" the length has already taken the horizontal axis, whereas "4px bottom"
  // is accepted.
  const RejectCase cases[] = {
      {StyleProperty::Width, "12"},
      {StyleProperty::Width, "12em"},
      {StyleProperty::PaddingLeft, "auto"},
      {StyleProperty::PaddingLeft, "-1px"},
      {StyleProperty::FontSize, "50%"},
      {StyleProperty::Opacity, "half"},
      {StyleProperty::Color, "#12345"},
      {StyleProperty::Color, "rgb(1, 2)"},
      {StyleProperty::Display, "block"},
      {StyleProperty::Rotate, "45"},
      {StyleProperty::Scale, "1 2 3 4"},
      {StyleProperty::FlexGrow, "-1"},
      {StyleProperty::BackgroundSize, "100% 100%"},
      {StyleProperty::Visibility, "collapse"},
      {StyleProperty::BorderLeftColor, "2px"},
      {StyleProperty::TransformOrigin, "left right"},
      {StyleProperty::TransformOrigin, "top bottom"},
      {StyleProperty::TransformOrigin, "10px left"},
      {StyleProperty::TransformOrigin, "1px 2px 3px"},
  };
  for (const RejectCase& c : cases) {
    // A fresh string for each case, so a message left by an earlier one can't satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(StyleValueText::Parse(c.property, c.text, &error).has_value()) << c.text;
    EXPECT_FALSE(error.empty()) << c.text;
  }
}

TEST(StyleValueText, FormatsValuesAsCssText) {
  EXPECT_EQ(StyleValueText::Format(StyleProperty::Width, Length::Percent(38)), "38%");
  EXPECT_EQ(StyleValueText::Format(StyleProperty::PaddingLeft, Length::Pixels(10)), "10px");
  // The same automatic length that Width reads from "auto" is written as "none" for a maximum,
  // which is why Format needs the property.
  EXPECT_EQ(StyleValueText::Format(StyleProperty::MaxWidth, Length::Auto()), "none");
  // 0.2f isn't exactly 0.2, so the text must be rounded and not show the float's further digits.
  EXPECT_EQ(StyleValueText::Format(StyleProperty::Opacity, 0.2f), "0.2");
  EXPECT_EQ(StyleValueText::Format(StyleProperty::Rotate, StyleAngle{-42}), "-42deg");
  EXPECT_EQ(StyleValueText::Format(StyleProperty::Display, KeywordValue(DisplayStyle::None)),
            "none");
  EXPECT_EQ(StyleValueText::Format(StyleProperty::Translate,
                                   StyleTranslate{Length::Percent(-50), Length::Pixels(0)}),
            "-50% 0px");
  // All three factors are written even where they are 1, although the parser also takes a single
  // number.
  EXPECT_EQ(StyleValueText::Format(StyleProperty::Scale, StyleScale{0.8f, 1, 1}), "0.8 1 1");
  // Colours are written with channels from 0 to 255 and an alpha from 0 to 1, whatever form they
  // were parsed from.
  EXPECT_EQ(StyleValueText::Format(StyleProperty::BackgroundColor, StyleColor{1, 1, 1, 1}),
            "rgba(255, 255, 255, 1)");
  EXPECT_EQ(StyleValueText::Format(StyleProperty::TransformOrigin,
                                   StyleOrigin{Length::Percent(0), Length::Pixels(8)}),
            "0% 8px");
}

TEST(StyleValueText, EveryPropertysInitialValueParsesAndReadsBackFromItsOwnText) {
  // Walks the property table itself, so a property added there is covered without a change to this
  // test.
  for (const StylePropertyDescriptor& row : StylePropertyInfo::All()) {
    std::string error;
    const auto initial = StyleValueText::Parse(row.property, row.initial, &error);
    ASSERT_TRUE(initial.has_value()) << row.name << ": " << error;
    const std::string text = StyleValueText::Format(row.property, *initial);
    // Compares values and not texts, since the formatted text may differ from the table's: a
    // colour given in hex would come back as rgba(). A failed second parse is an empty optional
    // and so counts as unequal.
    EXPECT_EQ(StyleValueText::Parse(row.property, text, &error), initial)
        << row.name << " reads '" << text << "' back: " << error;
  }
}
