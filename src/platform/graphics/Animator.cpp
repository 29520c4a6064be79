/*
 * Plays a state machine per layer, with the shared controller as read-only definition and the
 * parameter values and layer states kept here. Parameters written by SetInteger are read at the
 * next Step, where a layer without a running transition looks for one whose conditions hold.
 * CrossFade starts a transition directly, without conditions. Either way StepLayer moves the
 * clocks on and makes the next state current once the duration has passed.
 */
#include "platform/graphics/Animator.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
// The name getters return references, so the empty answer needs an object that outlives the call.
const std::string kNoName;
}  // namespace

// Restarts from the defaults: earlier parameter values, playback times and transitions are
// dropped, even when the same controller is set again. Values and layer states are stored in the
// controller's order, so one index serves both sides.
void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
  controller = std::move(value);
  parameterValues.clear();
  layers.clear();
  if (!controller) {
    return;
  }
  for (const auto& parameter : controller->Parameters()) {
    parameterValues.push_back(parameter.defaultValue);
  }
  for (const auto& layer : controller->Layers()) {
    LayerState state;
    state.current = layer.defaultState;
    layers.push_back(state);
  }
}

void Animator::SetInteger(std::string_view name, int value) {
  // Having no controller takes the same path as an unknown name: a warning and no write.
  const int index = controller ? controller->FindParameter(name) : -1;
  if (index < 0) {
    Log::Warning("Animator of {0} has no parameter {1}", GetSceneObject().Name(), name);
    return;
  }
  parameterValues[index] = value;
  ++parameterWrites;
}

int Animator::GetInteger(std::string_view name) const {
  const int index = controller ? controller->FindParameter(name) : -1;
  if (index < 0) {
    Log::Warning("Animator of {0} has no parameter {1}", GetSceneObject().Name(), name);
    return 0;
  }
  return parameterValues[index];
}

// A negative layer searches from layer 0 and starts the fade only in the first layer that has the
// state.
void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer) {
  ++crossFades;
  const int first = layer < 0 ? 0 : layer;
  const int last = layer < 0 ? LayerCount() : std::min(layer + 1, LayerCount());
  for (int i = first; i < last; ++i) {
    const auto& definition = controller->Layers()[i];
    const int target = definition.FindState(stateName);
    if (target < 0) {
      continue;
    }
    LayerState& state = layers[i];
    // Overwrites a transition already under way; the current state remains the one being left.
    state.next = target;
    state.nextTime = 0;
    state.transitionElapsed = 0;
    // The duration is a fraction of the current state's length: 0.25 with a state of 2 s gives a
    // fade of 0.5 s.
    state.transitionDuration = normalizedDuration * definition.states[state.current].length;
    return;
  }
  Log::Warning("Animator of {0} has no state {1}", GetSceneObject().Name(), stateName);
}

const AnimatorController::Layer* Animator::LayerAt(int layer) const {
  if (!controller || layer < 0 || layer >= LayerCount()) {
    return nullptr;
  }
  return &controller->Layers()[layer];
}

Animator::StateInfo Animator::GetCurrentStateInfo(int layer) const {
  const auto* definition = LayerAt(layer);
  if (definition == nullptr) {
    return {};
  }
  const LayerState& state = layers[layer];
  const auto& current = definition->states[state.current];
  // The time is in lengths of the state and isn't wrapped, so 3 s into a state of 2 s reads 1.5.
  // The name points into the controller's data and must not be kept beyond the controller's life.
  return {&current.name, current.length, state.time / current.length};
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  const auto* definition = LayerAt(layer);
  return definition != nullptr ? definition->states[layers[layer].current].name : kNoName;
}

bool Animator::IsInTransition(int layer) const {
  return LayerAt(layer) != nullptr && layers[layer].next >= 0;
}

const std::string& Animator::GetNextStateName(int layer) const {
  return IsInTransition(layer) ? controller->Layers()[layer].states[layers[layer].next].name
                               : kNoName;
}

float Animator::TransitionDuration(int layer) const {
  return IsInTransition(layer) ? layers[layer].transitionDuration : 0.0f;
}

float Animator::TransitionProgress(int layer) const {
  if (!IsInTransition(layer)) {
    return 0.0f;
  }
  const LayerState& state = layers[layer];
  // Reports an instant transition as complete, which also avoids dividing by zero.
  if (state.transitionDuration <= 0) {
    return 1.0f;
  }
  return std::clamp(state.transitionElapsed / state.transitionDuration, 0.0f, 1.0f);
}

void Animator::Update() {
  Step(Time::Current().DeltaTime());
}

void Animator::Step(float seconds) {
  if (!controller) {
    return;
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    StepLayer(controller->Layers()[i], layers[i], seconds);
  }
}

// All conditions must hold, so a transition without any is taken as soon as it is examined.
bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const {
  for (const auto& condition : transition.conditions) {
    const int value = parameterValues[condition.parameter];
    bool holds = false;
    switch (condition.mode) {
      case AnimatorController::ConditionMode::Equals:
        holds = value == condition.value;
        break;
      case AnimatorController::ConditionMode::NotEqual:
        holds = value != condition.value;
        break;
      case AnimatorController::ConditionMode::Greater:
        holds = value > condition.value;
        break;
      case AnimatorController::ConditionMode::Less:
        holds = value < condition.value;
        break;
    }
    if (!holds) {
      return false;
    }
  }
  return true;
}

void Animator::StepLayer(const AnimatorController::Layer& layer, LayerState& state, float seconds) {
  // Conditions are examined only while no transition runs, and the first match in the listed order
  // wins.
  if (state.next < 0) {
    for (const auto& transition : layer.states[state.current].transitions) {
      if (ConditionsHold(transition)) {
        state.next = transition.to;
        state.nextTime = 0;
        state.transitionElapsed = 0;
        state.transitionDuration = transition.duration;
        break;
      }
    }
  }
  state.time += seconds;
  if (state.next < 0) {
    return;
  }
  // Both states' clocks run during a transition. One started in this step also receives the full
  // step, so a zero duration finishes at once.
  state.nextTime += seconds;
  state.transitionElapsed += seconds;
  if (state.transitionElapsed >= state.transitionDuration) {
    state.current = state.next;
    // The new state keeps the time it has already played: with a duration of 0.25 s and steps of
    // 0.1 s, the third step switches and it continues from 0.3 s.
    state.time = state.nextTime;
    state.next = -1;
  }
}

}  // namespace platform
