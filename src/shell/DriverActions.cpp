/*
 * Carries out a driver's commands on the running interface as a user's touches and keys would. An
 * action declares the fields it takes, finds its element by name (a tap also by shown text, the
 * keyboard action through the system keyboard), checks that it can be acted on and then acts.
 * Failures leave as a DriverError whose text tells the driver what was wrong; success returns a
 * JSON object, empty except for Toggle. Checks come before the change they guard, so a refused
 * command stops before acting.
 */
#include "shell/DriverActions.h"

#include <limits>
#include <string>

#include "app/AppServices.h"
#include "platform/graphics/Canvas.h"
#include "platform/os/Key.h"
#include "platform/os/OsServices.h"
#include "platform/uitree/Document.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/KeyDownEvent.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/Toggle.h"
#include "platform/uitree/UiInput.h"
#include "shell/DriverError.h"
#include "shell/DriverFields.h"

namespace shell {

namespace {

using platform::Element;
using platform::UiActionResult;
using platform::UiInput;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Gives a reference, so callers need no null test: an unknown name has already thrown.
Element& Named(const DriverFields& fields) {
  const std::string name = fields.String("name");
  Element* element = UiInput::Find(name);
  if (element == nullptr) {
    throw DriverError("no element named " + Quoted(name));
  }
  return *element;
}

// Turns a result other than Done into an error that names the element and the reason.
void Check(UiActionResult result, const Element& element) {
  if (result != UiActionResult::Done) {
    throw DriverError("element " + Quoted(element.Name()) + " is " +
                      std::string(UiInput::ResultText(result)));
  }
}

// While the scene-transition overlay is up, a finger lands on it and nothing below.
void RequireTouchable() {
  if (platform::Canvas::IsTouchBlocked()) {
    throw DriverError("touches are blocked by an overlay (a scene transition is running)");
  }
}

// Text is accepted for two key names alone; other values are read as a number from 0 to the
// largest int, which keeps the cast in range. A missing key gets its own message.
int KeyCode(const DriverFields& fields) {
  const auto& raw = fields.Raw();
  if (raw.contains("key") && raw["key"].is_string()) {
    const std::string name = raw["key"].get<std::string>();
    if (name == "Return") {
      return static_cast<int>(platform::Key::Return);
    }
    if (name == "KeypadEnter") {
      return static_cast<int>(platform::Key::KeypadEnter);
    }
    throw DriverError("\"key\" must be \"Return\", \"KeypadEnter\" or a key code");
  }
  if (!raw.contains("key")) {
    throw DriverError("missing field \"key\"");
  }
  return static_cast<int>(fields.Integer("key", 0, 0, std::numeric_limits<int>::max()));
}

}  // namespace

DriverActions::Json DriverActions::Tap(const DriverFields& fields) {
  fields.Allow({"name", "text"});
  // Equal answers mean both fields or neither, and both cases are refused: exactly one must say
  // what to tap.
  if (fields.Has("name") == fields.Has("text")) {
    throw DriverError("tap needs \"name\" or \"text\"");
  }
  Element* element = nullptr;
  if (fields.Has("name")) {
    element = &Named(fields);
  } else {
    const std::string text = fields.String("text");
    element = UiInput::FindByText(text);
    if (element == nullptr) {
      throw DriverError("no shown element has the text " + Quoted(text));
    }
  }
  // Asked after the lookup, so a wrong name is reported as such even while a transition runs.
  RequireTouchable();
  Check(UiInput::Tap(*element), *element);
  return Json::object();
}

DriverActions::Json DriverActions::Focus(const DriverFields& fields) {
  fields.Allow({"name"});
  Element& element = Named(fields);
  RequireTouchable();
  const UiActionResult result = UiInput::Focus(element);
  // Caught ahead of Check to give a message about focus instead of the general one.
  if (result == UiActionResult::WrongType) {
    throw DriverError("element " + Quoted(element.Name()) + " cannot take focus");
  }
  Check(result, element);
  return Json::object();
}

// An element without focus is left as it is and the command still succeeds. No touch is involved,
// so an overlay does not stop it.
DriverActions::Json DriverActions::Blur(const DriverFields& fields) {
  fields.Allow({"name"});
  Element& element = Named(fields);
  if (element.IsFocused()) {
    element.Blur();
  }
  return Json::object();
}

DriverActions::Json DriverActions::Type(const DriverFields& fields) {
  fields.Allow({"name", "text"});
  Element& element = Named(fields);
  const std::string text = fields.String("text");
  // Comes before the touch test, so that a wrong kind of element is reported whatever the
  // overlay's state.
  if (dynamic_cast<platform::TextField*>(&element) == nullptr) {
    throw DriverError("element " + Quoted(element.Name()) + " is not a text field");
  }
  RequireTouchable();
  Check(UiInput::Type(element, text), element);
  return Json::object();
}

DriverActions::Json DriverActions::Key(const DriverFields& fields) {
  fields.Allow({"name", "key"});
  Element& element = Named(fields);
  // Decoded before focus moves, so a bad key leaves the focus where it was.
  const int code = KeyCode(fields);
  // Asked for explicitly because the steps below act on the element directly, not through UiInput.
  Check(platform::UiInput::CheckActionable(element), element);
  RequireTouchable();
  // A key reaches what has focus: a person first puts focus on the field.
  if (element.Focusable() && !element.IsFocused()) {
    element.Focus();
  }
  platform::Document* document = element.GetDocument();
  // Focus is read again since the element may not have taken it. With focus, the key goes through
  // the document; without it, or with no document, the event is sent straight to the element.
  if (document != nullptr && document->FocusedElement() == &element) {
    document->KeyDown(code);
  } else {
    platform::KeyDownEvent event(code);
    element.SendEvent(event);
  }
  return Json::object();
}

// `value` is the state wanted, not a request to flip: asking for true twice taps at most once if
// the first tap took effect.
DriverActions::Json DriverActions::Toggle(const DriverFields& fields) {
  fields.Allow({"name", "value"});
  Element& element = Named(fields);
  const bool wanted = fields.Boolean("value");
  auto* toggle = dynamic_cast<platform::Toggle*>(&element);
  if (toggle == nullptr) {
    throw DriverError("element " + Quoted(element.Name()) + " is not a toggle");
  }
  // Applies even when the value already matches, so an element that cannot be acted on is an error
  // there too.
  Check(platform::UiInput::CheckActionable(element), element);
  if (toggle->Value() != wanted) {
    // Needed only for a real tap; a toggle already at the wanted value succeeds under an overlay.
    RequireTouchable();
    Check(UiInput::Tap(element), element);
  }
  // Read back after the tap, so the answer is what the toggle holds rather than what was asked.
  return Json{{"value", toggle->Value()}};
}

DriverActions::Json DriverActions::Keyboard(const DriverFields& fields) {
  fields.Allow({"status", "text"});
  const std::string status = fields.String("status");
  if (status != "done" && status != "canceled") {
    throw DriverError("\"status\" must be \"done\" or \"canceled\"");
  }
  const auto text = fields.OptionalString("text");
  const auto handle = app::AppServices::Current().Os().Keyboard().Current();
  // A handle can remain after its keyboard has closed, so both its presence and its activity are
  // tested.
  if (handle == nullptr || !handle->Active()) {
    throw DriverError("the on-screen keyboard is not open");
  }
  // Text goes in before Finish, so it is in place when the status changes. Without the field the
  // keyboard's text stays as it was, while an empty string is still set.
  if (text) {
    handle->SetText(*text);
  }
  handle->Finish(status == "done" ? platform::KeyboardHandle::Status::Done
                                  : platform::KeyboardHandle::Status::Canceled);
  return Json::object();
}

}  // namespace shell
