/*
 * Drives a document with simulated pointer, key and text input and checks which elements are hit,
 * which callbacks run and in what order. The fixture builds a fixed chain of nested elements, and
 * callbacks append to a shared journal, so comparing the journal checks order and content at once.
 * No frame loop is stepped here: bounds and picks have to reflect the latest style change as soon
 * as they are asked for. Pointer tests therefore read WorldBound after building the tree and aim
 * one pixel inside the corner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uitree/Button.h"
#include "platform/uitree/ChangeEvent.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/FocusInEvent.h"
#include "platform/uitree/FocusOutEvent.h"
#include "platform/uitree/KeyDownEvent.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"
#include "platform/uitree/UiInput.h"

using namespace platform;

namespace {

using Journal = std::vector<std::string>;

// Short tokens keep the expected journals readable. An unexpected phase becomes "?", so it shows
// up as a journal mismatch.
std::string PhaseName(PropagationPhase phase) {
  switch (phase) {
    case PropagationPhase::TrickleDown:
      return "down";
    case PropagationPhase::AtTarget:
      return "at";
    case PropagationPhase::BubbleUp:
      return "up";
    default:
      return "?";
  }
}

// root > outer(#outer) > inner(#inner) > button(#button)
class EventDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outer->SetName("outer");
    inner->SetName("inner");
    button->SetName("button");
    document.Root().Add(outer);
    outer->Add(inner);
    inner->Add(button);
    // A fixed height gives the button a known area for the pointer to hit.
    button->Style().SetHeight(Length::Pixels(40));
  }

  template <class E>
  void Record(Element& element, TrickleDown phase, bool stop = false) {
    // The phase argument selects when the callback is registered to run, while the entry logs the
    // phase the event reports; at the target these can differ. The element is captured by
    // reference, so it has to outlive the callback. Stopping comes after the journal entry, so the
    // callback that stops the event is still recorded.
    element.RegisterCallback<E>(
        [this, &element, stop](E& e) {
          journal.push_back(element.Name() + " " + PhaseName(e.Phase()) + " target=" +
                            e.Target()->Name() + " current=" + e.CurrentTarget()->Name());
          if (stop) {
            e.StopPropagation();
          }
        },
        phase);
  }

  Document document;
  std::shared_ptr<Element> outer = std::make_shared<Element>();
  std::shared_ptr<Element> inner = std::make_shared<Element>();
  std::shared_ptr<Button> button = std::make_shared<Button>("OK");
  Journal journal;
};

}  // namespace

TEST_F(EventDispatchTest, ClickTricklesDownFromTheRootThenBubblesBackUp) {
  Record<ClickEvent>(*outer, TrickleDown::TrickleDown);
  Record<ClickEvent>(*outer, TrickleDown::NoTrickleDown);
  Record<ClickEvent>(*inner, TrickleDown::NoTrickleDown);
  // Both registrations on the button report "at", whichever phase they asked for, because the
  // event has reached its target. On outer the two registrations give two separate entries, one on
  // the way down and one on the way up.
  Record<ClickEvent>(*button, TrickleDown::NoTrickleDown);
  Record<ClickEvent>(*button, TrickleDown::TrickleDown);
  document.TapElement(*button);
  EXPECT_EQ(journal, (Journal{
                         "outer down target=button current=outer",
                         "button at target=button current=button",
                         "button at target=button current=button",
                         "inner up target=button current=inner",
                         "outer up target=button current=outer",
                     }));
}

TEST_F(EventDispatchTest, StopPropagationKeepsTheEventFromElementsFurtherUp) {
  int buttonClicks = 0;
  button->OnClicked([&] { ++buttonClicks; });
  // The button is the target and is served before the event bubbles to inner, so its click handler
  // still counts 1 despite the stop.
  Record<ClickEvent>(*inner, TrickleDown::NoTrickleDown, /*stop=*/true);
  Record<ClickEvent>(*inner, TrickleDown::NoTrickleDown);
  Record<ClickEvent>(*outer, TrickleDown::NoTrickleDown);
  document.TapElement(*button);
  EXPECT_EQ(buttonClicks, 1);
  // The rest of inner's own callbacks still run; outer's don't.
  EXPECT_EQ(journal, (Journal{"inner up target=button current=inner",
                              "inner up target=button current=inner"}));
}

