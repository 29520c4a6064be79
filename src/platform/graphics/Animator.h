#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/graphics/AnimatorController.h"
#include "platform/graphics/JointPose.h"

namespace platform {

class AnimationClip;
struct SkinnedModel;

// Plays a controller's state machine, one step per frame as a component update. A parameter
// written now lets the transitions act from the next step. While a transition (or a cross-fade)
// runs, the current state is still the one being left; its destination becomes current when it
// ends. No transition fires while another runs; a cross-fade replaces a running one. Time is
// counted in whole nanoseconds, so a transition of T seconds ends on the first step whose summed
// deltas reach T. With a model's clips, each state plays the clip of its name, looping, and a
// transition blends the two states' poses by its weight.
class Animator : public Component {
 public:
  struct StateInfo {
    const std::string* name = nullptr;  // null without a controller
    float length = 0;                   // seconds of the state's clip
    float normalizedTime = 0;           // seconds in the state over its length
    bool IsName(std::string_view stateName) const { return name != nullptr && *name == stateName; }
  };

  // Restarts every layer in its default state, with every parameter at its default.
  void SetController(std::shared_ptr<const AnimatorController> value);
  const AnimatorController* Controller() const { return controller.get(); }

  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // Blends from the current state into `stateName` over `normalizedDuration` times the length of
  // the state being left. Layer -1 takes the first layer that has a state of that name.
  void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1);

  int LayerCount() const { return static_cast<int>(layers.size()); }
  StateInfo GetCurrentStateInfo(int layer) const;
  // Empty without a controller or a layer of that index.
  const std::string& GetCurrentStateName(int layer) const;
  bool IsInTransition(int layer) const;
  // The destination of the running transition; empty when none runs.
  const std::string& GetNextStateName(int layer) const;
  // Seconds the running transition lasts; 0 when none runs.
  float TransitionDuration(int layer) const;
  // How far the running transition is, 0..1; 0 when none runs.
  float TransitionProgress(int layer) const;

  // One step of the state machine by `seconds` (rounded up to whole nanoseconds), or `nanos`.
  void Step(float seconds);
  void StepNanos(int64_t nanos);

  // The clips its states play: the model's, by state name (a state without one holds the rest
  // pose). None: no clips.
  void SetClips(std::shared_ptr<const SkinnedModel> model);
  const SkinnedModel* Clips() const { return clipSource.get(); }
  // The pose of this step on the first layer: the current state's clip at its normalized time
  // and, during a transition, blended towards the next state's clip at its own by the
  // transition's weight. False, and `pose` untouched, without clips.
  bool SamplePose(Pose& pose) const;
  // What the first layer plays: each clip's name ("" for a state without one) and normalized
  // time (the share of the clip played, 0..1), and the transition's weight.
  struct ClipPlay {
    std::string clip;
    float normalizedTime = 0;
    bool inTransition = false;
    std::string nextClip;
    float nextNormalizedTime = 0;
    float weight = 0;
  };
  ClipPlay CurrentClipPlay() const;

  // How often parameters were written and cross-fades asked for, so callers can be checked for
  // what they did not do.
  uint64_t ParameterWriteCount() const { return parameterWrites; }
  uint64_t CrossFadeCount() const { return crossFades; }

 protected:
  void Update() override;

 private:
  struct LayerState {
    int current = 0;
    int64_t time = 0;
    int next = -1;  // destination of the running transition
    int64_t nextTime = 0;
    int64_t transitionDuration = 0;
    int64_t transitionElapsed = 0;
  };

  const AnimatorController::Layer* LayerAt(int layer) const;
  bool ConditionsHold(const AnimatorController::Transition& transition) const;
  void StepLayer(const AnimatorController::Layer& layer, LayerState& state, int64_t nanos);
  // The clip of a state of the first layer, or none.
  const AnimationClip* ClipOf(int state) const;
  // How far a state is in its clip, 0..1, after `nanos` in it.
  float ClipShare(int state, int64_t nanos) const;

  std::shared_ptr<const AnimatorController> controller;
  std::vector<int> parameterValues;
  std::vector<LayerState> layers;
  std::shared_ptr<const SkinnedModel> clipSource;
  // The first layer's clip per state.
  std::vector<const AnimationClip*> stateClips;
  uint64_t parameterWrites = 0;
  uint64_t crossFades = 0;
};

}  // namespace platform
