/*
 * Turns the fields of a waiting command into a predicate that can be tested again after each
 * frame. FromFields checks the whole command first and then builds one closure, which Holds runs.
 * The closures copy the strings they need but keep the runtime by reference, so the runtime must
 * outlive the condition.
 */
#include "shell/DriverCondition.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "app/SceneTransitionManager.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/UiInput.h"
#include "shell/AppRuntime.h"
#include "shell/DriverError.h"
#include "shell/DriverFields.h"
#include "ui/ToastUIToolkit.h"

namespace shell {

namespace {

// The names counted in FromFields. "since" and "equals" are left out because they only refine a
// condition.
constexpr std::string_view kConditions[] = {"scene", "toast", "log", "visible", "text", "idle"};

}  // namespace

bool DriverCondition::SceneTransitioning() {
  // Read anew on each call; without a manager no transition can be running.
  const auto* transition = app::SceneTransitionManager::_instance;
  return transition != nullptr && transition->isTransitioning;
}

bool DriverCondition::SceneSettled(AppRuntime& runtime, const std::string& scene) {
  return runtime.Loop().Scenes().ActiveScene().Name() == scene && !SceneTransitioning();
}

bool DriverCondition::ToastAlive(const std::string& text) {
  if (app::ToastUIToolkit::Instance == nullptr) {
    return false;
  }
  const auto texts = app::ToastUIToolkit::Instance->AliveTexts();
  // The whole text must match, unlike the log condition, which looks for a part of a line.
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

DriverCondition DriverCondition::FromFields(const DriverFields& fields, AppRuntime& runtime) {
  const auto named = std::count_if(std::begin(kConditions), std::end(kConditions),
                                   [&](std::string_view name) { return fields.Has(name); });
  // A command with "text" and "equals" counts as 1 and passes; one with "scene" and "toast" counts
  // as 2 and is refused, as is one with none.
  if (named != 1) {
    throw DriverError(
        "until needs exactly one condition: scene, toast, log, visible, text (with equals) or "
        "idle");
  }
  if (fields.Has("since") && !fields.Has("log")) {
    throw DriverError("\"since\" goes with the log condition");
  }
  if (fields.Has("equals") && !fields.Has("text")) {
    throw DriverError("\"equals\" goes with the text condition");
  }
  if (fields.Has("scene")) {
    // The captures read their fields while the closure is built, so a value of the wrong type is
    // refused here and not in the middle of a wait.
    return DriverCondition(
        [&runtime, scene = fields.String("scene")] { return SceneSettled(runtime, scene); });
  }
  if (fields.Has("toast")) {
    return DriverCondition([text = fields.String("toast")] { return ToastAlive(text); });
  }
  if (fields.Has("log")) {
    // The lower bound of 0 keeps the cast to unsigned from wrapping a negative number.
    const auto since =
        static_cast<uint64_t>(fields.Integer("since", 0, 0, std::numeric_limits<int64_t>::max()));
    return DriverCondition([&runtime, text = fields.String("log"), since] {
      // Without "since", or with 0, the sink's own search is used.
      if (since == 0) {
        return runtime.Logs().Contains(text);
      }
      for (const auto& record : runtime.Logs().RecordsSince(since)) {
        if (record.text.find(text) != std::string::npos) {
          return true;
        }
      }
      return false;
    });
  }
  if (fields.Has("visible")) {
    return DriverCondition([name = fields.String("visible")] {
      // Looked up by name at each test, because the element may appear or be replaced between
      // frames. A missing element means "not yet" and is no error.
      platform::Element* element = platform::UiInput::Find(name);
      return element != nullptr && element->VisibleInHierarchy();
    });
  }
  if (fields.Has("text")) {
    // "equals" is required here, as String refuses a missing field. The element's visibility is
    // not tested.
    return DriverCondition([name = fields.String("text"), equals = fields.String("equals")] {
      const platform::Element* element = platform::UiInput::Find(name);
      return element != nullptr && platform::UiInput::Text(*element) == equals;
    });
  }
  // Only "idle" is left at this point. False is refused, since there is no condition for waiting
  // until the app is busy.
  if (!fields.Boolean("idle")) {
    throw DriverError("\"idle\" must be true");
  }
  return DriverCondition([&runtime] { return runtime.Idle(); });
}

}  // namespace shell
