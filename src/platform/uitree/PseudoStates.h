#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// A state of an element that selectors can ask for with a pseudo-class (`:hover`).
enum class PseudoState : uint8_t {
  Hover = 1 << 0,     // a pointer is over it or over one of its descendants
  Active = 1 << 1,    // pressed: a pointer went down on it (or a descendant) and is not up yet
  Focus = 1 << 2,     // it has its document's focus
  Checked = 1 << 3,   // a toggle that is on
  Disabled = 1 << 4,  // it or an ancestor is disabled
};

// A set of pseudo-states.
class PseudoStates {
 public:
  constexpr PseudoStates() = default;
  constexpr PseudoStates(PseudoState state) : bits(static_cast<uint8_t>(state)) {}

  constexpr bool Has(PseudoState state) const { return (bits & static_cast<uint8_t>(state)) != 0; }
  constexpr bool HasAll(PseudoStates states) const { return (bits & states.bits) == states.bits; }
  constexpr bool Intersects(PseudoStates states) const { return (bits & states.bits) != 0; }
  constexpr bool Empty() const { return bits == 0; }
  constexpr PseudoStates With(PseudoState state, bool on) const {
    PseudoStates result = *this;
    const auto bit = static_cast<uint8_t>(state);
    result.bits = static_cast<uint8_t>(on ? bits | bit : bits & ~bit);
    return result;
  }
  constexpr PseudoStates& operator|=(PseudoStates other) {
    bits |= other.bits;
    return *this;
  }
  friend constexpr bool operator==(PseudoStates, PseudoStates) = default;

  // The pseudo-class names of the states in the set: hover, active, focus, checked, disabled,
  // in that order.
  std::vector<std::string_view> Names() const;
  // The state a pseudo-class name stands for; nothing for other pseudo-classes.
  static std::optional<PseudoState> FromName(std::string_view name);

 private:
  uint8_t bits = 0;
};

}  // namespace platform