TEST_F(EventDispatchTest, ClickNeedsPointerDownAndUpOnTheSameElement) {
  auto other = std::make_shared<Element>("other");
  other->Style().SetHeight(Length::Pixels(40));
  document.Root().Add(other);
  int clicks = 0;
  button->OnClicked([&] { ++clicks; });
  const UiRect b = button->WorldBound();
  const UiRect o = other->WorldBound();
  // Press on the button, release on the other element: no click. The full tap afterwards brings
  // the count to exactly 1, so the broken gesture neither counts late nor blocks the next one.
  document.PointerDown(b.x + 1, b.y + 1);
  document.PointerUp(o.x + 1, o.y + 1);
  EXPECT_EQ(clicks, 0);
  document.Tap(b.x + 1, b.y + 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventDispatchTest, DisabledButtonGetsNoClicksAndNeitherDoItsAncestors) {
  int clicks = 0;
  button->OnClicked([&] { ++clicks; });
  Record<ClickEvent>(*outer, TrickleDown::NoTrickleDown);
  // Disabling suppresses the click as a whole rather than just skipping the button's handler:
  // outer, which would see it while bubbling, records nothing. The final count of 1 comes from the
  // tap after enabling again.
  button->SetEnabled(false);
  document.TapElement(*button);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(journal.empty());
  button->SetEnabled(true);
  document.TapElement(*button);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventDispatchTest, PickFindsTheTopmostDisplayedElementAndSkipsIgnoredOnes) {
  // A full-screen overlay over everything, appended last.
  auto overlay = std::make_shared<Element>("overlay");
  overlay->Style().SetPosition(PositionType::Absolute);
  overlay->Style().SetLeft(Length::Pixels(0));
  overlay->Style().SetTop(Length::Pixels(0));
  overlay->Style().SetWidth(Length::Percent(100));
  overlay->Style().SetHeight(Length::Percent(100));
  overlay->Style().SetOpacity(0);
  document.Root().Add(overlay);
  const UiRect b = button->WorldBound();
  EXPECT_EQ(document.Pick(b.x + 1, b.y + 1), overlay.get());  // opacity doesn't matter
  overlay->SetPickingMode(PickingMode::Ignore);
  EXPECT_EQ(document.Pick(b.x + 1, b.y + 1), button.get());
  // Picking is switched back on first, so that only the display setting can explain why the
  // overlay is skipped next.
  overlay->SetPickingMode(PickingMode::Position);
  overlay->Style().SetDisplay(DisplayStyle::None);
  EXPECT_EQ(document.Pick(b.x + 1, b.y + 1), button.get());
}

TEST_F(EventDispatchTest, PickHonoursTranslateAndScale) {
  // A 100x100 box at (50%, 50%) pulled back by half its size, as a centred dialog is.
  auto box = std::make_shared<Element>("box");
  box->Style().SetPosition(PositionType::Absolute);
  box->Style().SetLeft(Length::Percent(50));
  box->Style().SetTop(Length::Percent(50));
  box->Style().SetWidth(Length::Pixels(100));
  box->Style().SetHeight(Length::Pixels(100));
  box->Style().SetTranslate({Length::Percent(-50), Length::Percent(-50)});
  document.Root().Add(box);
  const float cx = Document::kDefaultWidth / 2;
  const float cy = Document::kDefaultHeight / 2;
  // The translate shifts the box by -50 px on both axes, so it spans cx - 50 to cx + 50. Without
  // it the box would span cx to cx + 100, and both of these checks would come out the other way.
  EXPECT_EQ(document.Pick(cx - 45, cy - 45), box.get());
  EXPECT_NE(document.Pick(cx + 55, cy + 55), box.get());
  // Half scale about the box's centre leaves cx - 25 to cx + 25: an offset of -45 now misses and
  // -20 still hits.
  box->Style().SetScale({0.5f, 0.5f, 1});
  EXPECT_NE(document.Pick(cx - 45, cy - 45), box.get());
  EXPECT_EQ(document.Pick(cx - 20, cy - 20), box.get());
}

TEST_F(EventDispatchTest, ScaleKeepsTheTransformOriginInPlace) {
  auto box = std::make_shared<Element>("box");
  box->Style().SetPosition(PositionType::Absolute);
  box->Style().SetLeft(Length::Pixels(100));
  box->Style().SetTop(Length::Pixels(100));
  box->Style().SetWidth(Length::Pixels(100));
  box->Style().SetHeight(Length::Pixels(60));
  box->Style().SetScale({0.5f, 0.5f, 1});
  document.Root().Add(box);
  // The default origin is the centre, here (150, 130). Half size is 50x30, so the corner lies at
  // 150 - 25 = 125 and 130 - 15 = 115.
  EXPECT_EQ(box->WorldBound(), (UiRect{125, 115, 50, 30}));
  box->Style().SetTransformOrigin({Length::Percent(0), Length::Pixels(60)});
  // The origin is now the bottom left corner, at (100, 160). That point stays put and the box
  // rises 30 px from it, so its top is at 130.
  EXPECT_EQ(box->WorldBound(), (UiRect{100, 130, 50, 30}));
  EXPECT_EQ(document.Pick(105, 155), box.get());
  // Inside the unscaled layout box but above the scaled one, so picking has to use the transformed
  // shape.
  EXPECT_NE(document.Pick(105, 105), box.get());
}

TEST_F(EventDispatchTest, HiddenElementsTakeNoPointerButTheirVisibleChildrenDo) {
  // The button inherits the hidden state from inner, so the pick falls through both to outer.
  // Setting the button visible overrides the inherited value while inner itself stays hidden.
  inner->Style().SetVisibility(Visibility::Hidden);
  const UiRect b = button->WorldBound();
  EXPECT_EQ(document.Pick(b.x + 1, b.y + 1), outer.get());
  EXPECT_EQ(UiInput::Tap(*button), UiActionResult::Hidden);
  button->Style().SetVisibility(Visibility::Visible);
  EXPECT_EQ(document.Pick(b.x + 1, b.y + 1), button.get());
  EXPECT_EQ(UiInput::Tap(*button), UiActionResult::Done);
}

TEST_F(EventDispatchTest, FocusOutOfTheOldElementComesBeforeFocusInOfTheNew) {
  auto first = std::make_shared<TextField>();
  auto second = std::make_shared<TextField>();
  first->SetName("first");
  second->SetName("second");
  document.Root().Add(first);
  document.Root().Add(second);
  for (Element* e : {static_cast<Element*>(first.get()), static_cast<Element*>(second.get())}) {
    e->RegisterCallback<FocusInEvent>([this, e](FocusInEvent& f) {
      // IsFocused is read inside the callback to show that the new element already holds the focus
      // when FocusIn arrives. A null related target, as when nothing had focus before, is written
      // as "-".
      journal.push_back("in " + e->Name() + " from " +
                        (f.RelatedTarget() ? f.RelatedTarget()->Name() : "-") +
                        " focused=" + (e->IsFocused() ? "yes" : "no"));
    });
    e->RegisterCallback<FocusOutEvent>([this, e](FocusOutEvent& f) {
      journal.push_back("out " + e->Name() + " to " +
                        (f.RelatedTarget() ? f.RelatedTarget()->Name() : "-"));
    });
  }
  first->Focus();
  second->Focus();
  document.TapElement(document.Root());  // nothing focusable there: focus goes away
  EXPECT_EQ(document.FocusedElement(), nullptr);
  EXPECT_EQ(journal, (Journal{"in first from - focused=yes", "out first to second",
                              "in second from first focused=yes", "out second to -"}));
}

TEST_F(EventDispatchTest, ValueChangesNotifyFromCodeAndTypingButNotWithoutNotify) {
  auto field = std::make_shared<TextField>();
  auto toggle = std::make_shared<Toggle>("agree");
  document.Root().Add(field);
  document.Root().Add(toggle);
  field->RegisterCallback<ChangeEvent<std::string>>([this](ChangeEvent<std::string>& e) {
    journal.push_back("text " + e.PreviousValue() + "->" + e.NewValue());
  });
  toggle->RegisterCallback<ChangeEvent<bool>>([this](ChangeEvent<bool>& e) {
    journal.push_back(std::string("toggle ") + (e.PreviousValue() ? "on" : "off") + "->" +
                      (e.NewValue() ? "on" : "off"));
  });
  field->SetValue("a");
  field->SetValue("a");  // the same value: no event
  // No entry is made, but the stored value does change: the next typed letter is journalled as
  // b->bc, not a->ac.
  field->SetValueWithoutNotify("b");
  field->Focus();
  document.TextInput("c");
  document.KeyDown(8);  // backspace
  // Sets the toggle on silently, so the tap flips it on->off and the SetValue after it gives
  // off->on.
  toggle->SetValueWithoutNotify(true);
  document.TapElement(*toggle);
  toggle->SetValue(true);
  EXPECT_EQ(journal,
            (Journal{"text ->a", "text b->bc", "text bc->b", "toggle on->off", "toggle off->on"}));
  EXPECT_EQ(toggle->Value(), true);
}

TEST_F(EventDispatchTest, KeyDownGoesToTheFocusedElementAndBubbles) {
  auto field = std::make_shared<TextField>("hello");
  field->SetName("field");
  inner->Add(field);
  std::vector<int> codes;
  outer->RegisterCallback<KeyDownEvent>([&](KeyDownEvent& e) {
    codes.push_back(e.KeyCode());
    // The callback sits on outer, two levels above the field, yet the target remains the focused
    // field while the event bubbles.
    EXPECT_EQ(e.Target(), field.get());
  });
  field->Focus();
  document.KeyDown(13);
  document.KeyDown(271);
  EXPECT_EQ(codes, (std::vector<int>{13, 271}));
  EXPECT_EQ(field->Value(), "hello");  // single line: Enter inserts nothing
}
