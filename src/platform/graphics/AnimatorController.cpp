/*
 * Turns the JSON text of a state machine into a read-only controller, or into null with an error
 * logged. LoadFile reads the bytes and hands them to Parse, which resolves the names used by
 * transitions and conditions to indices as it goes. The helpers report bad input by throwing, and
 * the single catch in Parse turns that into the null result.
 */
#include "platform/graphics/AnimatorController.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Marked noreturn so that ParseMode may end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

AnimatorController::ConditionMode ParseMode(const std::string& mode) {
  if (mode == "equals") {
    return AnimatorController::ConditionMode::Equals;
  }
  if (mode == "notEqual") {
    return AnimatorController::ConditionMode::NotEqual;
  }
  if (mode == "greater") {
    return AnimatorController::ConditionMode::Greater;
  }
  if (mode == "less") {
    return AnimatorController::ConditionMode::Less;
  }
  Fail("unknown condition mode '" + mode + "'");
}

// Unlike FindState, an unknown name is an error here, so no -1 gets stored as a state index.
int StateIndex(const AnimatorController::Layer& layer, const std::string& name) {
  const int index = layer.FindState(name);
  if (index < 0) {
    Fail("layer '" + layer.name + "' has no state '" + name + "'");
  }
  return index;
}

}  // namespace

// With duplicate names the first state wins; the later one stays reachable by index only.
int AnimatorController::Layer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Order matters: parameters are read before layers, and a layer's states before its default state
// and transitions, because each later part looks up indices in the earlier one.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view json,
                                                                    std::string_view source) {
  try {
    const Json root = Json::parse(json);
    auto controller = std::make_shared<AnimatorController>();
    for (const Json& p : root.value("parameters", Json::array())) {
      controller->parameters.push_back({p.at("name").get<std::string>(), p.value("default", 0)});
    }
    for (const Json& l : root.at("layers")) {
      Layer layer;
      layer.name = l.value("name", std::string());
      for (const Json& s : l.at("states")) {
        State state;
        state.name = s.at("name").get<std::string>();
        state.length = s.value("length", 1.0f);
        // Written as a negated comparison so that NaN is refused along with zero and negatives;
        // the length serves as a divisor for normalized time.
        if (!(state.length > 0)) {
          Fail("state '" + state.name + "' needs a positive length");
        }
        layer.states.push_back(std::move(state));
      }
      if (layer.states.empty()) {
        Fail("layer '" + layer.name + "' has no states");
      }
      // Without the key the first state is the default, which exists because an empty layer was
      // refused above.
      layer.defaultState =
          l.contains("defaultState") ? StateIndex(layer, l["defaultState"].get<std::string>()) : 0;
      for (const Json& t : l.value("transitions", Json::array())) {
        Transition transition;
        transition.from = StateIndex(layer, t.at("from").get<std::string>());
        transition.to = StateIndex(layer, t.at("to").get<std::string>());
        transition.duration = t.value("duration", 0.0f);
        for (const Json& c : t.value("conditions", Json::array())) {
          const std::string parameter = c.at("parameter").get<std::string>();
          Condition condition;
          condition.parameter = controller->FindParameter(parameter);
          if (condition.parameter < 0) {
            Fail("no parameter '" + parameter + "'");
          }
          condition.mode = ParseMode(c.value("mode", std::string("equals")));
          condition.value = c.at("value").get<int>();
          transition.conditions.push_back(condition);
        }
        // Each transition is filed under the state it leaves, so those sharing a state keep their
        // order from the asset.
        layer.states[transition.from].transitions.push_back(std::move(transition));
      }
      controller->layers.push_back(std::move(layer));
    }
    return controller;
  } catch (const std::exception& e) {
    // JSON syntax errors, missing keys, wrong types and Fail all end here; the half-built
    // controller is dropped.
    Log::Error("Animator controller {0} is invalid: {1}", source, e.what());
    return nullptr;
  }
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(
    const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Animator controller {0} could not be read", path.string());
    return nullptr;
  }
  // An empty file gives empty text, which Parse rejects as invalid JSON.
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path.string());
}

}  // namespace platform
