/*
 * Describes an element and its descendants as nested JSON objects, depth first, leaving the style
 * part to DriverStyle. The keys are written in a fixed order, which the ordered JSON type
 * preserves.
 */
#include "shell/DriverTree.h"

#include <string>

#include "platform/uitree/Element.h"
#include "platform/uitree/Toggle.h"
#include "platform/uitree/UiInput.h"
#include "shell/DriverStyle.h"

namespace shell {

nlohmann::ordered_json DriverTree::Describe(platform::Element& element) {
  nlohmann::ordered_json node;
  node["name"] = element.Name();
  node["type"] = std::string(element.TypeName());
  node["classes"] = element.Classes();
  // An element whose text is empty answers "", which stays distinct from the null of one that has
  // no text.
  if (auto text = platform::UiInput::Text(element)) {
    node["text"] = *text;
  } else {
    node["text"] = nullptr;
  }
  // The key is absent on other elements, so its presence marks a toggle.
  if (auto* toggle = dynamic_cast<platform::Toggle*>(&element)) {
    node["value"] = toggle->Value();
  }
  node["visible"] = element.VisibleInHierarchy();
  node["enabled"] = element.EnabledInHierarchy();
  // Only when there are any: most elements are in none, and older readers never see it.
  if (const auto states = element.GetPseudoStates().Names(); !states.empty()) {
    node["pseudo"] = states;
  }
  node["style"] = DriverStyle::Inline(element);
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  for (const auto& child : element.HierarchyChildren()) {
    children.push_back(Describe(*child));
  }
  node["children"] = std::move(children);
  return node;
}

}  // namespace shell
