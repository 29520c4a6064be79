/*
 * Runs a controller's layers as state machines and turns the first layer's state into a skeletal
 * pose. `SetController` builds the parameter values and layer states, and `SetClips` matches clips
 * to state names; each resets only what it derives. `Update` and `Step` both go through
 * `StepNanos` to `StepLayer`, the place where time advances and transitions start by condition or
 * finish. `SamplePose` and `CurrentClipPlay` only read the result. `layers` is filled only when a
 * controller is set, so a valid layer index also implies a controller.
 */
#include "platform/graphics/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/SkinnedModel.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

// The name getters return references, so their empty result needs an object that outlives the
// call.
const std::string kNoName;

// Lengths and durations are floats: rounded to whole microseconds first, so that 0.1 is
// 100 ms exactly and not the float's 100.0000015 ms.
int64_t SecondsToNanos(double seconds) {
  // Zero, negative and NaN inputs all give 0.
  return seconds > 0 ? std::llround(seconds * 1e6) * 1000 : 0;
}

float Share(int64_t part, int64_t whole) {
  // Divided as doubles because a float cannot hold large nanosecond counts exactly.
  return whole > 0 ? static_cast<float>(static_cast<double>(part) / static_cast<double>(whole))
                   : 0.0f;
}

}  // namespace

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
  // The cached clips are indexed by state, so a new controller needs them matched again, with the
  // same model.
  SetClips(clipSource);
}

void Animator::SetClips(std::shared_ptr<const SkinnedModel> model) {
  clipSource = std::move(model);
  stateClips.clear();
  if (!clipSource || !controller || controller->Layers().empty()) {
    return;
  }
  for (const auto& state : controller->Layers()[0].states) {
    const auto clip = clipSource->FindClip(state.name);
    // A state without a clip still gets a null slot, which keeps these indices equal to the state
    // indices.
    stateClips.push_back(clip.get());
  }
}

const AnimationClip* Animator::ClipOf(int state) const {
  return state >= 0 && static_cast<size_t>(state) < stateClips.size() ? stateClips[state] : nullptr;
}

float Animator::ClipShare(int state, int64_t nanos) const {
  // Uses the controller unchecked: callers first make sure that `layers` is not empty.
  const int64_t length = SecondsToNanos(controller->Layers()[0].states[state].length);
  if (length <= 0) {
    return 0.0f;
  }
  // Every state's clip loops.
  return Share(nanos % length, length);
}

bool Animator::SamplePose(Pose& pose) const {
  if (!clipSource || layers.empty()) {
    return false;
  }
  const LayerState& state = layers[0];
  // `Sample` leaves joints without a channel alone, so the rest pose has to be there first.
  Pose current = clipSource->skeleton.RestPose();
  if (const AnimationClip* clip = ClipOf(state.current)) {
    // The share is scaled by the clip's own length, so the state's length sets the speed: in a 2 s
    // state, a 1 s clip is at 0.25 s after 0.5 s.
    clip->Sample(ClipShare(state.current, state.time) * clip->Length(), current);
  }
  if (state.next < 0) {
    pose = std::move(current);
    return true;
  }
  Pose next = clipSource->skeleton.RestPose();
  if (const AnimationClip* clip = ClipOf(state.next)) {
    clip->Sample(ClipShare(state.next, state.nextTime) * clip->Length(), next);
  }
  BlendPoses(current, next, TransitionProgress(0), pose);
  return true;
}

