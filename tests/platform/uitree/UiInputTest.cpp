/*
 * Drives a small document the way a user would, through UiHarness and UiInput, and checks what its
 * elements report back. The fixture puts a named text field and a named button under the root, and
 * the tests type, tap, search and describe by those names. The last test uses no fixture: it
 * registers a scene and finds its elements by name once the scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uitree/Button.h"
#include "platform/uitree/ChangeEvent.h"
#include "platform/uitree/FocusInEvent.h"
#include "platform/uitree/FocusOutEvent.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UIDocument.h"
#include "support/UiHarness.h"

using namespace platform;
using support::UiHarness;

namespace {

class UiInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document.Root().Add(field);
    document.Root().Add(button);
    field->SetName("phone");
    button->SetName("login");
  }

  // Members initialise in declaration order, and document is obtained from ui, so ui has to stay
  // first.
  UiHarness ui;
  Document& document = ui.NewDocument();
  std::shared_ptr<TextField> field = std::make_shared<TextField>();
  std::shared_ptr<Button> button = std::make_shared<Button>("登录");
};

}  // namespace

TEST_F(UiInputTest, TypeFocusesInSetsTheValueAndFocusesOut) {
  std::vector<std::string> journal;
  field->RegisterCallback<FocusInEvent>([&](FocusInEvent&) { journal.push_back("in"); });
  field->RegisterCallback<ChangeEvent<std::string>>(
      [&](ChangeEvent<std::string>& e) { journal.push_back("value " + e.NewValue()); });
  field->RegisterCallback<FocusOutEvent>([&](FocusOutEvent&) { journal.push_back("out"); });
  // One Type call is a whole visit to the field: focus, a single change event with the full text,
  // then focus out. Nothing holds the focus afterwards.
  ui.Type("phone", "13800138000");
  EXPECT_EQ(journal, (std::vector<std::string>{"in", "value 13800138000", "out"}));
  EXPECT_EQ(ui.Text("phone"), "13800138000");
  EXPECT_EQ(document.FocusedElement(), nullptr);
}

TEST_F(UiInputTest, TapByNameClicksOnlyVisibleEnabledElements) {
  int clicks = 0;
  button->OnClicked([&] { ++clicks; });
  ui.Tap("login");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.Text("login"), "登录");

  button->SetEnabled(false);
  EXPECT_EQ(UiInput::Tap(*button), UiActionResult::Disabled);
  button->SetEnabled(true);
  // Hiding the root is enough to hide the button, whose own style is untouched.
  document.Root().Style().SetDisplay(DisplayStyle::None);
  EXPECT_EQ(UiInput::Tap(*button), UiActionResult::Hidden);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.Find<Button>("login"), button.get());
  // The name exists but belongs to a Button, so a lookup with another type yields null.
  EXPECT_EQ(ui.Find<TextField>("login"), nullptr);
  EXPECT_EQ(UiInput::FindByText("登录"), nullptr);  // hidden
  document.Root().Style().Clear(StyleProperty::Display);
  EXPECT_EQ(UiInput::FindByText("登录"), button.get());
}

TEST_F(UiInputTest, DescribeListsTheTreeWithInlineStyle) {
  button->Style().SetBackgroundColor({1, 1, 1, 1});
  button->Style().SetWidth(Length::Percent(40));
  const auto rows = UiInput::Describe(document.Root());
  // The root comes first at depth 0, then the field and the button in the order they were added,
  // which puts the button in row 2.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].type, "Button");
  EXPECT_EQ(rows[2].name, "login");
  EXPECT_EQ(rows[2].depth, 1);
  EXPECT_EQ(rows[2].text, "登录");
  // Rows list the inline properties in an order of their own: width precedes the colour although
  // it was set second. The colour channels, held as 0 to 1, are printed as 0 to 255.
  EXPECT_EQ(rows[2].inlineStyle,
            (std::vector<std::pair<std::string, std::string>>{
                {"width", "40%"}, {"background-color", "rgba(255, 255, 255, 1)"}}));
}

TEST(UiHarnessScene, LoadsARegisteredSceneAndActsOnItsDocumentByName) {
  UiHarness ui;
  int clicks = 0;
  // The lambda builds the scene when it is loaded, and it holds clicks by reference, so clicks
  // must outlive the scene.
  ui.Loop().Scenes().Register("Menu", [&](Scene& scene) {
    auto& page = scene.CreateObject("page").AddComponent<UIDocument>();
    auto start = page.RootElement().Add(std::make_shared<Button>("开始"));
    start->SetName("start");
    start->OnClicked([&] { ++clicks; });
  });
  ui.LoadScene("Menu");
  auto* page = ui.Loop().Scenes().Find("page")->GetComponent<UIDocument>();
  ASSERT_NE(page, nullptr);
  ui.Tap("start");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.Text("start"), "开始");
}
