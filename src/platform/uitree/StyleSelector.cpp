/*
 * Turns selector text into a list of compounds joined by combinators, and tests elements against
 * that list. Parse scans left to right, handing each run between spaces and '>' to ParseCompound,
 * and stores the specificity once all compounds are known. Matching goes the other way: it starts
 * at the last compound with the element itself and climbs the parents for the compounds before it.
 * Both sides depend on there being one combinator fewer than compounds, and at least one compound.
 */
#include "platform/uitree/StyleSelector.h"

#include <algorithm>

#include "platform/uitree/CssSpace.h"
#include "platform/uitree/Element.h"

namespace platform {

namespace {

bool IsNameChar(char c) {
  // Plain char may be signed, so the cast is what lets the bytes of non-ASCII UTF-8 characters
  // compare as 0x80 or more and count as name characters.
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || u >= 0x80;
}

std::string ReadName(std::string_view text, size_t& i) {
  const size_t start = i;
  // When no name character stands at i, i stays put and the result is empty; callers test for that
  // to report a missing name.
  while (i < text.size() && IsNameChar(text[i])) {
    ++i;
  }
  return std::string(text.substr(start, i - start));
}

}  // namespace

// The error pointer is written without a check, so callers must pass a valid string.
std::optional<StyleSelector> StyleSelector::Parse(std::string_view text, std::string* error) {
  StyleSelector selector;
  auto fail = [&](std::string message) -> std::optional<StyleSelector> {
    *error = std::move(message);
    return std::nullopt;
  };
  size_t i = 0;
  bool pendingCombinator = false;
  Combinator combinator = Combinator::Descendant;
  while (i < text.size()) {
    if (CssSpace::Is(text[i])) {
      while (i < text.size() && CssSpace::Is(text[i])) {
        ++i;
      }
      // Leading space joins nothing, so it sets no combinator.
      if (!selector.compounds.empty()) {
        pendingCombinator = true;
      }
      continue;
    }
    if (text[i] == '>') {
      // A '>' needs a compound on its left and may not follow another '>': both "> a" and "a > >
      // b" fail here.
      if (selector.compounds.empty() || combinator == Combinator::Child) {
        return fail("misplaced '>' in selector");
      }
      combinator = Combinator::Child;
      pendingCombinator = true;
      ++i;
      continue;
    }
    if (!selector.compounds.empty() && !pendingCombinator) {
      return fail("unexpected character in selector");
    }
    if (pendingCombinator) {
      // Pushed just before the compound it leads to, so combinators[i] ends up between
      // compounds[i] and compounds[i + 1].
      selector.combinators.push_back(combinator);
    }
    pendingCombinator = false;
    combinator = Combinator::Descendant;
    auto compound = ParseCompound(text, i, *error);
    if (!compound) {
      return std::nullopt;
    }
    selector.compounds.push_back(std::move(*compound));
  }
  if (selector.compounds.empty()) {
    return fail("empty selector");
  }
  // Trailing space also leaves a combinator pending, but a descendant one, which is harmless: "a "
  // parses while "a >" does not.
  if (pendingCombinator && combinator == Combinator::Child) {
    return fail("selector ends with '>'");
  }
  selector.specificity = ComputeSpecificity(selector.compounds);
  selector.text = std::string(text);
  return selector;
}

std::optional<StyleSelector::Compound> StyleSelector::ParseCompound(std::string_view text,
                                                                    size_t& i, std::string& error) {
  auto fail = [&](std::string message) -> std::optional<Compound> {
    error = std::move(message);
    return std::nullopt;
  };
  Compound compound;
  bool any = false;
  while (i < text.size() && !CssSpace::Is(text[i]) && text[i] != '>') {
    const char c = text[i];
    if (c == '*') {
      // A '*' adds no condition, yet it counts as content, so "*" alone is a valid compound.
      ++i;
    } else if (c == '.' || c == '#') {
      ++i;
      std::string name = ReadName(text, i);
      if (name.empty()) {
        return fail(std::string("missing name after '") + c + "'");
      }
      if (c == '.') {
        compound.classes.push_back(std::move(name));
      } else {
        compound.name = std::move(name);
      }
    } else if (c == ':') {
      ++i;
      const bool element = i < text.size() && text[i] == ':';
      if (element) {
        ++i;
      }
      const std::string name = ReadName(text, i);
      if (name.empty()) {
        return fail("missing pseudo-class name");
      }
      if (i < text.size() && text[i] == '(') {
        const size_t close = text.find(')', i);
        if (close == std::string_view::npos) {
          return fail("unclosed '(' in selector");
        }
        // Arguments are skipped unread up to the first ')', so a space or '>' inside them does not
        // end the compound.
        i = close + 1;
      }
      const auto state = PseudoStates::FromName(name);
      if (element) {
        // Still counted although it can't match, because specificity is computed from these
        // counts.
        ++compound.pseudoElements;
        compound.matchesNothing = true;
      } else {
        ++compound.pseudoClasses;
        if (state) {
          compound.states |= *state;
        } else {
          compound.matchesNothing = true;
        }
      }
    } else if (IsNameChar(c) && !any) {
      compound.type = ReadName(text, i);
    } else {
      return fail(std::string("unsupported selector syntax '") + c + "'");
    }
    any = true;
  }
  if (!any) {
    return fail("empty selector");
  }
  return compound;
}

// Each count is capped at 255 so that it can't carry into the byte above it. For "#a .b:hover c"
// the counts are 1, 2 and 1, giving 0x010201.
uint32_t StyleSelector::ComputeSpecificity(const std::vector<Compound>& compounds) {
  uint32_t names = 0;
  uint32_t classes = 0;
  uint32_t types = 0;
  for (const Compound& compound : compounds) {
    names += compound.name.empty() ? 0 : 1;
    classes += static_cast<uint32_t>(compound.classes.size()) + compound.pseudoClasses;
    types += (compound.type.empty() ? 0 : 1) + compound.pseudoElements;
  }
  return (std::min(names, 255u) << 16) | (std::min(classes, 255u) << 8) | std::min(types, 255u);
}

PseudoStates StyleSelector::AncestorStates() const {
  PseudoStates states;
  // Stops before the last compound, which is the subject; writing i + 1 on the left avoids
  // wrapping below zero for an empty list.
  for (size_t i = 0; i + 1 < compounds.size(); ++i) {
    states |= compounds[i].states;
  }
  return states;
}

bool StyleSelector::MatchesCompound(const Compound& compound, const Element& element) {
  if (compound.matchesNothing) {
    return false;
  }
  if (!compound.type.empty() && compound.type != element.TypeName()) {
    return false;
  }
  if (!compound.name.empty() && compound.name != element.Name()) {
    return false;
  }
  for (const std::string& c : compound.classes) {
    if (!element.HasClass(c)) {
      return false;
    }
  }
  return compound.states.Empty() || element.GetPseudoStates().HasAll(compound.states);
}

bool StyleSelector::Matches(const Element& element) const {
  // Parse rejects selectors without compounds, so the subtraction can't wrap on a parsed selector.
  return MatchesFrom(compounds.size() - 1, element);
}

bool StyleSelector::MatchesFrom(size_t index, const Element& element) const {
  if (!MatchesCompound(compounds[index], element)) {
    return false;
  }
  if (index == 0) {
    return true;
  }
  const Combinator combinator = combinators[index - 1];
  // For a descendant combinator a failed ancestor is not final. With "a > b c", the nearest b
  // above c may not sit in an a, so the search goes on to outer ones; for a child combinator only
  // the direct parent is tried.
  for (const Element* ancestor = element.Parent(); ancestor != nullptr;
       ancestor = ancestor->Parent()) {
    if (MatchesFrom(index - 1, *ancestor)) {
      return true;
    }
    if (combinator == Combinator::Child) {
      return false;
    }
  }
  return false;
}

}  // namespace platform
