#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Element;

// One complex selector of the supported subset: type, `.class`, `#name`, `*` and their
// compounds, joined by descendant (space) and child (`>`) combinators. A compound with a
// pseudo-class (`:hover`) parses but never matches, since no element state drives them.
class StyleSelector {
 public:
  struct Compound {
    std::string type;  // empty: any type
    std::string name;  // empty: any name
    std::vector<std::string> classes;
    bool pseudo = false;
  };
  enum class Combinator : uint8_t { Descendant, Child };

  static std::optional<StyleSelector> Parse(std::string_view text, std::string* error);

  bool Matches(const Element& element) const;
  // Names, then classes and pseudo-classes, then types, each in a byte.
  uint32_t Specificity() const { return specificity; }
  // The rightmost compound, the one the element itself has to match.
  const Compound& Subject() const { return compounds.back(); }
  const std::string& Text() const { return text; }

 private:
  static bool MatchesCompound(const Compound& compound, const Element& element);
  bool MatchesFrom(size_t index, const Element& element) const;

  std::vector<Compound> compounds;      // left to right
  std::vector<Combinator> combinators;  // combinators[i] joins compounds[i] and [i + 1]
  uint32_t specificity = 0;
  std::string text;
};

}  // namespace platform
