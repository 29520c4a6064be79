/*
 * Checks selector parsing, matching and specificity on a hand-built tree, with no document or
 * style sheet involved. The fixture nests a button and a label four levels deep, and most tests
 * walk a table of selectors, parse each one and compare the answer for the button. States are set
 * directly on the elements, so no pointer input or layout is needed.
 */
#include <gtest/gtest.h>

#include "platform/uitree/Button.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/StyleSelector.h"

using namespace platform;

namespace {

// screen(.page) > form(#login .card) > row > Button(#send .primary .wide)
//                                           > Label(.hint)
class StyleSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen->AddClass("page");
    form->SetName("login");
    form->AddClass("card");
    button->SetName("send");
    button->AddClass("primary");
    button->AddClass("wide");
    label->AddClass("hint");
    screen->Add(form);
    form->Add(row);
    row->Add(button);
    row->Add(label);
  }

  static StyleSelector Parse(const char* text) {
    std::string error;
    auto selector = StyleSelector::Parse(text, &error);
    // A failed parse is recorded without ending the test, and the fallback to "*" lets the rest of
    // the table run. The fallback is parsed on every call, since value_or evaluates its argument
    // even when it isn't used.
    EXPECT_TRUE(selector.has_value()) << text << ": " << error;
    return selector.value_or(*StyleSelector::Parse("*", &error));
  }

  std::shared_ptr<Element> screen = std::make_shared<Element>();
  std::shared_ptr<Element> form = std::make_shared<Element>();
  std::shared_ptr<Element> row = std::make_shared<Element>();
  std::shared_ptr<Button> button = std::make_shared<Button>("OK");
  std::shared_ptr<Label> label = std::make_shared<Label>("hint");
};

}  // namespace

TEST_F(StyleSelectorTest, MatchesTypeClassNameCompoundsAndCombinators) {
  struct Case {
    const char* selector;
    bool matchesButton;
  };
  // ".page > Button" fails because the form and the row lie between, while "#login > * > Button"
  // matches with the row as "*". ".hint Button" fails because the label is a sibling and not an
  // ancestor. A selector ending in "::before" parses but matches no element.
  const Case cases[] = {
      {"Button", true},
      {"Label", false},
      {"*", true},
      {".primary", true},
      {".primary.wide", true},
      {".primary.narrow", false},
      {"#send", true},
      {"Button#send.primary", true},
      {"Label#send", false},
      {".page Button", true},
      {".page > Button", false},
      {"#login > * > Button", true},
      {"#login > Button", false},
      {".card .primary", true},
      {".page .card .wide", true},
      {".hint Button", false},
      {"Button:hover", false},
      {".primary::before", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.selector).Matches(*button), c.matchesButton) << c.selector;
  }
}

TEST_F(StyleSelectorTest, PseudoClassesMatchTheStatesOfTheElementAndItsAncestors) {
  button->SetPseudoState(PseudoState::Hover, true);
  button->SetPseudoState(PseudoState::Active, true);
  form->SetPseudoState(PseudoState::Hover, true);
  // Disables the button through its ancestor; the button itself is never switched off.
  screen->SetEnabled(false);
  struct Case {
    const char* selector;
    bool matchesButton;
  };
  // ".page:hover > * > * > Button" fits the tree and fails only because the screen isn't hovered.
  // ":first-child" parses but doesn't match, even though the button is its row's first child.
  const Case cases[] = {
      {"Button:hover", true},
      {".primary:hover:active", true},
      {":active", true},
      {"Button:focus", false},
      {"Button:hover:focus", false},
      {":disabled", true},  // from an ancestor
      {"#login:hover Button", true},
      {"#login:active Button", false},
      {".page:hover > * > * > Button", false},
      {"Button:first-child", false},
      {"Button:hover::before", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.selector).Matches(*button), c.matchesButton) << c.selector;
  }
  // The label is disabled through the screen but not hovered, and a compound needs all of its
  // states.
  EXPECT_FALSE(Parse("Label:disabled:hover").Matches(*label));
}

TEST_F(StyleSelectorTest, SpecificityCountsNamesThenClassesThenTypes) {
  struct Case {
    const char* selector;
    uint32_t specificity;
  };
  // Names, classes and types each take one byte, from high to low, so ".a.b Button" with two
  // classes and one type is 0x000201. A pseudo-class counts as a class, a pseudo-element as a
  // type, and "*" adds nothing.
  const Case cases[] = {
      {"*", 0x000000},
      {"Button", 0x000001},
      {".primary", 0x000100},
      {".a.b Button", 0x000201},
      {"#send", 0x010000},
      {"#login .primary", 0x010100},
      {"Button:hover", 0x000101},
      {"Button:hover:active", 0x000201},
      {".a::before", 0x000101},
      {"#a #b .c Label", 0x020101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.selector).Specificity(), c.specificity) << c.selector;
  }
}

TEST_F(StyleSelectorTest, RejectsSyntaxOutsideTheSubset) {
  // These fail at parsing, unlike ":first-child" and "::before", which parse and match nothing.
  // They cover empty text, sibling combinators, an attribute test, a combinator with one side
  // missing or doubled, and a dot without a name.
  for (const char* text : {"", "a + b", "a ~ b", "[type=x]", "> a", "a >", ". x", "a > > b"}) {
    std::string error;
    EXPECT_FALSE(StyleSelector::Parse(text, &error).has_value()) << text;
  }
}
