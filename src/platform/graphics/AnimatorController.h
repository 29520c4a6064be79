#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A state-machine asset for an Animator: integer parameters, and layers of named states (with
// their clip lengths) joined by transitions that fire on conditions over the parameters.
// Read from JSON:
//   { "parameters": [{"name": "State", "default": 0}],
//     "layers": [{"name": "Base", "defaultState": "Idle",
//                 "states": [{"name": "Idle", "length": 2.0}],
//                 "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.25,
//                                  "conditions": [{"parameter": "State", "mode": "equals",
//                                                  "value": 1}]}]}] }
// Condition modes: "equals", "notEqual", "greater", "less". Durations are seconds.
class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    int defaultValue = 0;
  };
  enum class ConditionMode { Equals, NotEqual, Greater, Less };
  struct Condition {
    int parameter = 0;  // index into Parameters()
    ConditionMode mode = ConditionMode::Equals;
    int value = 0;
  };
  struct Transition {
    int from = 0;  // state indices within the layer
    int to = 0;
    float duration = 0;
    std::vector<Condition> conditions;
  };
  struct State {
    std::string name;
    float length = 1;
    std::vector<Transition> transitions;  // leaving this state, in the asset's order
  };
  struct Layer {
    std::string name;
    int defaultState = 0;
    std::vector<State> states;

    // Index of the state of that name, or -1.
    int FindState(std::string_view stateName) const;
  };

  // Null, with an error logged naming the source, when the text is not a valid controller.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view json,
                                                         std::string_view source);
  static std::shared_ptr<const AnimatorController> LoadFile(const std::filesystem::path& path);

  const std::vector<Parameter>& Parameters() const { return parameters; }
  const std::vector<Layer>& Layers() const { return layers; }
  // Index of the parameter of that name, or -1.
  int FindParameter(std::string_view name) const;

 private:
  std::vector<Parameter> parameters;
  std::vector<Layer> layers;
};

}  // namespace platform