Animator::ClipPlay Animator::CurrentClipPlay() const {
  ClipPlay play;
  if (!controller || layers.empty()) {
    return play;
  }
  const LayerState& state = layers[0];
  const AnimationClip* clip = ClipOf(state.current);
  play.clip = clip != nullptr ? clip->Name() : "";
  play.normalizedTime = ClipShare(state.current, state.time);
  if (state.next >= 0) {
    const AnimationClip* next = ClipOf(state.next);
    play.inTransition = true;
    play.nextClip = next != nullptr ? next->Name() : "";
    play.nextNormalizedTime = ClipShare(state.next, state.nextTime);
    play.weight = TransitionProgress(0);
  }
  return play;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int index = controller ? controller->FindParameter(name) : -1;
  if (index < 0) {
    Log::Warning("Animator of {0} has no parameter {1}", GetSceneObject().Name(), name);
    return;
  }
  // Values sit in the order of the controller's parameters, so the index found there fits here.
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

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer) {
  // Counts requests, including those that find no state; parameter writes count only when the name
  // is known.
  ++crossFades;
  const int first = layer < 0 ? 0 : layer;
  // Layer -1 covers all layers, and layer 1 only the range from 1 to 2. An index past the end
  // gives an empty range and ends at the warning; so does a missing controller, before it is
  // dereferenced.
  const int last = layer < 0 ? LayerCount() : std::min(layer + 1, LayerCount());
  for (int i = first; i < last; ++i) {
    const auto& definition = controller->Layers()[i];
    const int target = definition.FindState(stateName);
    if (target < 0) {
      continue;
    }
    LayerState& state = layers[i];
    // Only the destination is replaced. `current` and its `time` run on, even if another
    // transition was under way.
    state.next = target;
    state.nextTime = 0;
    state.transitionElapsed = 0;
    // A value of 0.25 from a state 2 s long gives 500 ms. Zero makes the fade finish on the next
    // step.
    state.transitionDuration = SecondsToNanos(static_cast<double>(normalizedDuration) *
                                              definition.states[state.current].length);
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
  // Unlike `ClipShare`, this does not wrap: 5 s in a 2 s state gives 2.5, so callers can count
  // whole loops.
  return {&current.name, current.length, Share(state.time, SecondsToNanos(current.length))};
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
  return IsInTransition(layer) ? Share(layers[layer].transitionDuration, Time::kNanosPerSecond)
                               : 0.0f;
}

float Animator::TransitionProgress(int layer) const {
  if (!IsInTransition(layer)) {
    return 0.0f;
  }
  const LayerState& state = layers[layer];
  // A transition without duration counts as fully blended until the next step completes it, which
  // also avoids a progress stuck at 0.
  if (state.transitionDuration <= 0) {
    return 1.0f;
  }
  return std::clamp(Share(state.transitionElapsed, state.transitionDuration), 0.0f, 1.0f);
}

void Animator::Update() {
  StepNanos(Time::Current().DeltaNanos());
}

void Animator::Step(float seconds) {
  StepNanos(Time::SecondsToFrameNanos(seconds));
}

void Animator::StepNanos(int64_t nanos) {
  if (!controller) {
    return;
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    StepLayer(controller->Layers()[i], layers[i], nanos);
  }
}

bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const {
  // All conditions must hold, so a transition with none fires at the first chance.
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

void Animator::StepLayer(const AnimatorController::Layer& layer, LayerState& state, int64_t nanos) {
  if (state.next < 0) {
    // The first transition whose conditions hold wins, so their order in the asset is their
    // priority.
    for (const auto& transition : layer.states[state.current].transitions) {
      if (ConditionsHold(transition)) {
        state.next = transition.to;
        state.nextTime = 0;
        state.transitionElapsed = 0;
        state.transitionDuration = SecondsToNanos(transition.duration);
        break;
      }
    }
  }
  state.time += nanos;
  if (state.next < 0) {
    return;
  }
  // A transition that started just above already receives this step's time. With a duration of 250
  // ms and steps of 100 ms, it ends on the third step, at 300 ms.
  state.nextTime += nanos;
  state.transitionElapsed += nanos;
  if (state.transitionElapsed >= state.transitionDuration) {
    state.current = state.next;
    // The new state keeps the time it played while blending in, 300 ms in that case, so its clip
    // does not jump back. Its own transitions are first tested on the next step.
    state.time = state.nextTime;
    state.next = -1;
  }
}

}  // namespace platform
