/*
 * Sets inline style values on a bare element, renders them with DriverStyle::Inline and compares
 * the result with an expected JSON object. Both sides are parsed first, so key order and spacing
 * don't count, but a missing or extra property fails. Parsing also checks number text: 0.3f
 * widened to double would read about 0.30000001, so the output has to carry the short 0.3.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/uitree/Element.h"
#include "shell/DriverStyle.h"

namespace shell {
namespace {

using platform::Length;

TEST(DriverStyle, AnswersOnlyWhatCodeSetInTheDocumentedShapes) {
  platform::Element element("box");
  auto& style = element.Style();
  style.SetBackgroundColor({1, 0.5f, 0, 0.8f});
  style.SetOpacity(0.3f);
  style.SetRotate(-90);
  style.SetWidth(Length::Pixels(120.5f));
  style.SetHeight(Length::Percent(38));
  style.SetLeft(Length::Auto());
  style.SetScale({0.5f, 0.5f, 1});
  style.SetTranslate({Length::Pixels(12), Length::Percent(-50)});
  style.SetDisplay(platform::DisplayStyle::None);
  style.SetPaddingLeft(Length::Pixels(4));
  style.SetMarginTop(Length::Pixels(1));
  // Set and then cleared, so "margin-top" must be absent below, not present with a zero.
  style.Clear(platform::StyleProperty::MarginTop);

  EXPECT_EQ(nlohmann::json::parse(DriverStyle::Inline(element).dump()), nlohmann::json::parse(R"({
    "left": "auto",
    "width": 120.5,
    "height": "38%",
    "padding-left": 4,
    "display": "none",
    "opacity": 0.3,
    "translate": [12, "-50%"],
    "scale": [0.5, 0.5, 1],
    "rotate": -90,
    "background-color": [1, 0.5, 0, 0.8]
  })"));
}

TEST(DriverStyle, AnswersTheDrawingPropertiesInTheShapesOfTheirKinds) {
  platform::Element element("box");
  auto& style = element.Style();
  style.SetTransformOrigin({Length::Pixels(0), Length::Percent(50)});
  style.SetBorderTopColor({0, 0, 1, 1});
  style.SetVisibility(platform::Visibility::Hidden);
  style.SetBackgroundImage("icons/mic.png");
  style.SetBackgroundSize(platform::BackgroundSize::Cover);
  // For a maximum, Auto reads "none", unlike "left" above, where it reads "auto".
  style.SetMaxWidth(Length::Auto());

  EXPECT_EQ(nlohmann::json::parse(DriverStyle::Inline(element).dump()),
            nlohmann::json::parse(R"json({
    "max-width": "none",
    "transform-origin": [0, "50%"],
    "visibility": "hidden",
    "background-image": "url(\"icons/mic.png\")",
    "background-size": "cover",
    "border-top-color": [0, 0, 1, 1]
  })json"));
}

}  // namespace
}  // namespace shell
