/*
 * Brings elements into hover, active, checked, focus and disabled states, then checks the "pseudo"
 * lists in the JSON that DriverTree::Describe gives. The states are all set up before one
 * description of the whole tree; afterwards the pointer is released and the pressed button is
 * described alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/uitree/Button.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"
#include "shell/DriverTree.h"
#include "support/UiHarness.h"

namespace shell {
namespace {

using Json = nlohmann::json;

TEST(DriverTree, ListsThePseudoStatesAnElementIsInAndLeavesThemOutWhenNone) {
  support::UiHarness ui;
  platform::Document& document = ui.NewDocument();
  auto pressed = document.Root().Add(std::make_shared<platform::Button>("按住"));
  auto toggle = document.Root().Add(std::make_shared<platform::Toggle>("同意", true));
  auto field = document.Root().Add(std::make_shared<platform::TextField>());
  auto panel = document.Root().Add(std::make_shared<platform::Element>("panel"));
  auto plain = panel->Add(std::make_shared<platform::Button>("不能点"));
  field->SetName("field");
  pressed->Style().SetHeight(platform::Length::Pixels(40));
  // Read after the height is set; the pointer goes one point inside this corner to hit the button.
  const platform::UiRect box = pressed->WorldBound();
  platform::UiInput::PointerMove(document, box.x + 1, box.y + 1);
  platform::UiInput::PointerDown(document, box.x + 1, box.y + 1);
  field->Focus();
  panel->SetEnabled(false);

  const Json tree = Json::parse(DriverTree::Describe(document.Root()).dump());
  // The root is in both states because the pressed button is its descendant.
  EXPECT_EQ(tree["pseudo"], Json::parse(R"(["hover", "active"])"));
  const Json& children = tree["children"];
  EXPECT_EQ(children[0]["pseudo"], Json::parse(R"(["hover", "active"])"));
  EXPECT_EQ(children[1]["pseudo"], Json::parse(R"(["checked"])"));
  EXPECT_EQ(children[2]["pseudo"], Json::parse(R"(["focus"])"));
  EXPECT_EQ(children[3]["pseudo"], Json::parse(R"(["disabled"])"));
  // This button was never disabled itself: the state comes down from its panel.
  EXPECT_EQ(children[3]["children"][0]["pseudo"], Json::parse(R"(["disabled"])"));

  // Up ends "active" and leave ends "hover"; with both gone the key is left out, not written as an
  // empty array.
  platform::UiInput::PointerUp(document, box.x + 1, box.y + 1);
  platform::UiInput::PointerLeave(document);
  const Json after = Json::parse(DriverTree::Describe(*pressed).dump());
  EXPECT_FALSE(after.contains("pseudo")) << after.dump();
}

}  // namespace
}  // namespace shell
