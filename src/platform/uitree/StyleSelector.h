#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uitree/PseudoStates.h"

namespace platform {

class Element;

// One complex selector of the supported subset: type, `.class`, `#name`, `*`, the pseudo-classes
// of element states (`:hover`, `:active`, `:focus`, `:checked`, `:disabled`) and their compounds,
// joined by descendant (space) and child (`>`) combinators. Other pseudo-classes and
// pseudo-elements (`::before`) parse but never match.
class StyleSelector {
 public:
  struct Compound {
    std::string type;  // empty: any type
    std::string name;  // empty: any name
    std::vector<std::string> classes;
    PseudoStates states;  // the element must be in all of them
    uint32_t pseudoClasses = 0;
    uint32_t pseudoElements = 0;
    bool matchesNothing = false;
  };
  enum class Combinator : uint8_t { Descendant, Child };

  static std::optional<StyleSelector> Parse(std::string_view text, std::string* error);

  bool Matches(const Element& element) const;
  // Names, then classes and pseudo-classes, then types and pseudo-elements, each in a byte.
  uint32_t Specificity() const { return specificity; }
  // The rightmost compound, the one the element itself has to match.
  const Compound& Subject() const { return compounds.back(); }
  // The states the element itself must be in, and those asked of its ancestors.
  PseudoStates SubjectStates() const { return compounds.back().states; }
  PseudoStates AncestorStates() const;
  const std::string& Text() const { return text; }

 private:
  // Reads the compound that starts at `i`, leaving `i` after it.
  static std::optional<Compound> ParseCompound(std::string_view text, size_t& i,
                                               std::string& error);
  static uint32_t ComputeSpecificity(const std::vector<Compound>& compounds);
  static bool MatchesCompound(const Compound& compound, const Element& element);
  bool MatchesFrom(size_t index, const Element& element) const;

  std::vector<Compound> compounds;      // left to right
  std::vector<Combinator> combinators;  // combinators[i] joins compounds[i] and [i + 1]
  uint32_t specificity = 0;
  std::string text;
};

}  // namespace platform
