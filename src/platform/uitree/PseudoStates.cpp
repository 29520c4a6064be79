/*
 * Translates between state bits and pseudo-class names through one table scanned in both
 * directions, so a state must be listed there to be named or parsed.
 */
#include "platform/uitree/PseudoStates.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Names() returns names in this order.
constexpr std::array<std::pair<std::string_view, PseudoState>, 5> kNames{{
    {"hover", PseudoState::Hover},
    {"active", PseudoState::Active},
    {"focus", PseudoState::Focus},
    {"checked", PseudoState::Checked},
    {"disabled", PseudoState::Disabled},
}};

}  // namespace

std::vector<std::string_view> PseudoStates::Names() const {
  std::vector<std::string_view> names;
  for (const auto& [name, state] : kNames) {
    if (Has(state)) {
      names.push_back(name);
    }
  }
  return names;
}

// Matches exactly, case included and without the colon.
std::optional<PseudoState> PseudoStates::FromName(std::string_view name) {
  for (const auto& [text, state] : kNames) {
    if (text == name) {
      return state;
    }
  }
  return std::nullopt;
}

}  // namespace platform
