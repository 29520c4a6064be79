/*
 * Drives a small element tree with synthetic pointer input, focus and enablement, and after each
 * step checks the pseudo states an element reports, the style the sheet resolves from them, or
 * both. The fixture builds a fresh document, sheet and tree for each of its tests, and aims the
 * pointer at an element's laid-out centre, so the tests lean on layout as well as on state. Steps
 * within a test must stay in order, because pointer position, press and focus carry over from one
 * to the next. The last test works on real screen files instead and compares a control's look
 * before, during and after a press.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/uitree/Button.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/PointerDownEvent.h"
#include "platform/uitree/StyleSheet.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"
#include "support/UiHarness.h"

using namespace platform;

namespace {

// Style colours are compared exactly, so the greys are written as the division of the hex channel,
// 0xee / 255 = 238 / 255, and not as a rounded decimal.
constexpr StyleColor kWhite{1, 1, 1, 1};
constexpr StyleColor kHoverGrey{0xee / 255.0f, 0xee / 255.0f, 0xee / 255.0f, 1};
constexpr StyleColor kPressedGrey{0xcc / 255.0f, 0xcc / 255.0f, 0xcc / 255.0f, 1};
constexpr StyleColor kRed{1, 0, 0, 1};
constexpr StyleColor kGreen{0, 1, 0, 1};
constexpr StyleColor kBlue{0, 0, 1, 1};

using Names = std::vector<std::string_view>;

// root > row(.row: first, second, caption) , field, toggle
class PseudoStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Button:hover and Button:active have equal specificity, so the later :active rule wins while
    // both states hold; swapping them would break the pressed grey. The disabled rule sets the
    // text colour instead, which keeps it apart from the background checks.
    document.AddStyleSheet(StyleSheet::Parse(R"(
      .row { flex-direction: row; height: 40px; }
      Button { width: 100px; background-color: #ffffff; }
      Button:hover { background-color: #eeeeee; }
      Button:active { background-color: #cccccc; }
      Button:disabled { color: #0000ff; }
      .row:hover Label { color: #ff0000; }
      TextField { height: 30px; }
      TextField:focus { border-color: #0000ff; }
      Toggle:checked { color: #00ff00; }
    )",
                                             "states.css"));
    row->AddClass("row");
    document.Root().Add(row);
    row->Add(first);
    row->Add(second);
    row->Add(caption);
    document.Root().Add(field);
    document.Root().Add(toggle);
  }

  // The document position of the centre of `element`.
  std::pair<float, float> Centre(Element& element) {
    // The centre comes from the laid-out box, so it is only right for an element that is in the
    // document.
    const UiRect box = element.WorldBound();
    return {box.x + box.width / 2, box.y + box.height / 2};
  }
  void MoveTo(Element& element) {
    const auto [x, y] = Centre(element);
    UiInput::PointerMove(document, x, y);
  }
  // The lists are compared in order, so an expected list must follow the order Names() yields,
  // such as hover, active, focus, checked.
  static Names States(const Element& element) { return element.GetPseudoStates().Names(); }

  support::UiHarness ui;
  // Members initialise in declaration order, so `ui` has to stand above the document it creates.
  Document& document = ui.NewDocument();
  std::shared_ptr<Element> row = std::make_shared<Element>();
  std::shared_ptr<Button> first = std::make_shared<Button>("一");
  std::shared_ptr<Button> second = std::make_shared<Button>("二");
  std::shared_ptr<Label> caption = std::make_shared<Label>("caption");
  std::shared_ptr<TextField> field = std::make_shared<TextField>();
  std::shared_ptr<Toggle> toggle = std::make_shared<Toggle>("同意");
};

}  // namespace

TEST_F(PseudoStateTest, PointerHoversAndPressesTheElementUnderItAndItsAncestors) {
  MoveTo(*first);
  EXPECT_EQ(States(*first), Names{"hover"});
  EXPECT_EQ(States(*row), Names{"hover"});
  EXPECT_EQ(States(document.Root()), Names{"hover"});
  EXPECT_EQ(States(*second), Names{});
  EXPECT_EQ(first->ResolvedStyle().backgroundColor, kHoverGrey);

  const auto [x, y] = Centre(*first);
  UiInput::PointerDown(document, x, y);
  // Hover and active climb to the ancestors, but focus stays with the pressed button: the row gets
  // the first two and no focus.
  EXPECT_EQ(States(*first), (Names{"hover", "active", "focus"}));
  EXPECT_EQ(States(*row), (Names{"hover", "active"}));
  EXPECT_EQ(first->ResolvedStyle().backgroundColor, kPressedGrey);

  // Dragged off before release: still pressed, no longer hovered; the new one is hovered only.
  MoveTo(*second);
  EXPECT_EQ(States(*first), (Names{"active", "focus"}));
  EXPECT_EQ(States(*second), Names{"hover"});
  EXPECT_EQ(first->ResolvedStyle().backgroundColor, kPressedGrey);
  EXPECT_EQ(second->ResolvedStyle().backgroundColor, kHoverGrey);

  const auto [x2, y2] = Centre(*second);
  UiInput::PointerUp(document, x2, y2);
  // The release lands on the second button, yet it is the first that loses active. Focus stays
  // where the press put it, and the row keeps its hover because the pointer is still over one of
  // its children.
  EXPECT_EQ(States(*first), Names{"focus"});
  EXPECT_EQ(States(*row), Names{"hover"});
  EXPECT_EQ(first->ResolvedStyle().backgroundColor, kWhite);

  UiInput::PointerLeave(document);
  EXPECT_EQ(States(*second), Names{});
  EXPECT_EQ(States(document.Root()), Names{});
  EXPECT_EQ(second->ResolvedStyle().backgroundColor, kWhite);
}

TEST_F(PseudoStateTest, AStateAskedOfAnAncestorRestylesItsDescendants) {
  EXPECT_EQ(caption->ResolvedStyle().color, StyleColor::Black());
  // The caption is never under the pointer. It turns red because the row is hovered through the
  // button, and turns black again once the pointer is on the field, which lies outside the row.
  MoveTo(*first);
  EXPECT_EQ(caption->ResolvedStyle().color, kRed);
  MoveTo(*field);
  EXPECT_EQ(caption->ResolvedStyle().color, StyleColor::Black());
}

TEST_F(PseudoStateTest, FocusCheckedAndDisabledFollowTheirControls) {
  field->Focus();
  EXPECT_EQ(States(*field), Names{"focus"});
  EXPECT_EQ(field->ResolvedStyle().borderColor[kTop], kBlue);
  field->Blur();
  EXPECT_EQ(States(*field), Names{});
  EXPECT_EQ(field->ResolvedStyle().borderColor[kTop], StyleColor::Black());

  UiInput::Tap(*toggle);
  EXPECT_EQ(States(*toggle), (Names{"focus", "checked"}));
  EXPECT_EQ(toggle->ResolvedStyle().color, kGreen);
  // Setting the value silently must still clear the checked state; otherwise the toggle would stay
  // green with its value false.
  toggle->SetValueWithoutNotify(false);
  EXPECT_EQ(toggle->ResolvedStyle().color, StyleColor::Black());

  // Disabling the row disables its buttons, which take neither hover nor a press.
  row->SetEnabled(false);
  EXPECT_EQ(States(*first), Names{"disabled"});
  EXPECT_EQ(first->ResolvedStyle().color, kBlue);
  // The button and the row are both disabled here, so the root is the only one of the three that
  // can take the hover.
  MoveTo(*first);
  const auto [x, y] = Centre(*first);
  UiInput::PointerDown(document, x, y);
  EXPECT_EQ(States(*first), Names{"disabled"});
  EXPECT_EQ(States(*row), Names{"disabled"});
  EXPECT_EQ(States(document.Root()), Names{"hover"});
  UiInput::PointerUp(document, x, y);
  row->SetEnabled(true);
  EXPECT_EQ(first->ResolvedStyle().color, StyleColor::Black());
}

TEST_F(PseudoStateTest, SiblingsInDifferentStatesDoNotShareAStyle) {
  // Both buttons match the same rules apart from :hover, so a style reused from one for the other
  // would paint them alike. The class added next matches no rule in the sheet and serves only to
  // force the restyle.
  MoveTo(*second);
  // A class on the row restyles both buttons in one pass; only the hovered one looks hovered.
  row->AddClass("wide");
  EXPECT_EQ(first->ResolvedStyle().backgroundColor, kWhite);
  EXPECT_EQ(second->ResolvedStyle().backgroundColor, kHoverGrey);
}

TEST_F(PseudoStateTest, AnElementThatLeavesTheDocumentLeavesItsStatesBehind) {
  MoveTo(*first);
  const auto [x, y] = Centre(*first);
  UiInput::PointerDown(document, x, y);
  // The button leaves while it is hovered, pressed and focused. Its states have to go at once,
  // without waiting for another pointer event.
  first->RemoveFromHierarchy();
  EXPECT_EQ(States(*first), Names{});
  // The release arrives after the pressed button has gone, and must still clear active from the
  // row it was pressed in.
  UiInput::PointerUp(document, x, y);
  EXPECT_EQ(States(*row), Names{"hover"});
  row->Add(first);
  EXPECT_EQ(first->ResolvedStyle().backgroundColor, kWhite);
}

TEST_F(PseudoStateTest, ATapPressesForItsDurationAndLeavesNoHover) {
  Names during;
  // Records the states as the pointer-down callback sees them: the press is already active, but
  // focus is not there yet and a tap brings no hover.
  first->RegisterCallback<PointerDownEvent>([&](PointerDownEvent&) { during = States(*first); });
  EXPECT_EQ(UiInput::Tap(*first), UiActionResult::Done);
  EXPECT_EQ(during, Names{"active"});
  EXPECT_EQ(States(*first), Names{"focus"});

  EXPECT_EQ(UiInput::Hover(*second), UiActionResult::Done);
  // Describe lists the row itself first and then its children in tree order, so index 0 is the
  // row, 1 and 2 are the buttons and 3 is the caption, four in all.
  const auto rows = UiInput::Describe(*row);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].pseudo, (std::vector<std::string>{"hover"}));
  EXPECT_EQ(rows[1].pseudo, (std::vector<std::string>{"focus"}));
  EXPECT_EQ(rows[3].pseudo, (std::vector<std::string>{}));
  EXPECT_EQ(rows[2].pseudo, (std::vector<std::string>{"hover"}));
}

TEST(AccountScreens, ButtonsAndLinksLookPressedWhileThePointerIsDown) {
  struct Case {
    const char* file;
    const char* name;
    bool accentInline;  // as the login screen sets it once a phone number is typed
  };
  // One login button appears twice. An inline background outranks the sheet, so in the second case
  // a pressed background rule can't show and the press has to change the text colour or the
  // opacity.
  const Case cases[] = {
      {"assets/ui/login.xml", "vlnLoginCodeBtn", false},
      {"assets/ui/login.xml", "vlnLoginBtn", false},
      {"assets/ui/login.xml", "vlnLoginBtn", true},
      {"assets/ui/login.xml", "privacyLink", false},
      {"assets/ui/register.xml", "registerButton", false},
      {"assets/ui/feedback.xml", "submitButton", false},
      {"assets/ui/feedback.xml", "backIcon", false},
      {"assets/ui/setting.xml", "exitLogin", false},
  };
  support::UiHarness ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.name);
    Document& document = ui.LoadDocument(c.file);
    Element* element = document.Root().Find(c.name);
    ASSERT_NE(element, nullptr);
    if (c.accentInline) {
      element->Style().SetBackgroundColor({0.98f, 0.796f, 0.522f, 1});
    }
    const auto look = [&] {
      // Copies the three values into a tuple, so an earlier look stays as it was when the style
      // changes later. A difference in one of them is enough to count as a pressed look.
      const ComputedStyle& s = element->ResolvedStyle();
      return std::tuple(s.backgroundColor, s.color, s.opacity);
    };
    const auto before = look();
    // The box is read once, before the press, so that press and release hit the same point even if
    // the pressed style were to alter the layout.
    const UiRect box = element->WorldBound();
    UiInput::PointerDown(document, box.x + box.width / 2, box.y + box.height / 2);
    EXPECT_NE(look(), before);
    UiInput::PointerUp(document, box.x + box.width / 2, box.y + box.height / 2);
    // A press can leave focus behind, so this also requires that a focused control looks the same
    // as a resting one in these three properties.
    EXPECT_EQ(look(), before);
  }
}
